// Work on several threads handed on in list order: every item once, in order, whatever the
// thread count and however long each item takes; a stop and an exception as from one thread.
#include "tools/reflist/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

TEST(OrderedWork, ItemsAreHandedOnInOrder) {
  struct Case {
    std::size_t count;
    unsigned threads;
  } const cases[] = {{0, 4}, {1, 4}, {5, 1}, {5, 16}, {200, 3}, {200, 15}};
  for (const Case& c : cases) {
    std::vector<int> done(c.count, 0);
    std::vector<std::size_t> taken;
    run_in_order(
        c.count, c.threads,
        [&](std::size_t i) {
          // Early items take longest, so later ones finish first.
          if (i < 8) std::this_thread::sleep_for(std::chrono::milliseconds(8 - i));
          ++done[i];
        },
        [&](std::size_t i) {
          EXPECT_EQ(done[i], 1) << "item " << i << " handed on before its work was done";
          taken.push_back(i);
          return true;
        });
    ASSERT_EQ(taken.size(), c.count) << c.threads << " threads";
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(taken[i], i);
      EXPECT_EQ(done[i], 1);
    }
  }
}

TEST(OrderedWork, StopAndExceptionComeWhereOneThreadWouldMeetThem) {
  for (unsigned threads : {1u, 6u}) {
    std::vector<std::size_t> taken;
    run_in_order(
        100, threads, [](std::size_t) {},
        [&](std::size_t i) {
          taken.push_back(i);
          return i < 9;
        });
    EXPECT_EQ(taken.size(), 10u) << threads << " threads";

    std::atomic<int> worked{0};
    taken.clear();
    EXPECT_THROW(run_in_order(
                     1000, threads,
                     [&](std::size_t i) {
                       ++worked;
                       if (i == 20) throw std::runtime_error("item 20");
                     },
                     [&](std::size_t i) {
                       taken.push_back(i);
                       return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(taken.size(), 20u) << threads << " threads";
    // The threads run only a little ahead of the items handed on.
    EXPECT_LE(worked.load(), static_cast<int>(21 + ORDERED_WORK_AHEAD * threads));
  }
}

}  // namespace
}  // namespace vantrel
