/*
 * Sends questions to a terminal with the attributes request behind them as a fence, and takes the
 * answers apart. askFenced runs sendFenced and then readFenced under one deadline; a caller that
 * wants to do other work in between calls the halves itself, in that order. The text that
 * readFenced returns may hold several replies run together, and the take and split functions each
 * cut one out and hand back the rest for the next. Apart from the flag for left and right margins,
 * nothing is kept between calls.
 */
#include "ui/terminal_queries.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "model/deadline.h"

namespace quintava {

std::optional<std::size_t> attributesReplyStart(std::string_view received) {
  if (received.empty() || received.back() != 'c') return std::nullopt;
  std::size_t i = received.size() - 1;
  while (i > 0 && (received[i - 1] == ';' || (received[i - 1] >= '0' && received[i - 1] <= '9'))) --i;
  // For x ESC [ ? 1 ; 2 c the walk back from the c stops at index 4, just after the question mark,
  // so the reply starts at 1. The test for i below 3 keeps i - 3 from wrapping round.
  if (i < 3 || received.compare(i - 3, 3, "\033[?") != 0) return std::nullopt;
  return i - 3;
}

namespace {

bool writeAll(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full non-blocking descriptor is waited for here instead of being tried in a tight loop.
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, millisecondsUntil(deadline)) <= 0) return false;
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> askFenced(int in, int out, std::string_view question,
                                     std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  if (!sendFenced(out, question, deadline)) return std::nullopt;
  return readFenced(in, deadline);
}

bool sendFenced(int out, std::string_view question, std::chrono::steady_clock::time_point deadline) {
  std::fflush(stdout);  // whatever the framework has written through stdio goes first
  std::string asked(question);
  asked += kAttributesRequest;
  return writeAll(out, asked, deadline);
}

std::optional<std::string> readFenced(int in, std::chrono::steady_clock::time_point deadline) {
  std::string received;
  for (;;) {
    pollfd p{in, POLLIN, 0};
    const int ready = ::poll(&p, 1, millisecondsUntil(deadline));
    // Bytes that came before the deadline are dropped with the nullopt, so a partial answer is
    // never taken for a whole one.
    if (ready == 0) return std::nullopt;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    char byte = 0;
    const ssize_t n = ::read(in, &byte, 1);
    if (n == 1) {
      received += byte;
      // A secondary attributes reply also ends in c, but its ESC [ > does not match, so it stays
      // in the answer and reading goes on.
      if (const auto start = attributesReplyStart(received)) return received.substr(0, *start);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      return std::nullopt;
    }
  }
}

std::pair<std::string, bool> takeLeftRightMarginsReport(std::string_view answer) {
  constexpr std::string_view kReport = "\033[?69;";
  const std::size_t at = answer.find(kReport);
  if (at == std::string_view::npos) return {std::string(answer), false};
  const std::size_t state = at + kReport.size();
  std::size_t end = state;
  while (end < answer.size() && answer[end] >= '0' && answer[end] <= '9') ++end;
  // The report is cut out only when complete, with at least one digit and the closing $y; state 0
  // or 4 is cut out too, but gives false.
  if (end == state || answer.compare(end, 2, "$y") != 0) return {std::string(answer), false};
  const std::string_view digits = answer.substr(state, end - state);
  const bool has = digits == "1" || digits == "2" || digits == "3";
  return {std::string(answer.substr(0, at)).append(answer.substr(end + 2)), has};
}

bool& terminalHasLeftRightMargins() {
  static bool has = false;
  return has;
}

std::pair<std::string, std::string> splitSecondaryReply(std::string_view answer) {
  // Only a reply at the very end is split off, so a margins report that follows it has to be taken
  // out first.
  if (answer.empty() || answer.back() != 'c') return {std::string(answer), ""};
  std::size_t i = answer.size() - 1;
  while (i > 0 && (answer[i - 1] == ';' || (answer[i - 1] >= '0' && answer[i - 1] <= '9'))) --i;
  if (i < 3 || answer.compare(i - 3, 3, "\033[>") != 0) return {std::string(answer), ""};
  return {std::string(answer.substr(0, i - 3)), std::string(answer.substr(i - 3))};
}

std::string secondaryAttributesOf(std::string_view reply) {
  const std::string text(reply);
  int a = 0, b = 0, c = 0;
  if (std::sscanf(text.c_str(), "\033[>%10d;%10d;%10dc", &a, &b, &c) != 3) return "";
  return "\033[>" + std::to_string(a) + ";" + std::to_string(b) + ";" + std::to_string(c) + "c";
}

bool isGnuScreensReply(std::string_view attributes) {
  // The semicolon belongs to the prefix, so a type such as 830 does not match.
  constexpr std::string_view kScreen = "\033[>83;";
  return attributes.substr(0, kScreen.size()) == kScreen;
}

std::string paletteRequest(unsigned index) { return "\033]4;" + std::to_string(index) + ";?\a"; }

std::pair<std::string, std::string> takePaletteReply(std::string_view answer, unsigned index) {
  // The semicolon after the index keeps entry 1 from matching a reply for entry 10.
  const std::string head = "\033]4;" + std::to_string(index) + ";";
  const auto at = answer.find(head);
  if (at == std::string_view::npos) return {std::string(answer), ""};
  const auto colour = at + head.size();
  const auto end = answer.find_first_of("\a\033", colour);
  if (end == std::string_view::npos) return {std::string(answer), ""};
  // Ended by BEL or by the string terminator ESC backslash.
  const std::size_t after = answer[end] == '\a' ? end + 1 : answer.compare(end, 2, "\033\\") == 0 ? end + 2 : end;
  return {std::string(answer.substr(0, at)).append(answer.substr(after)),
          std::string(answer.substr(colour, end - colour))};
}

}  // namespace quintava
