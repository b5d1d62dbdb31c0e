// Turns a utility's command-line arguments into its list of files: wildcard arguments
// become the names of the matching plain files, prefixed with the pattern's directory part.
#pragma once

namespace vantrel {

// The number of slots the list starts with; it grows as the arguments need.
constexpr int FILE_LIST_CAPACITY = 512;

// Builds the list once: slot 0 the program path, then the files in command-line order, ended
// by a null slot. capacity is the number of slots to start with (at least 2); the list grows
// so that no name is dropped. Later calls return the same list. When memory runs out, the
// list holds the names stored before (a prefix of the whole list) and
// file_arguments_complete() answers false; when not even the list can be allocated, a
// shared empty list is returned.
char** expand_file_arguments(char** arguments, int capacity);

// False when the last built list was cut short because memory ran out.
bool file_arguments_complete();

// Forgets the built list (for tests: a program builds its list once).
void expand_file_arguments_reset();

}  // namespace vantrel
