#pragma once
// Which device each of COM1..COM4 means on this machine.
#include <string>
#include <vector>

#include "model/serial_ports.h"

namespace quintava {

// QUINTAVA_COMn when it is set and not empty, else /dev/ttyS(n-1). n is 1..4.
std::string comDevicePath(int comNumber);
// QUINTAVA_COMn is set: the user named the device of COMn.
bool comPortMapped(int comNumber);

// The highest n whose COMn device is present (a default device that is the console is not), not how
// many are: a /dev/ttyS* node counts only when the kernel reports a UART behind it, any other
// device when it is a character device a tty driver serves. Nothing is opened (that would raise
// DTR and RTS). 0 when none is.
int highestSerialPort();

// Serial devices that exist here (USB adapters, by-id names, ttyS ports with a UART), for hints;
// never the kernel's serial console.
std::vector<std::string> listSerialPorts();

// The serial consoles named on a kernel command line ("console=ttyS0,115200" gives /dev/ttyS0).
std::vector<std::string> consolesIn(const std::string& cmdline);

// The kernel's consoles on this machine: those of /proc/cmdline and /sys/class/tty/console/active.
// QUINTAVA_KERNEL_CMDLINE, when set, stands for the kernel command line and nothing else is read,
// so that a test can say console=ttyS0 without touching a console.
std::vector<std::string> kernelConsoles();
// The device is one of the kernel's consoles (the same device number, or the same name): those of
// kernelConsoles(), /dev/console, and the virtual consoles /dev/tty0../dev/tty63.
bool isKernelConsole(const std::string& path);
// COMn is not mapped and its default device is the kernel's console: it counts as missing and is
// never opened.
bool comIsDefaultConsole(int comNumber);

// True when the device at path is a serial port that is really there (the rule of highestSerialPort).
bool serialDevicePresent(const std::string& path);

}  // namespace quintava
