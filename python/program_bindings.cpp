// quintava.Program, quintava.Step and quintava.load: program files from Python, by the same rules
// as the full-screen program's Load and Save.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "cli/program_import.h"
#include "files/program_file_io.h"
#include "jobs/result_json.h"
#include "model/number_text.h"
#include "model/program_fingerprint.h"
#include "model/program_ranges.h"
#include "bindings.h"

namespace py = pybind11;

namespace quintava::python {
namespace {

// The fields are plain int, wider than the 16-bit values a StepProgram stores, so a number from
// Python that is too large reaches setSteps unchanged and can be refused there instead of wrapping
// silently.
struct Step {
  int outputs = 0;  // bit n is out n+1
  int delay = 1;    // seconds at normal speed
};

// The result is a copy: changing it, or a Step in it, leaves the program alone until the list is
// assigned back through setSteps. The loop stops at the smaller of programLength and kMaxSteps, so
// a length above the table size cannot read past the arrays.
std::vector<Step> stepsOf(const StepProgram& program) {
  std::vector<Step> steps;
  for (int i = 0; i < program.programLength && i < kMaxSteps; ++i)
    steps.push_back({program.stepOutputs[static_cast<std::size_t>(i)], program.stepDelays[static_cast<std::size_t>(i)]});
  return steps;
}

// The steps as given, each checked as a file's would be; the slots after them as a new program has them.
void setSteps(StepProgram& program, const std::vector<Step>& steps) {
  // This check must come first: the loops below index the fixed tables of made by the size of the
  // list.
  if (steps.empty() || steps.size() > static_cast<std::size_t>(kMaxSteps))
    throw py::value_error("a program has 1 to " + std::to_string(kMaxSteps) + " steps, not " + std::to_string(steps.size()));
  // Everything is built in a separate program and copied over only after the last check, so an
  // exception leaves the caller's program as it was.
  StepProgram made;
  initStepProgram(made);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The casts may wrap: 65537 becomes 1, which is a legal mask. The next loop therefore checks
    // the original ints before rangeProblems looks at the narrowed values.
    made.stepOutputs[i] = static_cast<std::uint16_t>(steps[i].outputs);
    made.stepDelays[i] = static_cast<std::int16_t>(steps[i].delay);
    made.delayText[i] = formatDelay(steps[i].delay);
  }
  made.programLength = static_cast<std::int16_t>(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].outputs < 0 || steps[i].outputs > 0xFFFF || steps[i].delay < -32768 || steps[i].delay > 32767)
      throw py::value_error("step " + std::to_string(i + 1) + ": a value a program file cannot hold");
  // By now the narrowed values equal the given ones, so the range rules judge what the caller
  // wrote. Only the first problem is reported.
  const auto problems = rangeProblems(made);
  if (!problems.empty()) throw py::value_error(rangeProblemText(problems.front()));
  made.programModified = true;
  program = made;
}

}  // namespace

// Both branches throw, and callers count on that: load would otherwise return a program that was
// not read. A positive code is an errno; from the tuple of code, text and path Python picks the
// matching OSError subclass, so ENOENT arrives as FileNotFoundError.
void raiseFileError(int code, const std::string& path) {
  if (code > 0) {
    PyErr_SetObject(PyExc_OSError, py::make_tuple(code, fileErrorText(code), path).ptr());
    throw py::error_already_set();
  }
  // This program's own codes: what the file holds, or what stands under its name.
  throw py::value_error(fileErrorText(code) + ": " + path);
}

// Step is registered before Program so that the signatures pybind11 generates for Program can show
// the Python name of Step.
void bindProgram(py::module_& m) {
  py::class_<Step>(m, "Step", "One step: the eight outputs as a mask (bit 0 is out 1) and the delay in seconds.")
      .def(py::init([](int outputs, int delay) { return Step{outputs, delay}; }), py::arg("outputs") = 0,
           py::arg("delay") = 1)
      .def_readwrite("outputs", &Step::outputs, "Bit n switches out n+1 on.")
      .def_readwrite("delay", &Step::delay, "Seconds the step is held, 1 to 99.")
      .def("__eq__", [](const Step& a, const Step& b) { return a.outputs == b.outputs && a.delay == b.delay; })
      .def("__repr__", [](const Step& s) {
        return "Step(outputs=" + std::to_string(s.outputs) + ", delay=" + std::to_string(s.delay) + ")";
      });

  py::class_<StepProgram>(m, "Program", "A step program of 1 to 50 steps, as a *.dat file holds it.")
      .def(py::init([](const std::optional<std::vector<Step>>& steps) {
             StepProgram program;
             initStepProgram(program);
             // None keeps the initial program, while an empty list goes on to setSteps and is
             // refused with ValueError.
             if (steps) setSteps(program, *steps);
             return program;
           }),
           py::arg("steps") = py::none(), "A new program (one step, no output, 1 s), or the steps given.")
      .def_property(
          "steps", [](const StepProgram& p) { return stepsOf(p); }, &setSteps,
          "The program's steps in order. Assign a new list to change them (each checked: outputs 0-255, delay 1-99).")
      .def_property_readonly(
          "length", [](const StepProgram& p) { return p.programLength; }, "How many steps the program has.")
      .def_property_readonly(
          "fingerprint", [](const StepProgram& p) { return fingerprintText(programFingerprint(p)); },
          "8 hex digits (CRC-32) of the 50 steps as a controller holds them after a download.")
      .def(
          "to_json",
          [](const StepProgram& p, const std::optional<DeviceSettings>& settings) {
            return jobs::programJson(p, settings).dump();
          },
          py::arg("settings") = py::none(),
          "The JSON that `quintava-cli show --json` prints for the program (without its line end).")
      .def_static(
          "from_json",
          [](const std::string& text) {
            auto made = cli::programFromJson(text);
            if (const auto* refused = std::get_if<std::string>(&made)) throw py::value_error(*refused);
            // Of the NamedProgram only the program is handed to Python; whatever else it carries
            // is dropped.
            return std::get<NamedProgram>(made).program;
          },
          py::arg("text"), "A program from that JSON, every value checked as import checks it.")
      .def(
          "save",
          [](StepProgram& p, const std::string& path) {
            const auto saved = saveProgramTo(path, p);
            if (!saved) raiseFileError(saved.error(), path);
          },
          py::arg("path"), "Writes the program file; an earlier file stays as it was when the save fails.")
      // The same steps and length: what a controller would be given (a file may space a delay otherwise).
      .def("__eq__",
           [](const StepProgram& a, const StepProgram& b) {
             // Every slot takes part, also those past programLength, so two programs that play the
             // same steps but differ in an unused slot are unequal. delayText and programModified
             // are not compared.
             return a.stepOutputs == b.stepOutputs && a.stepDelays == b.stepDelays && a.programLength == b.programLength;
           })
      .def("__repr__", [](const StepProgram& p) {
        return "<quintava.Program of " + counted(static_cast<std::size_t>(p.programLength), "step", "steps") +
               ", fingerprint " +
               fingerprintText(programFingerprint(p)) + ">";
      });

  m.def(
      "load",
      [](const std::string& path) {
        StepProgram program;
        initStepProgram(program);
        const auto loaded = loadProgramFrom(path, program);
        if (!loaded) raiseFileError(loaded.error(), path);
        return program;
      },
      py::arg("path"), "Reads a program file (*.dat). Raises OSError when it cannot be read, ValueError when it is no program file.");
}

}  // namespace quintava::python
