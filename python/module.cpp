// The Python module quintava: program files, run settings and controllers from Python.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "model/version.h"

PYBIND11_MODULE(quintava, m) {
  m.doc() = "Program an eight-output step controller: program files, run settings, and writing, verifying "
            "and reading controllers on serial ports, as quintava-cli does.";
  m.attr("__version__") = quintava::kVersion;
  quintava::python::bindProgram(m);
  quintava::python::bindSettings(m);
  quintava::python::bindDevice(m);
}
