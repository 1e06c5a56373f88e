#pragma once
// `quintava-cli ports`: COM1..COM4 as they are mapped here, the USB adapters by where they are
// plugged in and by serial number, and the other serial devices present, found without opening any.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "device/stable_port_names.h"

namespace quintava::cli {

int listPorts(bool json);

// What `ports --json` prints, an object a line: COM1..COM4, each adapter, then the others.
std::vector<nlohmann::json> portObjects();

// The adapters of `links`, a line each with its path: and usb: names; those that one serial
// number names are grouped under a line that says so.
std::vector<std::string> adapterLines(const SerialLinks& links);
// The same as one JSON object an adapter.
std::vector<nlohmann::json> adapterObjects(const SerialLinks& links);

}  // namespace quintava::cli
