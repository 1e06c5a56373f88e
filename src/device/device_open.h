#pragma once
// Every open of a serial device goes through here: opening one raises DTR and RTS, which resets
// many boards, so only the port the user chose is ever opened, and a test can check that.
#include <functional>
#include <string>

namespace quintava {

// open(2) with EINTR retried.
int openDevice(const std::string& path, int flags);

// Told of every device about to be opened through openDevice; for tests. When it returns false the
// open is refused (EACCES), so a test can prove a device is never opened without ever opening it.
// An empty function stops it.
void watchDeviceOpens(std::function<bool(const std::string& path)> watcher);

}  // namespace quintava
