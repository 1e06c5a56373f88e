// quintava.write, verify, read, send_settings and write_many: the command line's jobs from Python,
// with the same results, words and statuses. The interpreter's lock is let go for every exchange,
// so Python threads and a tray's ports run at once.
#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "bindings.h"
#include "cli/exit_status.h"
#include "cli/port_list.h"
#include "device/line_cancel.h"
#include "files/program_file.h"
#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include "jobs/named_port.h"
#include "jobs/run_log.h"
#include "jobs/port_target.h"
#include "jobs/progress.h"
#include "jobs/stop_request.h"
#include "model/program_fingerprint.h"
#include "model/program_ranges.h"
#include "model/number_text.h"

namespace py = pybind11;

namespace quintava::python {
namespace {

using ProgressCallback = std::function<void(const std::string&, int, int, const std::string&)>;

// Holds plain copies of everything Python may ask for, so a Result stays usable after the job, its
// threads and the log are gone. Success is derived from the status alone: ok() and Python's truth
// test both mean status 0.
struct PortResult {
  std::string port, device, byId, byPath;
  std::string command;
  std::string outcome;
  int status = 0;
  std::string message;
  std::vector<jobs::Mismatch> mismatches;
  int attempts = 1;
  double seconds = 0;
  std::string fingerprint;
  // Set only by resultOf, for a read that succeeded and whose bytes parsed; otherwise it is empty
  // and Python sees None.
  std::optional<StepProgram> program;  // read: what the controller gave back
  bool ok() const { return status == 0; }
};

// Flattens the job layer's result into words and numbers. The exit status comes from the outcome
// together with the signal, through the same function that fills the run log's status, so a Result
// and its log line agree.
PortResult resultOf(const jobs::JobResult& r) {
  PortResult out;
  out.port = r.port.name;
  out.device = r.port.device;
  out.byId = r.port.byId;
  out.byPath = r.port.byPath;
  out.command = jobs::actionName(r.action);
  out.outcome = jobs::outcomeWord(r.outcome);
  out.status = cli::exitStatusOf(r.outcome, r.signal);
  out.message = r.message;
  out.mismatches = r.mismatches;
  out.seconds = r.seconds;
  out.attempts = r.attempt;
  out.fingerprint = r.fingerprint;
  // A read hands its program back as program-file bytes, so they go through the ordinary file
  // parser here. If they do not parse, the Result still goes out, just without a program.
  if (r.action == jobs::Action::Read && r.ok())
    if (const auto content = parseProgramFile(r.programBytes)) {
      StepProgram program;
      // The parsed content is applied onto an existing program, so that program is initialised
      // first.
      initStepProgram(program);
      applyLoadedProgram(program, *content);
      out.program = program;
    }
  return out;
}

// Turns a port name the job layer refuses into a Python ValueError carrying its message. runJobs
// calls it before any thread starts, so one bad name in a tray stops the whole call with no job
// begun.
jobs::PortTarget portNamed(const std::string& text, const SerialLinks& links) {
  auto port = jobs::portNamed(text, links);
  if (const auto* problem = std::get_if<jobs::PortProblem>(&port)) throw py::value_error(problem->message);
  return std::get<jobs::PortTarget>(port);
}

// Where the run's lines go, with what they share, and each port's unit.
struct RunRecord {
  // Empty when the caller gave no log path; the workers test it to decide whether to write attempt
  // lines at all.
  std::optional<jobs::RunLog> log;
  jobs::RunLogRun run;
  // Either empty or exactly one entry a port, in port order; recordFor enforces this, and the
  // workers index it by port number.
  std::vector<std::string> units;
};

// Checks the unit names against the ports and opens the log before any job runs, so a mistake here
// costs no exchange. No units at all is accepted with a log; the lines then carry no unit name.
RunRecord recordFor(const jobs::Job& job, const std::optional<std::string>& logPath, const std::vector<std::string>& units,
                    std::size_t ports, const std::string& program) {
  RunRecord record;
  if (!logPath) {
    // Without a log the unit name would go nowhere, so it is refused rather than dropped silently.
    if (!units.empty()) throw py::value_error("unit goes into the run log: give log=PATH too");
    return record;
  }
  // Units are matched to ports by position, so the counts must agree: 2 units for 3 ports is a
  // ValueError, 3 for 3 passes.
  if (!units.empty() && units.size() != ports)
    throw py::value_error(counted(units.size(), "unit", "units") + " for " + counted(ports, "port", "ports") +
                          ": one a port");
  auto opened = jobs::RunLog::open(*logPath);
  // raiseFileError does not return, so the lines below are reached only with an open log.
  if (!opened) raiseFileError(opened.error(), *logPath);
  record.log.emplace(std::move(*opened));
  record.units = units;
  record.run = jobs::runLogRunOf(job, "python3-quintava", program, "");
  return record;
}

// The program as the command line takes it for sending: every value the controller can hold.
void checkSendable(const StepProgram& program) {
  // Only the first problem found is reported, even if several steps are out of range.
  const auto problems = rangeProblems(program);
  if (!problems.empty()) throw py::value_error(rangeProblemText(problems.front()));
}

// Runs the job on every port, a thread each, without the interpreter's lock. Progress goes to the
// callback from this thread, with the lock. Ctrl-C follows the tray's rules: the first lets the
// exchanges in progress finish, another stops them at once; either way KeyboardInterrupt follows.
std::vector<PortResult> runJobs(jobs::Job job, const std::vector<std::string>& portNames, const ProgressCallback& onProgress,
                                const std::optional<std::string>& logPath = std::nullopt,
                                const std::vector<std::string>& units = {}, const std::string& program = "") {
  std::vector<jobs::PortTarget> ports;
  // Read once for the whole tray, so every name is resolved against the same set of links.
  const SerialLinks links = readSerialLinks(serialLinksDir());
  for (const std::string& name : portNames) ports.push_back(portNamed(name, links));
  const RunRecord record = recordFor(job, logPath, units, ports.size(), program);
  // The cancel, the stop request, the progress and the results all live on this stack frame and
  // the workers refer to them directly. The threads must therefore be joined before this function
  // is left.
  LineCancel cancel;
  jobs::StopRequest stop;
  stop.cancel = &cancel;
  // Every worker's copy of the job carries this same pointer, which is how one Ctrl-C reaches all
  // ports.
  job.stop = &stop;
  std::vector<std::unique_ptr<jobs::Progress>> progress;
  for (std::size_t i = 0; i < ports.size(); ++i) progress.push_back(std::make_unique<jobs::Progress>());
  // Sized before the threads start and never resized after. Each worker writes only its own index,
  // and this thread reads the entries after the join, so no mutex is needed.
  std::vector<jobs::JobResult> results(ports.size());
  std::vector<int> unwritten(ports.size(), 0);  // a port's log line that could not be written: why
  // Counts finished workers and is what ends the polling loop. With an empty list of ports the
  // loop does not run and the call returns an empty list.
  std::atomic<std::size_t> done{0};
  std::vector<std::thread> workers;
  {
    // Covers only the starting of the threads; the lock is taken back at the end of this block,
    // because the polling below calls into Python.
    py::gil_scoped_release unlocked;
    for (std::size_t i = 0; i < ports.size(); ++i)
      workers.emplace_back([&, i] {
        // A copy for each thread, since the trace tag and the attemptEnded hook differ from port
        // to port.
        jobs::Job own = job;
        // With a single port there is nothing to tell apart, so its trace stays untagged.
        if (ports.size() > 1) own.trace = job.trace.tagged(ports[i].name);
        // Each attempt's line as the attempt ends, so that a process killed mid-tray keeps them.
        if (record.log)
          own.attemptEnded = [&, i](const jobs::PortTarget& target, const jobs::AttemptRecord& attempt) {
            jobs::RunLogPort line;
            // False for every port when a log was given without units; the line's unit then keeps
            // its default.
            if (i < record.units.size()) line.unit = record.units[i];
            line.byId = target.byId;
            line.byPath = target.byPath;
            line.status = cli::exitStatusOf(attempt.outcome, attempt.signal);
            // This runs on a worker thread without the interpreter's lock, so no Python error can
            // be raised here. The code is kept for the calling thread instead; a later attempt
            // that is logged well does not clear it.
            if (const auto written = record.log->append(jobs::runLogLine(record.run, line, target, attempt)); !written)
              unwritten[i] = written.error();
          };
        // The result is stored before the count goes up, so a port counted as done has its result
        // in place.
        results[i] = jobs::runJob(own, ports[i], *progress[i]);
        ++done;
      });
  }
  // No percentage equals -1, so the first poll reports each port even at 0.
  std::vector<int> shown(ports.size(), -1);
  bool interrupted = false;
  std::optional<py::error_already_set> callbackError;
  while (done.load() < ports.size()) {
    {
      // Sleeping without the lock lets other Python threads run. The 20 ms also bounds how often
      // progress is looked at, so percentages passed between two polls are not reported.
      py::gil_scoped_release unlocked;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Python only notes a signal when it arrives; its handler runs when asked for here, with the
    // lock held. A non-zero result means the handler raised, as the default one does for Ctrl-C.
    if (PyErr_CheckSignals() != 0) {
      PyErr_Clear();
      interrupted = true;
      // The loop goes on after this: the workers see the request and finish by themselves, and a
      // further Ctrl-C comes through here again as the second one.
      stop.take(SIGINT);
    }
    // Once a callback has failed, later passes skip the callbacks but keep polling for signals and
    // waiting for the workers.
    if (onProgress && !callbackError)
      for (std::size_t i = 0; i < ports.size(); ++i) {
        const int percent = jobs::wholePercent(*progress[i]);
        if (percent == shown[i]) continue;
        shown[i] = percent;
        // An exception must not leave this loop: destroying threads that are still joinable would
        // end the whole process. It is caught here and raised again after the join.
        try {
          onProgress(ports[i].name, percent, 100, jobs::phaseName(progress[i]->phase));
        } catch (py::error_already_set& e) {
          if (e.matches(PyExc_KeyboardInterrupt)) {
            // Ctrl-C came while the callback ran: the tray's rules, as anywhere else.
            interrupted = true;
          } else {
            // The callback failed: the tray is stopped as by Ctrl-C, and its error raised after.
            callbackError = std::move(e);
          }
          stop.take(SIGINT);
        }
      }
  }
  {
    // The workers have all counted themselves done, so these joins are short. After them nothing
    // else touches the shared vectors.
    py::gil_scoped_release unlocked;
    for (std::thread& w : workers) w.join();
  }
  // A log that could not be written comes first, ahead of a callback's error or an interrupt, and
  // replaces the Results. A code is set only where a log was open, so its path is there to name.
  for (int code : unwritten)
    if (code != 0) raiseFileError(code, record.log->path());
  if (callbackError) throw std::move(*callbackError);
  // Inside the comma expression the Python error is set first, because error_already_set picks up
  // whatever error is current when it is constructed.
  if (interrupted) throw py::error_already_set((PyErr_SetNone(PyExc_KeyboardInterrupt), py::error_already_set()));
  std::vector<PortResult> out;
  // Follows the order of the ports as given, not the order in which they finished.
  for (const auto& r : results) out.push_back(resultOf(r));
  return out;
}

// Shared by write and write_many, so both refuse the same input before any port is looked up.
// Settings left out become a default DeviceSettings, which is still part of the job.
jobs::Job writeJob(const StepProgram& program, const std::optional<DeviceSettings>& settings, bool verify, int retries) {
  // Counts the extra tries, not all of them: 0 means a single attempt, 2 means at most three.
  if (retries < 0) throw py::value_error("retries: 0 or more");
  checkSendable(program);
  jobs::Job job;
  job.action = jobs::Action::Write;
  job.program = program;
  job.settings = settings.value_or(DeviceSettings{});
  job.verify = verify;
  job.retries = retries;
  return job;
}

}  // namespace

void bindDevice(py::module_& m) {
  // Mismatch and Result are registered ahead of the functions that return them, so pybind11 can
  // show their Python names in the generated signatures.
  py::class_<jobs::Mismatch>(m, "Mismatch", "A step the controller holds otherwise than it was sent (steps from 1).")
      .def_readonly("step", &jobs::Mismatch::step)
      .def_readonly("sent_outputs", &jobs::Mismatch::sentOutputs)
      .def_readonly("sent_delay", &jobs::Mismatch::sentDelay)
      .def_readonly("held_outputs", &jobs::Mismatch::heldOutputs)
      .def_readonly("held_delay", &jobs::Mismatch::heldDelay)
      .def("__repr__", [](const jobs::Mismatch& x) {
        return "Mismatch(step=" + std::to_string(x.step) + ", sent=(" + std::to_string(x.sentOutputs) + ", " +
               std::to_string(x.sentDelay) + "), held=(" + std::to_string(x.heldOutputs) + ", " +
               std::to_string(x.heldDelay) + "))";
      });

  py::class_<PortResult>(m, "Result", "What came of a job on one port, as quintava-cli reports it.")
      .def_readonly("port", &PortResult::port, "The port as given: COM1 or a device path.")
      .def_readonly("device", &PortResult::device, "The device that was opened.")
      .def_readonly("by_id", &PortResult::byId, "Its /dev/serial/by-id link, or an empty text.")
      .def_readonly("by_path", &PortResult::byPath, "Its /dev/serial/by-path link, or an empty text.")
      .def_readonly("command", &PortResult::command, "write, verify, read or settings.")
      .def_readonly("outcome", &PortResult::outcome, "The word for scripts: ok, no-reply, checksum, differs, ...")
      .def_readonly("status", &PortResult::status, "quintava-cli's exit status for it (0 when all went well).")
      .def_readonly("message", &PortResult::message, "The line a person reads.")
      .def_readonly("mismatches", &PortResult::mismatches, "The steps that differ, after a verify.")
      .def_readonly("attempts", &PortResult::attempts, "How many attempts it took.")
      .def_readonly("seconds", &PortResult::seconds)
      .def_readonly("fingerprint", &PortResult::fingerprint, "Of what the controller holds, once it was read.")
      .def_readonly("program", &PortResult::program, "read: the program the controller gave back, else None.")
      .def_property_readonly("ok", &PortResult::ok)
      .def("__bool__", &PortResult::ok)
      .def("__repr__", [](const PortResult& r) {
        return "<quintava.Result " + r.port + " " + r.outcome + " (" + std::to_string(r.status) + "): " + r.message + ">";
      });

  m.def(
      "write",
      [](const std::string& port, const StepProgram& program, const std::optional<DeviceSettings>& settings, bool verify,
         int retries, const std::optional<std::string>& log, const std::optional<std::string>& unit,
         const ProgressCallback& onProgress) {
        // One port takes zero or one unit, which always meets recordFor's one-a-port rule.
        std::vector<std::string> units;
        if (unit) units.push_back(*unit);
        // One port in gives exactly one result or an exception, so front() has an element to take.
        // The other single-port functions rely on the same.
        return runJobs(writeJob(program, settings, verify, retries), {port}, onProgress, log, units).front();
      },
      py::arg("port"), py::arg("program"), py::arg("settings") = py::none(), py::arg("verify") = true,
      py::arg("retries") = 0, py::arg("log") = py::none(), py::arg("unit") = py::none(),
      py::arg("on_progress") = py::none(),
      "Writes the settings and the program to the controller on `port` (COM1..COM4, a device path,\n"
      "usb:SERIAL or path:POSITION) and, with verify, reads it back and compares. A communication failure\n"
      "(no reply, a wrong one, a sum that differs, the device gone) is tried again up to `retries` more\n"
      "times; an EEPROM failure or a difference never. With `log`, a JSON line for each attempt is\n"
      "appended to that run log, naming `unit`. Returns a Result; a port that cannot be opened is a\n"
      "Result too. on_progress(port, done, total, phase) is called as it goes. ValueError for a\n"
      "program the controller cannot hold, naming the step and field.");
  m.def(
      "write_many",
      [](const std::vector<std::string>& ports, const StepProgram& program, const std::optional<DeviceSettings>& settings,
         bool verify, int retries, const std::optional<std::string>& log, const std::vector<std::string>& units,
         const ProgressCallback& onProgress) {
        return runJobs(writeJob(program, settings, verify, retries), ports, onProgress, log, units);
      },
      py::arg("ports"), py::arg("program"), py::arg("settings") = py::none(), py::arg("verify") = true,
      py::arg("retries") = 0, py::arg("log") = py::none(), py::arg("units") = std::vector<std::string>{},
      py::arg("on_progress") = py::none(),
      "write on every port of a tray at once, a thread each; the Results in the order of the ports,\n"
      "`units` one a port. Ctrl-C lets the exchanges in progress finish, a second one stops them at\n"
      "once; KeyboardInterrupt follows.");
  m.def(
      "verify",
      [](const std::string& port, const std::optional<StepProgram>& program, const std::optional<std::string>& fingerprint,
         const ProgressCallback& onProgress) {
        jobs::Job job;
        job.action = jobs::Action::Verify;
        // A fingerprint wins when both are given, and the program is then neither checked nor
        // used.
        if (fingerprint) {
          const auto print = fingerprintFromText(*fingerprint);
          if (!print) throw py::value_error("not a fingerprint: " + *fingerprint + " (8 hex digits)");
          job.fingerprint = *print;
        } else if (program) {
          // Checked like a program to be sent: one with values out of range raises ValueError
          // before the port is looked up.
          checkSendable(*program);
          job.program = *program;
        } else {
          throw py::value_error("verify needs a program or a fingerprint");
        }
        return runJobs(job, {port}, onProgress).front();
      },
      py::arg("port"), py::arg("program") = py::none(), py::kw_only(), py::arg("fingerprint") = py::none(),
      py::arg("on_progress") = py::none(),
      "Reads the controller's 50 steps and compares them with the program, or with a fingerprint.");
  m.def(
      "read",
      [](const std::string& port, int length, const ProgressCallback& onProgress) {
        // Checked before the job is built, so 0 or kMaxSteps + 1 raises ValueError without an
        // exchange.
        if (length < 1 || length > kMaxSteps) throw py::value_error("length: 1 to " + std::to_string(kMaxSteps));
        jobs::Job job;
        job.action = jobs::Action::Read;
        job.outFile = "-";
        job.readLength = length;
        initStepProgram(job.program);
        return runJobs(job, {port}, onProgress).front();
      },
      py::arg("port"), py::arg("length") = kMaxSteps, py::arg("on_progress") = py::none(),
      "Reads the controller's steps; Result.program holds them with the length given (the controller keeps none).");
  m.def(
      "ports",
      [] {
        // Each object goes through JSON text and Python's own json.loads, which yields ordinary
        // dicts and lists without a converter for nlohmann's type.
        const py::object loads = py::module_::import("json").attr("loads");
        py::list found;
        for (const nlohmann::json& object : cli::portObjects()) found.append(loads(object.dump()));
        return found;
      },
      "What `quintava-cli ports --json` lists, a dict a line: COM1..COM4 as they are mapped here, each USB\n"
      "adapter with its by-id and by-path links, then {'others': [...]}. No port is opened.");
  m.def(
      "send_settings",
      [](const std::string& port, const DeviceSettings& settings, const ProgressCallback& onProgress) {
        // No program is set and no range check made, as this job carries only the settings. It
        // runs through runJobs like the rest, so progress and Ctrl-C behave the same.
        jobs::Job job;
        job.action = jobs::Action::Settings;
        job.settings = settings;
        return runJobs(job, {port}, onProgress).front();
      },
      py::arg("port"), py::arg("settings"), py::arg("on_progress") = py::none(), "Sends the five run settings alone.");
}

}  // namespace quintava::python
