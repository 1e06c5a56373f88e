/*
 * Feeds made-up environments to the option reader through a lookup function, so the process's own
 * variables are never touched, and checks that each variable switches its own look and no other.
 */
#include "ui/screen_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quintava {
namespace {

ScreenOptions from(const std::map<std::string, std::string>& env) {
  // Like getenv, the lookup gives null for an absent name. The pointer it returns belongs to the
  // map, which must outlive the call.
  return screenOptionsFromEnvironment([&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(ScreenOptions, TheEnvironmentAsksForEachLookApart) {
  struct Case {
    std::map<std::string, std::string> env;
    bool monochrome, noMouse, ascii;
  };
  // The program's own variables differ from NO_COLOR in that "0" leaves them off; "1" turns them
  // on, and so does "yes" for ASCII.
  const Case cases[] = {
      {{}, false, false, false},
      // NO_COLOR: any value but the empty one, "0" included (no-color.org).
      {{{"NO_COLOR", "1"}}, true, false, false},
      {{{"NO_COLOR", "0"}}, true, false, false},
      {{{"NO_COLOR", ""}}, false, false, false},
      {{{"QUINTAVA_NO_MOUSE", "1"}}, false, true, false},
      {{{"QUINTAVA_NO_MOUSE", "0"}}, false, false, false},
      {{{"QUINTAVA_NO_MOUSE", ""}}, false, false, false},
      {{{"QUINTAVA_ASCII", "1"}}, false, false, true},
      {{{"QUINTAVA_ASCII", "0"}}, false, false, false},
      {{{"NO_COLOR", "x"}, {"QUINTAVA_NO_MOUSE", "1"}, {"QUINTAVA_ASCII", "yes"}}, true, true, true},
  };
  for (const auto& c : cases) {
    const auto o = from(c.env);
    std::string name;
    for (const auto& [k, v] : c.env) name += k + "=" + v + " ";
    EXPECT_EQ(o.monochrome, c.monochrome) << name;
    EXPECT_EQ(o.noMouse, c.noMouse) << name;
    EXPECT_EQ(o.ascii, c.ascii) << name;
  }
}

}  // namespace
}  // namespace quintava
