#include "platform/name_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <unordered_map>

namespace vantrel {
namespace {

std::string folded(const std::string& s) {
  std::string result(s);
  for (char& c : result) c = fold_case(c);
  return result;
}

// What one directory holds, folded name -> the first on-disk name in byte order. Kept while
// the directory's modification time is unchanged, so that resolving many names in a large
// directory reads it once.
struct DirectoryNames {
  struct timespec modified {};
  ino_t inode = 0;
  std::unordered_map<std::string, std::string> by_folded_name;
};

std::unordered_map<std::string, DirectoryNames> cache;

const DirectoryNames* directory_names(const std::string& directory) {
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto found = cache.find(directory);
  if (found != cache.end() && found->second.inode == st.st_ino &&
      found->second.modified.tv_sec == st.st_mtim.tv_sec &&
      found->second.modified.tv_nsec == st.st_mtim.tv_nsec) {
    return &found->second;
  }
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  DirectoryNames names;
  names.modified = st.st_mtim;
  names.inode = st.st_ino;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [slot, inserted] = names.by_folded_name.emplace(folded(name), name);
    if (!inserted && name < slot->second) slot->second = name;
  }
  ::closedir(dir);
  if (cache.size() > 256) cache.clear();
  return &(cache[directory] = std::move(names));
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

int resolve_name_case(const char* name, char* out, std::size_t out_size) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (!path.empty() && !exists(path)) {
    // Walk the components, replacing each that does not exist as written by its
    // case-insensitive match; the rest stays as written once one matches nothing.
    std::string result = path[0] == '/' ? "/" : "";
    std::size_t start = path[0] == '/' ? 1 : 0;
    bool matching = true;
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      std::string component = path.substr(start, end - start);
      if (matching && !component.empty() && component != "." && component != "..") {
        std::string candidate = result + component;
        if (!exists(candidate)) {
          const DirectoryNames* names = directory_names(result.empty() ? "." : result);
          const std::string* match = nullptr;
          if (names != nullptr) {
            auto found = names->by_folded_name.find(folded(component));
            if (found != names->by_folded_name.end()) match = &found->second;
          }
          if (match != nullptr) {
            component = *match;
          } else {
            matching = false;
          }
        }
      }
      result += component;
      if (end < path.size()) result += '/';
      start = end + 1;
    }
    path = result;
  }
  if (path.size() + 1 > out_size) return -1;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 0;
}

void name_cache_forget(const char* path) {
  std::string directory(path);
  std::size_t slash = directory.rfind('/');
  directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : directory.substr(0, slash));
  cache.erase(directory);
}

}  // namespace vantrel
