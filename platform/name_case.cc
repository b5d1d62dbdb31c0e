#include "platform/name_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel {
namespace {

std::uint32_t folded_hash(const char* name, std::size_t length) {
  std::uint32_t hash = 2166136261u;  // FNV-1a over the folded bytes
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(fold_case(name[i]));
    hash *= 16777619u;
  }
  return hash;
}

bool same_folded(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (fold_case(a[i]) != fold_case(b[i])) return false;
  }
  return a[length] == '\0';
}

// The names one directory holds, for lookups without regard to case: one block of
// NUL-terminated names and an open-addressing table of their offsets by folded name. Kept
// while the directory's modification time is unchanged, so that resolving many names in a
// large directory reads it once.
struct DirectoryNames {
  struct timespec modified {};
  ino_t inode = 0;
  std::vector<char> names;
  std::vector<std::uint32_t> slots;  // offset + 1 into names, 0 = empty

  void add(const char* name, std::size_t length) {
    const std::uint32_t offset = static_cast<std::uint32_t>(names.size());
    names.insert(names.end(), name, name + length + 1);
    std::size_t mask = slots.size() - 1;
    std::size_t i = folded_hash(name, length) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = offset + 1;
  }

  // The name itself when the directory holds it, else the first name in byte order that
  // matches without regard to case, or null.
  const char* find(const char* name, std::size_t length) const {
    if (slots.empty()) return nullptr;
    std::size_t mask = slots.size() - 1;
    const char* best = nullptr;
    for (std::size_t i = folded_hash(name, length) & mask; slots[i] != 0; i = (i + 1) & mask) {
      const char* candidate = names.data() + slots[i] - 1;
      if (!same_folded(candidate, name, length)) continue;
      if (std::memcmp(candidate, name, length) == 0) return candidate;
      if (best == nullptr || std::strcmp(candidate, best) < 0) best = candidate;
    }
    return best;
  }
};

std::unordered_map<std::string, DirectoryNames> cache;

// What is remembered of the directory while it is unchanged, or null. With `read`, a
// directory not remembered (or changed) is read now.
const DirectoryNames* directory_names(const std::string& directory, bool read = true) {
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto found = cache.find(directory);
  if (found != cache.end() && found->second.inode == st.st_ino &&
      found->second.modified.tv_sec == st.st_mtim.tv_sec &&
      found->second.modified.tv_nsec == st.st_mtim.tv_nsec) {
    return &found->second;
  }
  if (!read) return nullptr;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  std::vector<std::string> entries;
  std::size_t bytes = 0;
  while (struct dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    entries.emplace_back(name);
    bytes += entries.back().size() + 1;
  }
  ::closedir(dir);
  DirectoryNames names;
  names.modified = st.st_mtim;
  names.inode = st.st_ino;
  names.names.reserve(bytes);
  std::size_t size = 16;
  while (size < 2 * entries.size()) size *= 2;
  names.slots.assign(size, 0);
  for (const std::string& entry : entries) names.add(entry.c_str(), entry.size());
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
  // In a directory already read, the listing answers without asking the file system about
  // a name that is not there (slow in large directories).
  bool resolved = false;
  if (!path.empty() && path.back() != '/' && !cache.empty()) {
    std::size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const char* last = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    std::size_t length = path.size() - static_cast<std::size_t>(last - path.c_str());
    bool plain = length > 0 && std::strcmp(last, ".") != 0 && std::strcmp(last, "..") != 0;
    if (const DirectoryNames* names = plain ? directory_names(directory, false) : nullptr) {
      if (const char* match = names->find(last, length)) {
        path.replace(static_cast<std::size_t>(last - path.c_str()), length, match);
      }
      resolved = true;
    }
  }
  if (!resolved && !path.empty() && !exists(path)) {
    // Walk the components, replacing each that does not exist as written by its
    // case-insensitive match; the rest stays as written once one matches nothing.
    std::string result = path[0] == '/' ? "/" : "";
    std::size_t start = path[0] == '/' ? 1 : 0;
    bool matching = true;
    bool changed = false;  // whether a component so far was replaced by its match
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      std::string component = path.substr(start, end - start);
      if (matching && !component.empty() && component != "." && component != "..") {
        std::string candidate = result + component;
        // The whole name as written is already known not to exist.
        const bool known_missing = !changed && end == path.size();
        if (known_missing || !exists(candidate)) {
          const DirectoryNames* names = directory_names(result.empty() ? "." : result);
          const char* match =
              names != nullptr ? names->find(component.c_str(), component.size()) : nullptr;
          if (match != nullptr) {
            changed = changed || component != match;
            component = match;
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
