// Case-insensitive resolution of file names on a case-sensitive file system.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel {

// See file_resolve_name; path has slashes only. 0, or -1 out of memory.
int resolve_name_case(const std::string& path, std::string& out);

// Keeps what is remembered of the directory holding path up to date after this program
// created (or renamed to) path, or deleted (or renamed away) path.
void name_cache_added(const char* path);
void name_cache_removed(const char* path);

// ASCII-only case folding, as the system upper-cases only a-z.
inline char fold_case(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace vantrel
