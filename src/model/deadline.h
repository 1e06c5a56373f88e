#pragma once
// Waiting until a point in time with poll(2) and its millisecond timeouts.
#include <chrono>

namespace quintava {

// Milliseconds left until `deadline`, rounded up so that a wait never ends just short of it; 0 once
// it has passed.
template <typename Clock, typename Duration>
int millisecondsUntil(std::chrono::time_point<Clock, Duration> deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace quintava
