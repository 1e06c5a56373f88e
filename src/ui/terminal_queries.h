#pragma once
// Questions to the terminal that many terminals leave unanswered (the answerback message, a palette
// colour), asked so that no answer costs no wait: each is followed by the primary device attributes
// request, which every terminal in use answers at once and in order. What comes before that reply is
// the answer; the reply alone means there is none. The framework's own way waited 150 ms of silence
// for each.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quintava {

inline constexpr std::string_view kAttributesRequest = "\033[c";
// The secondary attributes request, which the framework asks right after the answerback: asked in
// the same round trip, its reply comes before the fence's.
inline constexpr std::string_view kSecondaryAttributesRequest = "\033[>c";
// A terminal that has not answered the attributes request by then answers nothing: the framework
// gives its own secondary attributes request the same.
inline constexpr std::chrono::milliseconds kQueryPatience{600};

// Where the attributes reply (ESC [ ? digits and semicolons c) that `received` ends with starts, or
// nullopt when `received` does not end with a complete one.
std::optional<std::size_t> attributesReplyStart(std::string_view received);

// Writes `question` and the attributes request to `out` in one write, then reads `in` byte by byte
// until the attributes reply has come (so that a key typed just after it stays unread) and returns
// what came before it. Nullopt when the reply does not come within `patience` or a descriptor fails.
std::optional<std::string> askFenced(int in, int out, std::string_view question,
                                     std::chrono::milliseconds patience = kQueryPatience);
// askFenced's halves, for a question asked now and answered later: the question and the attributes
// request written in one write (false when that fails or does not finish by `deadline`); what came
// before the attributes reply, nullopt when it has not come by `deadline` or a descriptor fails.
bool sendFenced(int out, std::string_view question, std::chrono::steady_clock::time_point deadline);
std::optional<std::string> readFenced(int in, std::chrono::steady_clock::time_point deadline);

// Whether the terminal has left and right margins (DECLRMM, with DECSLRM and the column insert and
// delete that keep to them): the mode's report request, asked with the secondary attributes.
inline constexpr std::string_view kLeftRightMarginsRequest = "\033[?69$p";
// `answer` without the mode report for left and right margins (ESC [ ? 69 ; state $ y) in it, and
// whether it says the terminal has them (the mode set, reset or for ever set).
std::pair<std::string, bool> takeLeftRightMarginsReport(std::string_view answer);
// What the terminal said of left and right margins at start: false until it said it has them.
bool& terminalHasLeftRightMargins();

// `answer` (what came before the fence's reply) split into what came before a secondary attributes
// reply that it ends with (ESC [ > digits and semicolons c) and that reply, "" when it has none.
std::pair<std::string, std::string> splitSecondaryReply(std::string_view answer);
// A secondary attributes reply as the framework takes it: ESC [ > with its three numbers and c, ""
// when `reply` does not have three.
std::string secondaryAttributesOf(std::string_view reply);
// The reply (as secondaryAttributesOf gives it) is GNU screen's own: its terminal type is 83 ('S').
bool isGnuScreensReply(std::string_view attributes);

// The question for palette entry `index` (OSC 4), as the framework asks it for its colour count.
std::string paletteRequest(unsigned index);
// `answer` without the OSC 4 reply for palette entry `index`, wherever it stands, and the colour it
// gives ("rgb:0000/0000/0000"; "" when it has none).
std::pair<std::string, std::string> takePaletteReply(std::string_view answer, unsigned index);

}  // namespace quintava
