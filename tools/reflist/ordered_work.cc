#include "tools/reflist/ordered_work.h"

#include <sched.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

class OrderedWork {
 public:
  OrderedWork(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work)
      : work_(work), done_(count, 0), errors_(count), window_(ORDERED_WORK_AHEAD * threads) {}

  ~OrderedWork() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Starts up to threads threads; how many could be started.
  std::size_t start(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) {
      try {
        threads_.emplace_back([this] { run(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return threads_.size();
  }

  // Waits for item i; its exception, if it threw one.
  std::exception_ptr wait(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_changed_.wait(lock, [&] { return done_[i] != 0; });
    return errors_[i];
  }

  void taken(std::size_t i) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken_ = i + 1;
    }
    room_.notify_one();  // one more item may be taken up
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      room_.wait(lock, [&] { return stop_ || next_ >= done_.size() || next_ < taken_ + window_; });
      if (stop_ || next_ >= done_.size()) return;
      const std::size_t i = next_++;
      lock.unlock();
      std::exception_ptr error;
      try {
        work_(i);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      errors_[i] = error;
      done_[i] = 1;
      // Only the calling thread waits for items, and only for the next one to hand on.
      if (i == taken_) done_changed_.notify_one();
    }
  }

  const std::function<void(std::size_t)>& work_;
  std::mutex mutex_;
  std::condition_variable room_;          // the threads wait here for room in the window
  std::condition_variable done_changed_;  // the calling thread waits here for its item
  std::vector<char> done_;
  std::vector<std::exception_ptr> errors_;
  std::size_t window_;
  std::size_t next_ = 0;   // the next item a thread takes up
  std::size_t taken_ = 0;  // items handed on
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

void run_alone(std::size_t count, const std::function<void(std::size_t)>& work,
               const std::function<bool(std::size_t)>& take) {
  for (std::size_t i = 0; i < count; ++i) {
    work(i);
    if (!take(i)) return;
  }
}

}  // namespace

void run_in_order(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                  const std::function<bool(std::size_t)>& take) {
  if (threads > count) threads = static_cast<unsigned>(count);
  if (threads <= 1) return run_alone(count, work, take);
  std::exception_ptr error;
  {
    OrderedWork ordered(count, threads, work);
    if (ordered.start(threads) == 0) return run_alone(count, work, take);
    for (std::size_t i = 0; i < count; ++i) {
      error = ordered.wait(i);
      if (error || !take(i)) break;
      ordered.taken(i);
    }
  }
  if (error) std::rethrow_exception(error);
}

unsigned available_processors() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

}  // namespace vantrel
