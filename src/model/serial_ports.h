#pragma once
// The controller's serial ports as the user names them: COM1 .. COM4.
namespace quintava {

constexpr int kComPorts = 4;  // port indexes 0 .. kComPorts - 1

}  // namespace quintava
