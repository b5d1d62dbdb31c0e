// Work on a list of items by several threads, with the results taken in list order on the
// calling thread: item i is handed on only after every item before it, so the output is
// the same as from one thread doing one item after another.
#pragma once

#include <cstddef>
#include <functional>

namespace vantrel {

// Items the threads may take up ahead of the one to hand on next, per thread: enough that
// a thread held up (on a busy machine) seldom stops the others.
constexpr std::size_t ORDERED_WORK_AHEAD = 16;

// Calls work(i) for each i in [0, count), on up to threads threads (the calling thread
// alone when threads is 1), and take(i) on the calling thread, in order, once work(i) is
// done. When take returns false no further item is taken (work already started runs to
// its end). The threads run at most ORDERED_WORK_AHEAD items a thread ahead of take, so
// that the results waiting to be taken stay few. An exception thrown by work(i) is thrown
// again where take(i) would have been called, after the threads have stopped.
void run_in_order(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                  const std::function<bool(std::size_t)>& take);

// The number of processors this process may run on (at least 1).
unsigned available_processors();

}  // namespace vantrel
