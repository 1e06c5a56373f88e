#pragma once
// `quintava-cli ports`: COM1..COM4 as they are mapped here and the other serial devices present,
// found without opening any of them.
namespace quintava::cli {

int listPorts(bool json);

}  // namespace quintava::cli
