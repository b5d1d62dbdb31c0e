#include "platform/name_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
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
// large directory reads it once; this program's own creates, renames and deletes update it.
class DirectoryNames {
 public:
  struct timespec modified {};
  ino_t inode = 0;

  void reset(std::size_t expected) {
    names_.clear();
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, EMPTY);
    used_ = 0;
  }

  // Adds a name the listing may already hold.
  void add(const char* name, std::size_t length) {
    if (find_exact(name, length) == nullptr) insert(name, length);
  }

  // Adds a name the listing does not hold yet (a directory read lists each name once).
  void insert(const char* name, std::size_t length) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const auto offset = static_cast<std::uint32_t>(names_.size());
    names_.insert(names_.end(), name, name + length + 1);
    std::size_t mask = slots_.size() - 1;
    std::size_t i = folded_hash(name, length) & mask;
    while (slots_[i] != EMPTY && slots_[i] != REMOVED) i = (i + 1) & mask;
    if (slots_[i] == EMPTY) ++used_;
    slots_[i] = offset;
  }

  void remove(const char* name, std::size_t length) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = folded_hash(name, length) & mask; slots_[i] != EMPTY; i = (i + 1) & mask) {
      if (slots_[i] != REMOVED && std::strcmp(names_.data() + slots_[i], name) == 0) {
        slots_[i] = REMOVED;
        return;
      }
    }
  }

  // The name itself when the directory holds it, else the first name in byte order that
  // matches without regard to case, or null.
  const char* find(const char* name, std::size_t length) const {
    std::size_t mask = slots_.size() - 1;
    const char* best = nullptr;
    for (std::size_t i = folded_hash(name, length) & mask; slots_[i] != EMPTY; i = (i + 1) & mask) {
      if (slots_[i] == REMOVED) continue;
      const char* candidate = names_.data() + slots_[i];
      if (!same_folded(candidate, name, length)) continue;
      if (std::memcmp(candidate, name, length) == 0) return candidate;
      if (best == nullptr || std::strcmp(candidate, best) < 0) best = candidate;
    }
    return best;
  }

 private:
  static constexpr std::uint32_t EMPTY = 0xFFFFFFFF;
  static constexpr std::uint32_t REMOVED = 0xFFFFFFFE;

  const char* find_exact(const char* name, std::size_t length) const {
    const char* found = find(name, length);
    return found != nullptr && std::memcmp(found, name, length + 1) == 0 ? found : nullptr;
  }

  void grow() {
    std::vector<std::uint32_t> old = std::move(slots_);
    std::vector<char> old_names = std::move(names_);
    reset(old.size());
    for (std::uint32_t offset : old) {
      if (offset == EMPTY || offset == REMOVED) continue;
      const char* name = old_names.data() + offset;
      insert(name, std::strlen(name));
    }
  }

  std::vector<char> names_;
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(16, EMPTY);
  std::size_t used_ = 0;  // slots not empty (names and removed ones)
};

std::unordered_map<std::string, DirectoryNames> cache;

// The cache key of the directory holding path: "." for a bare name, no trailing slash.
std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool unchanged(const DirectoryNames& names, const struct stat& st) {
  return names.inode == st.st_ino && names.modified.tv_sec == st.st_mtim.tv_sec &&
         names.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// What is remembered of the directory while it is unchanged, or null. With `read`, a
// directory not remembered (or changed) is read now.
const DirectoryNames* read_names(DIR* dir, const std::string& directory, const struct stat& st);

const DirectoryNames* directory_names(const std::string& directory, bool read = true) {
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto found = cache.find(directory);
  if (found != cache.end() && unchanged(found->second, st)) return &found->second;
  if (!read) return nullptr;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  // Out of memory half-way, nothing of the directory is remembered and the listing is closed.
  try {
    return read_names(dir, directory, st);
  } catch (const std::bad_alloc&) {
    ::closedir(dir);
    cache.erase(directory);
    throw;
  }
}

const DirectoryNames* read_names(DIR* dir, const std::string& directory, const struct stat& st) {
  if (cache.size() > 256) cache.clear();
  DirectoryNames& names = cache[directory];
  names.modified = st.st_mtim;
  names.inode = st.st_ino;
  // A guess at the entry count from the directory's size; the table grows as needed.
  names.reset(std::min<std::size_t>(static_cast<std::size_t>(st.st_size) / 32, 1 << 16));
  while (struct dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    names.insert(name, std::strlen(name));
  }
  ::closedir(dir);
  return &names;
}

// After this program changed the directory holding path: the name is added or removed in
// what is remembered, which stays valid for the directory's new modification time.
void note_change(const char* path, bool added) try {
  std::string text(path);
  std::string directory = directory_of(text);
  auto found = cache.find(directory);
  if (found == cache.end()) return;
  std::string name = text.substr(text.rfind('/') == std::string::npos ? 0 : text.rfind('/') + 1);
  struct stat st;
  if (name.empty() || ::stat(directory.c_str(), &st) != 0) {
    cache.erase(found);
    return;
  }
  if (added) {
    found->second.add(name.c_str(), name.size());
  } else {
    found->second.remove(name.c_str(), name.size());
  }
  found->second.modified = st.st_mtim;
} catch (const std::bad_alloc&) {
  // Out of memory, what is remembered is forgotten (directories are read again): a
  // notice follows a change already made and must not fail.
  cache.clear();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

int resolve_name_case(const std::string& name, std::string& out) try {
  std::string path(name);
  // In a directory already read, the listing answers without asking the file system about
  // a name that is not there (slow in large directories).
  bool resolved = false;
  if (!path.empty() && path.back() != '/' && !cache.empty()) {
    std::size_t start = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const char* last = path.c_str() + start;
    std::size_t length = path.size() - start;
    bool plain = std::strcmp(last, ".") != 0 && std::strcmp(last, "..") != 0;
    if (const DirectoryNames* names = plain ? directory_names(directory_of(path), false) : nullptr) {
      if (const char* match = names->find(last, length)) path.replace(start, length, match);
      resolved = true;
    }
  }
  if (!resolved && !path.empty() && !exists(path)) {
    std::string upper(path);
    for (char& c : upper) c = fold_case(c);
    if (upper != path && exists(upper)) {
      out = upper;
      return 0;
    }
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
          const DirectoryNames* names = directory_names(directory_of(candidate));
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
  out = std::move(path);
  return 0;
} catch (const std::bad_alloc&) {
  errno = ENOMEM;
  return -1;
}

void name_cache_added(const char* path) { note_change(path, true); }
void name_cache_removed(const char* path) { note_change(path, false); }

}  // namespace vantrel
