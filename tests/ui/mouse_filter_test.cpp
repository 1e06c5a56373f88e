#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/application.h"

using namespace quintava;
using finalcut::FKey;

TEST(MouseFilter, DropsMiddleAndRightButtonReportsAndKeepsTheRest) {
  struct Case { FKey kind; std::string report; bool dropped; };
  const std::string x11Left = std::string("\033[M") + char(32 + 0) + "!!";
  const std::string x11Right = std::string("\033[M") + char(32 + 2) + "!!";
  const std::string x11Release = std::string("\033[M") + char(32 + 3) + "!!";
  const Case cases[] = {
      {FKey::Extended_mouse, "\033[<0;10;5M", false},   // left press
      {FKey::Extended_mouse, "\033[<0;10;5m", false},   // left release
      {FKey::Extended_mouse, "\033[<1;10;5M", true},    // middle press
      {FKey::Extended_mouse, "\033[<2;10;5M", true},    // right press
      {FKey::Extended_mouse, "\033[<2;10;5m", true},    // right release
      {FKey::Extended_mouse, "\033[<34;10;5M", true},   // right-button drag
      {FKey::Extended_mouse, "\033[<64;10;5M", false},  // wheel up
      {FKey::Extended_mouse, "\033[<6;10;5M", true},    // right with Shift
      {FKey::X11mouse, x11Left, false},
      {FKey::X11mouse, x11Right, true},
      {FKey::X11mouse, x11Release, false},
      {FKey::Urxvt_mouse, "\033[34;10;5M", true},       // urxvt: 32 + right
      {FKey::Urxvt_mouse, "\033[32;10;5M", false},      // urxvt: 32 + left
      {FKey::Extended_mouse, "\033[<2;10", false},      // incomplete: left alone
      {FKey::Extended_mouse, "\033[<2;99999999999;5M", true},  // a column past any screen's
      {FKey::Urxvt_mouse, "\033[34;10;88888888888M", true},
  };
  for (const auto& c : cases) {
    char buffer[64] = {};
    const std::string rest = "abc";  // what the terminal sent after the report
    std::memcpy(buffer, (c.report + rest).data(), c.report.size() + rest.size());
    EXPECT_EQ(dropNonLeftButtonReport(buffer, sizeof buffer, c.kind), c.dropped) << c.report.substr(1);
    EXPECT_EQ(std::string(buffer), c.dropped ? rest : c.report + rest) << c.report.substr(1);
  }
}
