/*
 * Finds the regular files in one directory whose names match a pattern, without regard to case.
 * dir_find_first reads the whole directory, sorts the matches into a DirSearch and returns the
 * first by way of dir_find_next; later calls only walk that list, so changes in the directory no
 * longer show. The DirSearch is allocated even when the result is 1, so dir_find_close is due in
 * that case too.
 */
#include "platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/name_case.h"

namespace vantrel {

// Callers receive pointers into these strings, which therefore stay unchanged from the sort until
// dir_find_close.
struct DirSearch {
  std::vector<std::string> names;
  std::size_t next = 0;
};

bool wildcard_match(const char* pattern, const char* name) {
  // Iterative matching with one backtrack point for the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern != '\0' && (*pattern == '?' || fold_case(*pattern) == fold_case(*name))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      // The last star takes one more character and matching restarts behind it. With "*.p" and
      // "a.b.p", the first dot matches but b fails against p, so the star grows until it covers
      // "a.b".
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

int dir_find_first(const char* pattern, DirSearch** search, const char** name) {
  *search = new DirSearch;
  std::string text(pattern);
  std::size_t cut = text.find_last_of("/\\:");
  // The separator stays with the directory: "sub/x*" splits into "sub/" and "x*".
  std::string directory = cut == std::string::npos ? "." : text.substr(0, cut + 1);
  std::string name_pattern = cut == std::string::npos ? text : text.substr(cut + 1);
  if (directory != ".") {
    char path[4096];
    if (file_resolve_name(directory.c_str(), path, sizeof path) != 0) return 1;
    directory = path;
    if (directory.size() > 1 && directory.back() == ':') directory += '/';
  }
  // A directory that cannot be opened leaves the list empty and ends in the same result 1 as no
  // match.
  if (DIR* dir = ::opendir(directory.c_str())) {
    int dir_fd = ::dirfd(dir);
    while (struct dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.' || !wildcard_match(name_pattern.c_str(), entry->d_name)) continue;
      // The entry's type from the directory read: a stat only where the file system does
      // not give it, and for a symbolic link (which counts as what it points to).
      if (entry->d_type != DT_REG) {
        struct stat st;
        if ((entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) ||
            ::fstatat(dir_fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
          continue;
      }
      (*search)->names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  // readdir promises no order; sorting by bytes makes it repeatable, with upper case before lower.
  std::sort((*search)->names.begin(), (*search)->names.end());
  return dir_find_next(*search, name);
}

int dir_find_next(DirSearch* search, const char** name) {
  if (search->next >= search->names.size()) return 1;
  *name = search->names[search->next++].c_str();
  return 0;
}

void dir_find_close(DirSearch* search) {
  delete search;
}

}  // namespace vantrel
