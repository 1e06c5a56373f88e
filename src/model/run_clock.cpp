#include "model/run_clock.h"

#include <algorithm>
#include <cstdio>

namespace quintava {

namespace {

// "1:05" or, with tenths, "1:05.3"; minutes go on past 59 (a full program runs 82:30).
std::string clockText(long ms, bool tenths) {
  char text[32];
  if (tenths) {
    const long t = ms / 100;
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", t / 600, t / 10 % 60, t % 10);
  } else {
    const long s = ms / 1000;
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

}  // namespace

void RunClock::start(Clock::time_point now) {
  real_ = now;
  played_ = now;
  factor_ = 1;
}

void RunClock::setSpeed(int factor, Clock::time_point now) {
  played_ = at(now);
  real_ = now;
  factor_ = std::max(1, factor);
}

RunClock::Clock::time_point RunClock::at(Clock::time_point now) const { return played_ + (now - real_) * factor_; }

std::string runClockText(int speed, long elapsedMs, long passMs, bool repeats, bool tenths) {
  const std::string x = "x" + std::to_string(speed) + ": ";
  if (passMs <= 0) return x.substr(0, x.size() - 2);
  if (!repeats && elapsedMs >= passMs) return x + "ended after " + clockText(passMs, tenths);
  const long inPass = repeats ? elapsedMs % passMs : elapsedMs;
  // What is left counts up to the next tenth or second, so that it reaches 0 only at the end.
  const long unit = tenths ? 100 : 1000;
  const long left = (passMs - inPass + unit - 1) / unit * unit;
  return x + clockText(inPass, tenths) + " of " + clockText(passMs, tenths) + ", " + clockText(left, tenths) + " left" +
         (repeats ? ", pass " + std::to_string(elapsedMs / passMs + 1) : "");
}

}  // namespace quintava
