// The floor for the rewriting tools: a batched rewrite that keeps the backup as they do and
// does nothing else. Each file is read, its new contents (one byte changed) written to a
// temporary file beside it; every BATCH files one syncfs puts them on disk; then each
// temporary takes the file's name, the old file becoming the backup (a link when there is
// no backup yet, an exchange with the previous backup when there is), and each directory is
// synced once. No locks, no metadata, no checks, no report: what is left is the directory
// work that the safety rules need.
//   rewrite_ideal FILE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BATCH = 1000;

struct Staged {
  std::string name, temporary;
};

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool stage(const std::string& name, long serial, std::vector<char>& buffer, Staged& out) {
  const int in = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::size_t size = 0;
  for (ssize_t got; (got = ::read(in, buffer.data() + size, buffer.size() - size)) > 0;) {
    size += static_cast<std::size_t>(got);
    if (size == buffer.size()) buffer.resize(2 * size);
  }
  ::close(in);
  if (size > 40) buffer[40] ^= 1;
  out.name = name;
  out.temporary = directory_of(name) + "/.ideal-tmp." + std::to_string(::getpid()) + "." +
                  std::to_string(serial);
  const int fd = ::open(out.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, buffer.data(), size) == static_cast<ssize_t>(size);
  return ::close(fd) == 0 && written;
}

bool swap_in(const Staged& s) {
  std::string backup = s.name;
  backup.back() = backup.back() >= 'a' && backup.back() <= 'z' ? 'b' : 'B';
  if (::link(s.name.c_str(), backup.c_str()) != 0) {
    // A previous backup: a second name of the file is exchanged with it, then dropped.
    const std::string held = s.temporary + ".held";
    if (::link(s.name.c_str(), held.c_str()) != 0 ||
        ::renameat2(AT_FDCWD, held.c_str(), AT_FDCWD, backup.c_str(), RENAME_EXCHANGE) != 0)
      return false;
    if (::rename(s.temporary.c_str(), s.name.c_str()) != 0) return false;
    return ::unlink(held.c_str()) == 0;
  }
  return ::rename(s.temporary.c_str(), s.name.c_str()) == 0;
}

bool complete(std::vector<Staged>& staged) {
  if (staged.empty()) return true;
  const int any = ::open(directory_of(staged[0].name).c_str(), O_RDONLY | O_DIRECTORY);
  bool ok = any >= 0 && ::syncfs(any) == 0;
  if (any >= 0) ::close(any);
  std::set<std::string> directories;
  for (const Staged& s : staged) {
    ok = swap_in(s) && ok;
    directories.insert(directory_of(s.name));
  }
  for (const std::string& d : directories) {
    const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
    ok = fd >= 0 && ::fsync(fd) == 0 && ok;
    if (fd >= 0) ::close(fd);
  }
  staged.clear();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char> buffer(1 << 16);
  std::vector<Staged> staged;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    staged.emplace_back();
    if (!stage(argv[i], i, buffer, staged.back())) {
      std::fprintf(stderr, "rewrite_ideal: %s: failed\n", argv[i]);
      staged.pop_back();
      ok = false;
    }
    if (staged.size() == BATCH) ok = complete(staged) && ok;
  }
  ok = complete(staged) && ok;
  return ok ? 0 : 1;
}
