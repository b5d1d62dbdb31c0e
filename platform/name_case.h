// Case-insensitive resolution of file names on a case-sensitive file system.
#pragma once

#include <cstddef>

namespace vantrel {

// See file_resolve_name.
int resolve_name_case(const char* name, char* out, std::size_t out_size);

// Keeps what is remembered of the directory holding path up to date after this program
// created (or renamed to) path, or deleted (or renamed away) path.
void name_cache_added(const char* path);
void name_cache_removed(const char* path);

// ASCII-only case folding, as the system upper-cases only a-z.
inline char fold_case(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace vantrel
