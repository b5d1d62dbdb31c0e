// Turns a utility's command-line arguments into its list of files: wildcard arguments
// become the names of the matching plain files, prefixed with the pattern's directory part.
#pragma once

namespace vantrel {

constexpr int FILE_LIST_CAPACITY = 512;

// Builds the list once: slot 0 the program path, then the files in command-line order, ended
// by a null slot (at most capacity - 1 names). Later calls return the same list. When the
// list cannot be allocated, returns a shared empty list.
char** expand_file_arguments(char** arguments, int capacity);

// Forgets the built list (for tests: a program builds its list once).
void expand_file_arguments_reset();

// Stores the names of the files matching pattern in slots (at most room of them). Returns
// the number stored, -2 when the pattern is longer than 120 characters, -1 out of memory.
int expand_wildcard(const char* pattern, char** slots, int room);

}  // namespace vantrel
