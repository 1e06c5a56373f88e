// quintava.Settings: the controller's five run settings by the command line's words.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "bindings.h"
#include "files/settings_file.h"
#include "model/settings_words.h"

namespace py = pybind11;

namespace quintava::python {
namespace {

// Returns a reference into the table behind settingWords(), not a copy, so that table has to
// outlive the use. An unknown name ends in AttributeError, also when it comes as a keyword of the
// Settings constructor.
const SettingWords& wordsOf(const std::string& name) {
  for (const SettingWords& w : settingWords())
    if (name == w.option) return w;
  throw py::attribute_error("no setting " + name);
}

void setWord(DeviceSettings& s, const SettingWords& w, const std::string& word) {
  if (!setSettingByWord(s, w, word))
    throw py::value_error(std::string(w.what) + ": " + word + " (" + w.off + " or " + w.on + ")");
}

}  // namespace

// The class text and the properties are both generated from settingWords(), so a new row there
// appears in Python by itself. The constructor's help text is written out by hand and has to be
// kept in step with the table.
void bindSettings(py::module_& m) {
  std::string doc = "The five run settings, each by its word:";
  for (const SettingWords& w : settingWords()) doc += std::string(" ") + w.option + " (" + w.off + "|" + w.on + ")";
  py::class_<DeviceSettings> settings(m, "Settings", doc.c_str());
  settings.def(py::init([](const py::kwargs& given) {
                 DeviceSettings s;
                 // Values pass through Python's str(), so any object is accepted as far as its
                 // text is one of the two words. Settings not named keep what DeviceSettings
                 // starts with.
                 for (const auto& [key, value] : given) setWord(s, wordsOf(py::str(key)), py::str(value));
                 return s;
               }),
               "Settings(clock='internal', start='power', run='repeat', speed='normal', end='last'): "
               "any left out keep these defaults.");
  for (const SettingWords& w : settingWords()) {
    // The accessors run long after this loop has ended, so they capture a pointer to the table row
    // by value rather than the loop's reference.
    const SettingWords* words = &w;
    settings.def_property(
        w.option, [words](const DeviceSettings& s) { return settingWord(s, *words); },
        [words](DeviceSettings& s, const std::string& word) { setWord(s, *words, word); },
        (std::string("The ") + w.what + ": \"" + w.off + "\" or \"" + w.on + "\".").c_str());
  }
  settings
      .def_static(
          "load",
          [](const std::string& path) {
            std::string problem;
            auto read = readSettingsFileStrictly(path, problem);
            if (!read) {
              // Two kinds of failure are told apart: a filled problem describes bad contents and
              // becomes ValueError, while an empty one leaves the error code to raiseFileError,
              // which does not return.
              if (!problem.empty()) throw py::value_error(path + ": " + problem);
              raiseFileError(read.error(), path);
            }
            return *read;
          },
          py::arg("path"), "Reads a settings file (quintava.stp): five bytes, each 0 or 1.")
      .def(
          "save",
          [](const DeviceSettings& s, const std::string& path) {
            const auto written = writeSettingsFile(path, s);
            if (!written) raiseFileError(written.error(), path);
          },
          py::arg("path"), "Writes the settings file.")
      .def("__eq__", [](const DeviceSettings& a, const DeviceSettings& b) { return settingsByteOf(a) == settingsByteOf(b); })
      .def("__repr__", [](const DeviceSettings& s) {
        std::string text = "Settings(";
        for (const SettingWords& w : settingWords())
          text += std::string(w.option == settingWords()[0].option ? "" : ", ") + w.option + "='" + settingWord(s, w) + "'";
        return text + ")";
      });
}

}  // namespace quintava::python
