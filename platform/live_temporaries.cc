#include "platform/live_temporaries.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vantrel {
namespace {

// A batch holds up to 256 replacements, each with up to three temporary names at once.
constexpr int SLOTS = 1024;

// Each slot holds a path or null. A signal handler reads them: a path is written before its
// slot points to it, and its slot is cleared before it is freed.
std::atomic<char*> slots[SLOTS];

constexpr int HANDLED[] = {SIGINT, SIGTERM, SIGHUP};

void on_signal(int signal_number) {
  live_temporaries_remove_all();
  // Then the signal ends the process as it would have without the handler.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal_number, &standard, nullptr);
  ::raise(signal_number);
}

void on_exit() {
  live_temporaries_remove_all();
}

// A child after fork does not own its parent's temporary files: it forgets them.
void forget_in_child() {
  for (std::atomic<char*>& slot : slots) slot.store(nullptr);
}

// Installed with the first temporary file.
void install_once() {
  static const bool installed = [] {
    std::atexit(on_exit);
    ::pthread_atfork(nullptr, nullptr, forget_in_child);
    for (int signal_number : HANDLED) {
      struct sigaction now {};
      if (::sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler != SIG_DFL ||
          (now.sa_flags & SA_SIGINFO) != 0)
        continue;
      struct sigaction handler {};
      handler.sa_handler = on_signal;
      sigemptyset(&handler.sa_mask);
      for (int other : HANDLED) sigaddset(&handler.sa_mask, other);
      ::sigaction(signal_number, &handler, nullptr);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace

bool live_temporary_added(const char* path) {
  install_once();
  const std::size_t length = std::strlen(path);
  auto* copy = new (std::nothrow) char[length + 1];
  if (copy == nullptr) return false;
  std::memcpy(copy, path, length + 1);
  for (std::atomic<char*>& slot : slots) {
    char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, copy)) return true;
  }
  delete[] copy;
  return false;
}

void live_temporary_gone(const char* path) {
  for (std::atomic<char*>& slot : slots) {
    char* held = slot.load();
    if (held != nullptr && std::strcmp(held, path) == 0) {
      slot.store(nullptr);
      delete[] held;
      return;
    }
  }
}

void live_temporaries_remove_all() {
  const int saved = errno;
  for (std::atomic<char*>& slot : slots) {
    char* held = slot.load();
    if (held != nullptr) ::unlink(held);  // gone already when renamed: nothing to do
  }
  errno = saved;
}

int live_temporaries() {
  int count = 0;
  for (const std::atomic<char*>& slot : slots) count += slot.load() != nullptr ? 1 : 0;
  return count;
}

}  // namespace vantrel
