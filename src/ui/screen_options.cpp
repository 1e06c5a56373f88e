/*
 * Turns three environment variables into flags; a null from lookUp leaves its flag off.
 */
#include "ui/screen_options.h"

#include <string>

namespace quintava {

namespace {

bool nonEmpty(const char* value) { return value && *value; }
bool switchedOn(const char* value) { return nonEmpty(value) && std::string(value) != "0"; }

}  // namespace

ScreenOptions screenOptionsFromEnvironment(const std::function<const char*(const char*)>& lookUp) {
  ScreenOptions options;
  // Unlike the two below, "0" counts as set here: NO_COLOR=0 still gives monochrome.
  options.monochrome = nonEmpty(lookUp("NO_COLOR"));
  options.noMouse = switchedOn(lookUp("QUINTAVA_NO_MOUSE"));
  options.ascii = switchedOn(lookUp("QUINTAVA_ASCII"));
  return options;
}

}  // namespace quintava
