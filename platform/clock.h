// Time of day in hundredths of a second since midnight, and delays. Tests can switch to a
// fake clock that only moves when told to.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr std::uint32_t HUNDREDTHS_PER_DAY = 8640000;

// Local time: hours * 360000 + minutes * 6000 + seconds * 100 + hundredths.
std::uint32_t clock_hundredths();

// Waits until the clock has advanced by n hundredths (sleeping, not spinning); a clock
// smaller than at the start counts as having passed midnight.
void delay_hundredths(long n);

// Fake clock for tests: while on, clock_hundredths returns the fake value and delays
// advance it instead of sleeping.
void clock_use_fake(bool on, std::uint32_t start = 0);
void clock_advance(long n);

}  // namespace vantrel
