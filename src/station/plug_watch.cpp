/*
 * Checks whether each device path exists and reports the indexes that went from absent to present
 * since the last look.
 */
#include "station/plug_watch.h"

#include <sys/stat.h>

namespace quintava {
namespace {

bool there(const std::string& device) {
  struct stat st {};
  return ::stat(device.c_str(), &st) == 0;
}

}  // namespace

PlugWatch::PlugWatch(std::vector<std::string> devices) : devices_(std::move(devices)) {
  for (const std::string& d : devices_) present_.push_back(there(d));
}

std::vector<std::size_t> PlugWatch::plugged() {
  std::vector<std::size_t> appeared;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    const bool now = there(devices_[i]);
    if (now && !present_[i]) appeared.push_back(i);
    // Stored for absent devices too, so one seen missing is reported when it returns.
    present_[i] = now;
  }
  return appeared;
}

}  // namespace quintava
