// Directory search for wildcard patterns: regular, non-hidden files whose whole name
// matches the pattern's last component ('*' and '?', without regard to case), listed
// with their names as on disk, sorted by name.
#pragma once

namespace vantrel {

struct DirSearch;

// Starts a search. Returns 0 and stores the first matching name (valid until the next
// call on the search), or 1 when nothing matches. The search must be closed either way.
int dir_find_first(const char* pattern, DirSearch** search, const char** name);

// Stores the next name: 0, or 1 when there is none left.
int dir_find_next(DirSearch* search, const char** name);

void dir_find_close(DirSearch* search);

// True when name matches pattern as a whole, '*' any run, '?' any one character,
// letters compared without regard to case.
bool wildcard_match(const char* pattern, const char* name);

}  // namespace vantrel
