#pragma once
// Which ports had an adapter plugged in since the last look: a device (or its /dev/serial link)
// that was not there and is now. A station that starts on "plug" starts those ports.
#include <cstddef>
#include <string>
#include <vector>

namespace quintava {

class PlugWatch {
 public:
  // The devices are looked at now: those already there count as seen, not as plugged in.
  explicit PlugWatch(std::vector<std::string> devices);
  // The ports (indexes of the devices) that appeared since the last call.
  std::vector<std::size_t> plugged();

 private:
  std::vector<std::string> devices_;
  std::vector<bool> present_;
};

}  // namespace quintava
