// Case-insensitive resolution of file names on a case-sensitive file system.
#pragma once

#include <cstddef>

namespace vantrel {

// See file_resolve_name.
int resolve_name_case(const char* name, char* out, std::size_t out_size);

// Drops what is remembered of the directory holding path (after a create, rename or delete).
void name_cache_forget(const char* path);

// ASCII-only case folding, as the system upper-cases only a-z.
inline char fold_case(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace vantrel
