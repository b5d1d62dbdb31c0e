#include "platform/safe_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/file_faults.h"
#include "platform/live_temporaries.h"
#include "platform/name_case.h"

namespace vantrel {

// A step of the swap that was done, and what undoes it.
struct SwapStep {
  ReplaceStep step;
  std::function<void()> undo;
};

struct Replacement {
  std::string target;     // the file replaced (links followed)
  std::string backup;     // its backup name, empty without backup
  std::string directory;  // the directory holding both
  std::string temporary;  // the new contents meanwhile
  bool earlier = false;   // a file of the target's name exists
  struct stat earlier_stat {};
  FileVersion expected;  // the earlier file as it was read: the swap replaces only that
  FileVersion written;   // which file the new one is (device and inode), once sealed
  FileHandle output = NO_FILE;
  int temporary_lock = -1;  // a descriptor of the temporary file holding its lock
  int directory_fd = -1;
  bool sealed = false;
  // Between the renames and the directory sync: the second names that let them be undone.
  std::string old_held;       // the old file (without backup)
  std::string previous_held;  // the previous backup (with backup)
  bool previous = false;      // a previous backup existed
  unsigned long serial = 0;   // of the temporary names made so far
  unsigned long name_tag = 0;
  std::vector<char> copy_buffer;  // where the file system has no hard links
  std::string held;               // a second name of the old file, for the backup
  std::vector<SwapStep> undo;     // the swap's steps done, with their undo
  ReplaceFailure failure;
};

namespace {

// Keeps errno across clean-up, so that a failure reports its own cause.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

bool (*own_lock_test)(const FileVersion& file) = nullptr;
void (*stale_report)(const char* path) = nullptr;

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string backup_name(const std::string& target) {
  std::string base = base_of(target);
  char last = target.back();
  bool lower = last >= 'a' && last <= 'z';
  if (base.find('.') == std::string::npos || base.find('.') == 0) {
    return target + (lower ? ".pnb" : ".PNB");
  }
  std::string backup = target;
  backup.back() = lower ? 'b' : 'B';
  return backup;
}

// A name for a new temporary file in directory: the prefix, the process id and a serial.
// The process id, asked once per process (a child after fork asks again).
pid_t process_id() {
  static pid_t id = 0;
  static const bool reset_on_fork = [] {
    return ::pthread_atfork(nullptr, nullptr, [] { id = 0; }) == 0;
  }();
  if (id == 0 || !reset_on_fork) id = ::getpid();
  return id;
}

std::string temporary_name(Replacement& r) {
  char part[64];
  ++r.serial;
  std::snprintf(part, sizeof part, "%s%ld.%lx%lx", TEMPORARY_PREFIX,
                static_cast<long>(process_id()), r.serial, r.name_tag);
  return (r.directory == "/" ? std::string("/") : r.directory + "/") + part;
}

// The part of a replacement's temporary names that tells them from another replacement's
// in the same process: the clock and the object's address (a name taken all the same is
// tried again with the next serial).
unsigned long name_tag_for(const Replacement& r) {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto mixed = static_cast<unsigned long>(now.tv_nsec) ^
                     static_cast<unsigned long>(now.tv_sec) * 0x9E3779B1ul ^
                     static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&r) >> 4);
  return mixed & 0xFFFFFFul;
}

int do_link(const std::string& from, const std::string& to) {
  if (file_fault(FileCall::LINK)) return -1;
  return ::link(from.c_str(), to.c_str());
}

// A link that makes a temporary name, recorded for removal at exit.
// The name is recorded first, so that no signal finds the file made and not yet recorded.
int link_temporary(const std::string& from, const std::string& to) {
  live_temporary_added(to.c_str());
  if (do_link(from, to) == 0) return 0;
  KeepErrno keep;
  live_temporary_gone(to.c_str());
  return -1;
}

// Creates a new temporary file in directory, its name stored in path and recorded (first,
// as above): the descriptor, or -1.
int create_temporary(Replacement& r, std::string& path, int flags) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    path = temporary_name(r);
    live_temporary_added(path.c_str());
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    KeepErrno keep;
    live_temporary_gone(path.c_str());
    if (errno != EEXIST) break;
  }
  return fd;
}

int do_rename(const std::string& from, const std::string& to) {
  if (file_fault(FileCall::RENAME)) return -1;
  if (::rename(from.c_str(), to.c_str()) != 0) return -1;
  live_temporary_gone(from.c_str());
  name_cache_removed(from.c_str());
  name_cache_added(to.c_str());
  return 0;
}

// Removes a name this program made. A failure is tried once more: what stays behind is a
// temporary file that a later run removes.
void remove_name(const std::string& path) {
  KeepErrno keep;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!file_fault(FileCall::UNLINK) && (::unlink(path.c_str()) == 0 || errno == ENOENT)) {
      live_temporary_gone(path.c_str());
      name_cache_removed(path.c_str());
      return;
    }
  }
}

// The directory's descriptor, opened when first needed (a batch syncs each directory once).
int directory_descriptor(Replacement& r) {
  if (r.directory_fd < 0)
    r.directory_fd = ::open(r.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return r.directory_fd;
}

int sync_directory(Replacement& r) {
  if (file_fault(FileCall::DIRECTORY_SYNC)) return -1;
  const int fd = directory_descriptor(r);
  return fd >= 0 && ::fsync(fd) == 0 ? 0 : -1;
}

// Swaps the two names in one step: 0, or -1 (errno EINVAL or ENOSYS where the file system
// cannot).
int do_exchange(const std::string& a, const std::string& b) {
  if (file_fault(FileCall::RENAME)) return -1;
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

// Copies the file at from into a new temporary file, synced; for file systems without
// hard links. 0, or -1.
int copy_to_temporary(Replacement& r, const std::string& from, std::string& to) {
  if (file_fault(FileCall::CREATE)) return -1;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) return -1;
  const int out = create_temporary(r, to, O_WRONLY);
  if (out < 0) {
    KeepErrno keep;
    ::close(in);
    return -1;
  }
  bool ok = true;
  if (r.copy_buffer.empty()) r.copy_buffer.resize(1 << 16);
  char* const buffer = r.copy_buffer.data();
  const std::size_t buffer_size = r.copy_buffer.size();
  for (;;) {
    ssize_t got = ::read(in, buffer, buffer_size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0 && !file_fault(FileCall::WRITE);
      done += put;
    }
    if (!ok) break;
  }
  struct stat st;
  if (ok && ::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
  ok = ok && !file_fault(FileCall::SYNC) && ::fdatasync(out) == 0;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    KeepErrno keep;
    ::unlink(to.c_str());
    live_temporary_gone(to.c_str());
    return -1;
  }
  return 0;
}

// Makes a second name, hold, for the file at path: a hard link, or a copy where the file
// system has no hard links. 0, or -1.
int hold(Replacement& r, const std::string& path, std::string& held) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    held = temporary_name(r);
    if (link_temporary(path, held) == 0) return 0;
    if (errno == EEXIST) continue;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS)
      return copy_to_temporary(r, path, held);
    return -1;
  }
  return -1;
}

bool in_namespace(const char* name, const char* space) {
  return std::strncmp(name, space, std::strlen(space)) == 0;
}

// The names of the extended attributes of a file (by path, or by descriptor when path is
// null): true, or false when they cannot be listed (a file system without them has none).
bool attribute_names(const char* path, int fd, std::vector<std::string>& names) {
  std::vector<char> list;
  for (;;) {
    ssize_t size = path != nullptr ? ::listxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP || errno == ENODATA;
    if (size == 0) return true;
    list.resize(static_cast<std::size_t>(size) + 1);
    size = path != nullptr ? ::listxattr(path, list.data(), list.size())
                           : ::flistxattr(fd, list.data(), list.size());
    if (size < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (size < 0) return false;
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(list.data() + at)) + 1)
      names.emplace_back(list.data() + at);
    return true;
  }
}

// Extended attributes (ACLs among them) of the earlier file onto the new one, and none that
// the new one inherited (a directory's default ACL) and the earlier one did not have.
// Attributes of the security and trusted namespaces may be refused to a process without
// privilege and are then left (security labels are the system's to give); any other that
// cannot be copied or removed fails the replacement, so that the new file is never open to
// more users than the old one.
bool copy_attributes(const Replacement& r, int fd) {
  std::vector<std::string> names, inherited;
  if (!attribute_names(r.target.c_str(), -1, names)) return false;
  if (!attribute_names(nullptr, fd, inherited)) return false;
  std::vector<char> value;
  for (const std::string& name : names) {
    ssize_t length = ::getxattr(r.target.c_str(), name.c_str(), nullptr, 0);
    if (length < 0) return false;
    value.resize(static_cast<std::size_t>(length) + 1);
    length = ::getxattr(r.target.c_str(), name.c_str(), value.data(), value.size());
    if (length < 0) return false;
    if (file_fault(FileCall::METADATA) ||
        ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(length), 0) != 0) {
      if (!in_namespace(name.c_str(), "security.") && !in_namespace(name.c_str(), "trusted."))
        return false;
    }
  }
  for (const std::string& name : inherited) {
    if (in_namespace(name.c_str(), "security.") ||
        std::find(names.begin(), names.end(), name) != names.end())
      continue;
    if (file_fault(FileCall::METADATA) ||
        (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA))
      return false;
  }
  return true;
}

// A change the file system cannot make at all (rather than one that failed).
bool unsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Gives the new file its mode. Where the file system keeps no modes, the mode it shows is
// accepted when it gives no access beyond the one wanted.
bool set_mode(int fd, mode_t mode, mode_t compared) {
  if (!file_fault(FileCall::METADATA) && ::fchmod(fd, mode) == 0) return true;
  if (!unsupported(errno)) return false;
  const int cause = errno;
  struct stat now;
  if (::fstat(fd, &now) != 0 || (now.st_mode & ~mode & compared) != 0) {
    errno = cause;
    return false;
  }
  return true;
}

// Mode, owner, group and attributes of the earlier file (or the mode a new file gets).
// What cannot be kept gives less access, never more: a group that cannot be kept (the new
// file took the directory's, or the process's) gets no more than everybody else had.
bool copy_metadata(Replacement& r) {
  const int fd = r.temporary_lock;
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  r.written.device = now.st_dev;
  r.written.inode = now.st_ino;
  if (!r.earlier) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return set_mode(fd, 0666 & ~mask, 0666);
  }
  const struct stat& st = r.earlier_stat;
  mode_t mode = st.st_mode & 07777;
  if (now.st_uid != st.st_uid || now.st_gid != st.st_gid) {
    bool owner = false;
    bool group = false;
    if (!file_fault(FileCall::METADATA) && ::fchown(fd, st.st_uid, st.st_gid) == 0) {
      owner = group = true;
    } else if (!unsupported(errno)) {
      return false;
    } else {
      owner = now.st_uid == st.st_uid;
      group = now.st_gid == st.st_gid || (!file_fault(FileCall::METADATA) &&
                                          ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0);
      if (!group && !unsupported(errno)) return false;
    }
    if (!owner) mode &= ~static_cast<mode_t>(S_ISUID);
    if (!group) {
      mode = static_cast<mode_t>((mode & ~static_cast<mode_t>(070 | S_ISGID)) |
                                 (mode & 070 & ((mode & 07) << 3)));
    }
  }
  if (!copy_attributes(r, fd)) return false;
  return set_mode(fd, mode, 07777);
}

void release(Replacement* r) {
  KeepErrno keep;
  if (r->output != NO_FILE) file_close(r->output);
  if (r->temporary_lock >= 0) ::close(r->temporary_lock);
  if (r->directory_fd >= 0) ::close(r->directory_fd);
  delete r;
}

bool stale_writer(const char* name) {
  const char* p = name + std::strlen(TEMPORARY_PREFIX);
  char* end = nullptr;
  long pid = std::strtol(p, &end, 10);
  if (end == p || *end != '.' || pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

void replace_set_own_lock_test(bool (*held_here)(const FileVersion& file)) {
  own_lock_test = held_here;
}

void replace_set_stale_report(void (*report)(const char* path)) {
  stale_report = report;
}

void remove_stale_temporaries(const char* directory, int directory_fd) {
  KeepErrno keep;
  // Directories by device, inode and birth time (an inode number is used again for a new
  // directory once the old one is gone).
  static std::unordered_set<std::string> done;
  try {
    struct statx st;
    if (::statx(directory_fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return;
    std::string key = std::to_string(st.stx_dev_major) + ":" + std::to_string(st.stx_dev_minor) +
                      ":" + std::to_string(st.stx_ino);
    if (st.stx_mask & STATX_BTIME)
      key += ":" + std::to_string(st.stx_btime.tv_sec) + "." + std::to_string(st.stx_btime.tv_nsec);
    if (!done.insert(key).second) return;
    DIR* dir = ::opendir(directory);
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    const std::size_t prefix = std::strlen(TEMPORARY_PREFIX);
    try {
      while (struct dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, TEMPORARY_PREFIX, prefix) == 0 &&
            stale_writer(entry->d_name))
          stale.emplace_back(entry->d_name);
      }
    } catch (const std::bad_alloc&) {
      // Out of memory, the directory is closed and left for a later sweep.
      ::closedir(dir);
      done.erase(key);
      return;
    }
    ::closedir(dir);
    const std::string base = std::strcmp(directory, "/") == 0 ? "/" : std::string(directory) + "/";
    for (const std::string& name : stale) {
      std::string path = base + name;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) continue;
      bool remove = S_ISLNK(st.st_mode);  // never a writer's own: nothing to ask
      if (S_ISREG(st.st_mode)) {
        // A writer that is still at work holds a lock on its temporary file. A second name
        // of a panel that this process has locked itself is not such a writer's.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        FileVersion file;
        remove = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ||
                 (errno == EWOULDBLOCK && own_lock_test != nullptr && file_version_of(fd, file) &&
                  own_lock_test(file));
        ::close(fd);
      }
      if (remove && ::unlink(path.c_str()) == 0) {
        name_cache_removed(path.c_str());
        if (stale_report != nullptr) stale_report(path.c_str());
      }
    }
  } catch (const std::bad_alloc&) {
  }
}

namespace {

// Records the step that failed, with errno: false.
bool fail(Replacement& r, ReplaceStep step) {
  r.failure = ReplaceFailure{step, errno};
  return false;
}

// The file to replace (links followed), what it is now, and its backup name.
bool look_up(Replacement& r, const char* path, bool keep_backup, const FileVersion* loaded) {
  r.target = path;
  struct stat st;
  int found = ::lstat(path, &st);
  if (found == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path, nullptr);
    if (real != nullptr) {
      r.target = real;
      std::free(real);
    } else if (errno != ENOENT) {
      return fail(r, ReplaceStep::LOOK_UP);
    }
    found = ::stat(r.target.c_str(), &st);
  }
  if (r.target.empty() || r.target.back() == '/') return fail(r, ReplaceStep::LOOK_UP);
  if (found == 0) {
    r.earlier_stat = st;
    // Only a regular file is replaced: anything else could be neither kept nor rebuilt.
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return fail(r, ReplaceStep::LOOK_UP);
    }
    r.earlier = true;
    if (loaded != nullptr) {
      r.expected = *loaded;
    } else if (!file_version_at(r.target.c_str(), r.expected)) {
      return fail(r, ReplaceStep::LOOK_UP);
    }
  } else if (errno != ENOENT) {
    return fail(r, ReplaceStep::LOOK_UP);
  }
  r.directory = directory_of(r.target);
  if (keep_backup && r.earlier) {
    r.backup = backup_name(r.target);
    // A backup name taken by a directory or a device is left alone.
    struct stat backup;
    if (r.backup == r.target || (::lstat(r.backup.c_str(), &backup) == 0 &&
                                 !S_ISREG(backup.st_mode) && !S_ISLNK(backup.st_mode))) {
      errno = r.backup == r.target ? EINVAL : S_ISDIR(backup.st_mode) ? EISDIR : EEXIST;
      return fail(r, ReplaceStep::LOOK_UP);
    }
  }
  return true;
}

// Each directory is swept once (remove_stale_temporaries also knows a directory under
// another spelling); its descriptor is opened again for the syncs, as batches hold many
// replacements.
bool sweep_once(Replacement& r) {
  static std::unordered_set<std::string> swept;
  if (swept.find(r.directory) != swept.end()) return true;
  if (directory_descriptor(r) < 0) return fail(r, ReplaceStep::LOOK_UP);
  remove_stale_temporaries(r.directory.c_str(), r.directory_fd);
  ::close(r.directory_fd);
  r.directory_fd = -1;
  swept.insert(r.directory);
  return true;
}

// The temporary file, locked: the lock tells a later run that its writer is still at work.
bool create(Replacement& r) {
  if (file_fault(FileCall::CREATE)) return fail(r, ReplaceStep::CREATE);
  r.name_tag = name_tag_for(r);
  const int fd = create_temporary(r, r.temporary, O_RDWR);
  if (fd < 0) {
    fail(r, ReplaceStep::CREATE);
    r.temporary.clear();
    return false;
  }
  name_cache_added(r.temporary.c_str());
  r.temporary_lock = ::dup(fd);
  if (r.temporary_lock < 0 || ::flock(r.temporary_lock, LOCK_EX) != 0) {
    fail(r, ReplaceStep::CREATE);
    ::close(fd);
    return false;
  }
  r.output = file_adopt(fd);
  return r.output != NO_FILE || fail(r, ReplaceStep::CREATE);
}

bool seal(Replacement& r, bool sync) {
  bool ok = !sync || file_sync(r.output) == 0;
  if (!ok) fail(r, ReplaceStep::WRITE);
  if (file_close(r.output) != 0 && ok) ok = fail(r, ReplaceStep::WRITE);
  r.output = NO_FILE;
  // Without sync, the batch's one syncfs writes the data out: starting the writing of each
  // file here (sync_file_range) measured slower, a block-layer flush per file.
  if (ok && !copy_metadata(r)) ok = fail(r, ReplaceStep::METADATA);
  r.sealed = ok;
  return ok;
}

int sync_file_system(Replacement& r) {
  if (file_fault(FileCall::SYNC)) return -1;
  const int fd = directory_descriptor(r);
  return fd >= 0 && ::syncfs(fd) == 0 ? 0 : -1;
}

// True when the target's name still leads to the file that was read (or, where there was
// none, to nothing): another program that takes no lock may have replaced or overwritten it.
bool still_the_file_read(const Replacement& r) {
  if (!r.earlier) {
    struct stat st;
    if (::lstat(r.target.c_str(), &st) != 0 && errno == ENOENT) return true;
  } else {
    FileVersion now;
    if (file_version_at(r.target.c_str(), now) && now == r.expected) return true;
  }
  errno = FILE_CHANGED_ELSEWHERE;
  return false;
}

// One step of the swap: when done, its undo joins the replacement's list, which a failure
// (now, or of the directory sync) unwinds last step first; when not, the step is recorded
// with errno as the failure.
bool run_step(Replacement& r, ReplaceStep step, bool done, std::function<void()> undo) {
  if (!done) return fail(r, step);
  if (undo) r.undo.push_back(SwapStep{step, std::move(undo)});
  return true;
}

void unwind(Replacement& r) {
  KeepErrno keep;
  while (!r.undo.empty()) {
    const std::function<void()> undo = std::move(r.undo.back().undo);
    r.undo.pop_back();
    undo();
  }
}

bool no_hard_links(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

// The backup name, taken: the previous backup keeps a second name of its own until the
// directory is synced, swapped with one made for the old file, or else held first and then
// replaced by it.
bool replace_previous_backup(Replacement& r) {
  r.previous = true;
  if (!run_step(r, ReplaceStep::HOLD, hold(r, r.target, r.held) == 0,
                [&r] { remove_name(r.held); }))
    return false;
  r.previous_held.reserve(r.held.size());  // so that the copy below cannot fail
  if (do_exchange(r.held, r.backup) == 0) {
    r.previous_held = r.held;  // now the previous backup
    return run_step(r, ReplaceStep::BACKUP, true, [&r] { do_rename(r.previous_held, r.backup); });
  }
  if (errno != EINVAL && errno != ENOSYS) return fail(r, ReplaceStep::BACKUP);
  return run_step(r, ReplaceStep::HOLD, hold(r, r.backup, r.previous_held) == 0,
                  [&r] { remove_name(r.previous_held); }) &&
         run_step(r, ReplaceStep::BACKUP, do_rename(r.held, r.backup) == 0,
                  [&r] { do_rename(r.previous_held, r.backup); });
}

// The same where the file system has no hard links: copies stand in for the second names.
bool back_up_by_copies(Replacement& r) {
  r.previous = ::access(r.backup.c_str(), F_OK) == 0;
  return run_step(r, ReplaceStep::HOLD, copy_to_temporary(r, r.target, r.held) == 0,
                  [&r] { remove_name(r.held); }) &&
         (!r.previous ||
          run_step(r, ReplaceStep::HOLD, copy_to_temporary(r, r.backup, r.previous_held) == 0,
                   [&r] { remove_name(r.previous_held); })) &&
         run_step(r, ReplaceStep::BACKUP, do_rename(r.held, r.backup) == 0, [&r] {
           if (r.previous) {
             do_rename(r.previous_held, r.backup);
           } else {
             remove_name(r.backup);
           }
         });
}

// The backup name gets the old file, each step one link or rename.
bool back_up(Replacement& r) {
  if (do_link(r.target, r.backup) == 0) {
    r.previous = false;  // there was no backup
    return run_step(r, ReplaceStep::BACKUP, true, [&r] { remove_name(r.backup); });
  }
  if (errno == EEXIST) return replace_previous_backup(r);
  if (!no_hard_links(errno)) return fail(r, ReplaceStep::BACKUP);
  return back_up_by_copies(r);
}

// Without backup, the old file (if any) keeps a second name until the new one is in place
// and the directory synced, so that a failure can still put it back.
bool hold_old(Replacement& r) {
  return !r.earlier || run_step(r, ReplaceStep::HOLD, hold(r, r.target, r.old_held) == 0,
                                [&r] { remove_name(r.old_held); });
}

// The new file takes the name; undone, the old one gets it back.
bool take_name(Replacement& r) {
  return run_step(r, ReplaceStep::CHECK, still_the_file_read(r), nullptr) &&
         run_step(r, ReplaceStep::PUT_IN_PLACE, do_rename(r.temporary, r.target) == 0, [&r] {
           if (!r.backup.empty()) {
             do_rename(r.backup, r.target);
           } else if (r.earlier) {
             do_rename(r.old_held, r.target);
           } else {
             remove_name(r.target);
           }
         });
}

// The renames that put the sealed file in place: true, the replacement waiting for
// settle(); or false, every rename undone.
bool rename_into_place(Replacement& r) {
  if (!r.sealed) {
    errno = EINVAL;
    return fail(r, ReplaceStep::PUT_IN_PLACE);
  }
  r.undo.clear();
  r.undo.reserve(6);  // no step fails for want of room for its undo
  if ((r.backup.empty() ? hold_old(r) : back_up(r)) && take_name(r)) {
    r.temporary.clear();
    return true;
  }
  unwind(r);
  return false;
}

// After the directory sync: with synced, the second names go; without, the renames are
// undone (they are not known to be on disk). True when synced.
bool settle(Replacement& r, bool synced) {
  KeepErrno keep;
  if (synced) {
    if (!r.old_held.empty()) remove_name(r.old_held);
    if (r.previous) remove_name(r.previous_held);
    r.undo.clear();
    return true;
  }
  unwind(r);
  sync_directory(r);
  return false;
}

}  // namespace

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : r_(std::exchange(other.r_, nullptr)),
      written_(other.written_),
      has_written_(other.has_written_),
      failure_(other.failure_) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    abort();
    r_ = std::exchange(other.r_, nullptr);
    written_ = other.written_;
    has_written_ = other.has_written_;
    failure_ = other.failure_;
  }
  return *this;
}

int FileReplacement::failed() {
  failure_ = r_->failure;
  abort();
  errno = failure_.error;
  return -1;
}

int FileReplacement::begin(const char* path, bool keep_backup, const FileVersion* loaded) {
  abort();
  failure_ = ReplaceFailure{};
  has_written_ = false;
  r_ = new (std::nothrow) Replacement;
  if (r_ == nullptr) {
    failure_ = ReplaceFailure{ReplaceStep::LOOK_UP, ENOMEM};
    errno = ENOMEM;
    return REPLACE_FAILED;
  }
  try {
    if (!look_up(*r_, path, keep_backup, loaded) || !sweep_once(*r_) || !create(*r_))
      return failed();
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    fail(*r_, ReplaceStep::LOOK_UP);
    return failed();
  }
  return r_->earlier ? REPLACE_HAS_EARLIER : REPLACE_NEW_FILE;
}

FileHandle FileReplacement::output() const {
  return r_ != nullptr ? r_->output : NO_FILE;
}

int FileReplacement::seal(bool sync) {
  if (r_ == nullptr) {
    errno = EINVAL;
    return -1;
  }
  try {
    if (!vantrel::seal(*r_, sync)) return failed();
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    fail(*r_, ReplaceStep::METADATA);
    return failed();
  }
  written_ = r_->written;
  has_written_ = true;
  return 0;
}

int FileReplacement::put_in_place() {
  if (r_ == nullptr) {
    errno = EINVAL;
    return -1;
  }
  try {
    if (!rename_into_place(*r_)) return failed();
  } catch (const std::bad_alloc&) {
    unwind(*r_);
    errno = ENOMEM;
    fail(*r_, ReplaceStep::PUT_IN_PLACE);
    return failed();
  }
  return 0;
}

int FileReplacement::settle(bool directory_synced) {
  if (r_ == nullptr) return -1;
  const int error = errno;
  const bool done = vantrel::settle(*r_, directory_synced);
  if (!done) failure_ = ReplaceFailure{ReplaceStep::DIRECTORY_SYNC, error};
  release(std::exchange(r_, nullptr));
  if (done) return 0;
  errno = error;
  return -1;
}

int FileReplacement::swap() {
  if (put_in_place() != 0) return -1;
  return settle(sync_directory(*r_) == 0);
}

int FileReplacement::commit() {
  if (seal(true) != 0) return -1;
  return swap();
}

void FileReplacement::abort() {
  if (r_ == nullptr) return;
  KeepErrno keep;
  Replacement* r = std::exchange(r_, nullptr);
  if (r->output != NO_FILE) {
    file_close(r->output);
    r->output = NO_FILE;
  }
  if (!r->temporary.empty()) remove_name(r->temporary);
  release(r);
}

bool FileReplacement::written_version(FileVersion& version) const {
  if (!has_written_) return false;
  version = written_;
  return true;
}

int ReplacementBatch::add(FileReplacement&& replacement) {
  if (size_ >= CAPACITY) return -1;
  Entry& entry = entries_[size_];
  entry.replacement = std::move(replacement);
  entry.result = 1;
  entry.failure = ReplaceFailure{};
  return size_++;
}

int ReplacementBatch::result(int k) const {
  return k >= 0 && k < size_ ? entries_[k].result : -1;
}

ReplaceFailure ReplacementBatch::failure(int k) const {
  return k >= 0 && k < size_ ? entries_[k].failure : ReplaceFailure{};
}

void ReplacementBatch::give_up(Entry& entry, ReplaceStep step, int error) {
  entry.replacement.abort();
  entry.failure = ReplaceFailure{step, error};
  entry.result = -1;
}

bool ReplacementBatch::same_directory(int a, int b) const {
  return entries_[a].replacement.r_->directory == entries_[b].replacement.r_->directory;
}

void ReplacementBatch::complete() {
  const int first = completed_;
  const int end = size_;
  if (first == end) return;
  completed_ = end;
  auto live = [this](int k) { return entries_[k].replacement.active(); };
  // The replacements of the directory of i, from i on (i's own last, as the others are
  // compared with it).
  auto each_of_directory = [&](int i, auto&& act) {
    for (int j = end; j-- > i;) {
      if (live(j) && (j == i || same_directory(j, i))) act(entries_[j]);
    }
  };
  // One sync of the data per directory (the file system's), then the renames, then one
  // sync per directory; a replacement whose step fails is undone on its own.
  for (int i = first; i < end; ++i) {
    if (!live(i)) continue;  // given up with an earlier one of its directory
    bool seen = false;
    for (int j = first; j < i && !seen; ++j) seen = live(j) && same_directory(j, i);
    if (seen || sync_file_system(*entries_[i].replacement.r_) == 0) continue;
    // Not on disk: every replacement of that directory is given up.
    const int error = errno;
    each_of_directory(i, [&](Entry& e) { give_up(e, ReplaceStep::SYNC, error); });
  }
  for (int i = first; i < end; ++i) {
    Entry& e = entries_[i];
    if (live(i) && e.replacement.put_in_place() != 0) {
      e.failure = e.replacement.failure();
      e.result = -1;
    }
  }
  for (int i = first; i < end; ++i) {
    if (!live(i)) continue;
    const bool synced = sync_directory(*entries_[i].replacement.r_) == 0;
    const int error = errno;
    // The others of that directory are settled with the same sync.
    each_of_directory(i, [&](Entry& e) {
      errno = error;
      e.result = e.replacement.settle(synced) == 0 ? 0 : -1;
      e.failure = e.replacement.failure();
    });
  }
  for (int i = first; i < end; ++i) {
    Entry& e = entries_[i];
    if (e.result == 1) {
      e.result = -1;
      e.failure = ReplaceFailure{ReplaceStep::NONE, EIO};
    }
  }
}

void ReplacementBatch::clear() {
  complete();
  size_ = completed_ = 0;
}

const char* replace_error_text(int error) {
  if (error == FILE_CHANGED_ELSEWHERE) return "changed by another program since it was read";
  return std::strerror(error);
}

}  // namespace vantrel
