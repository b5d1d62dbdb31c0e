/*
 * Reads the local time of day in hundredths of a second and waits by that same reading. Two
 * file-level variables hold the fake clock, which replaces the system time and turns a delay into
 * a step forward.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace vantrel {

namespace {
bool fake = false;
std::uint32_t fake_now = 0;
}  // namespace

std::uint32_t clock_hundredths() {
  if (fake) return fake_now;
  timeval now;
  gettimeofday(&now, nullptr);
  std::tm local;
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // 01:02:03.45 gives 360000 + 12000 + 300 + 45 = 372345.
  return static_cast<std::uint32_t>(local.tm_hour) * 360000u +
         static_cast<std::uint32_t>(local.tm_min) * 6000u +
         static_cast<std::uint32_t>(local.tm_sec) * 100u +
         static_cast<std::uint32_t>(now.tv_usec / 10000);
}

void delay_hundredths(long n) {
  if (n <= 0) return;
  if (fake) {
    clock_advance(n);
    return;
  }
  std::uint32_t start = clock_hundredths();
  for (;;) {
    std::uint32_t now = clock_hundredths();
    // From 8639990 to 20 across midnight, 20 + 8640000 - 8639990 = 30 have passed.
    long passed = now >= start ? static_cast<long>(now - start)
                               : static_cast<long>(now + HUNDREDTHS_PER_DAY - start);
    if (passed >= n) return;
    long rest = n - passed;
    timespec pause{rest / 100, (rest % 100) * 10000000L};
    // A signal can end the sleep early, so the loop reads the clock again instead of relying on
    // the full pause.
    nanosleep(&pause, nullptr);
  }
}

void clock_use_fake(bool on, std::uint32_t start) {
  fake = on;
  fake_now = start;
}

void clock_advance(long n) {
  fake_now = static_cast<std::uint32_t>((fake_now + n) % HUNDREDTHS_PER_DAY);
}

}  // namespace vantrel
