#pragma once
// The parts of the Python module, each binding one area of the core.
#include <pybind11/pybind11.h>

#include <string>

namespace quintava::python {

void bindProgram(pybind11::module_& m);
void bindSettings(pybind11::module_& m);
void bindDevice(pybind11::module_& m);

// A file's error as Python's: OSError with errno and path where the system gave one, else ValueError.
[[noreturn]] void raiseFileError(int code, const std::string& path);

}  // namespace quintava::python
