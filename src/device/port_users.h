#pragma once
// Who else uses a serial device, found in /proc without opening anything: the terminal this program
// runs in, the process that holds the device's lock, and other processes that have it open.
#include <string>
#include <vector>

namespace quintava {

// The device is this program's own terminal: /dev/tty, the terminal of its input or output, or its
// controlling terminal (also when all three are redirected elsewhere).
bool isOwnTerminal(const std::string& path);

// Who holds the device, as "name (pid N)", or empty when that cannot be found.
std::string deviceHolder(const std::string& path);
// Every other process that has the host's end of the device open, as "name (pid N)". A process that
// holds the other end of a pseudo-terminal (the simulated controller) is the peer, not another user.
std::vector<std::string> otherOpeners(const std::string& path);

}  // namespace quintava
