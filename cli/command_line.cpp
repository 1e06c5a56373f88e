/*
 * Turns the command line into an Options record, or into the exit status to end with when help was
 * printed or the words are wrong. parseCommandLine declares the commands on a CLI11 app, with
 * options bound to one Options or to local strings. checkWords then scans argv against those
 * declarations, so that a misspelt word is reported with its nearest known one. CLI11 parses next,
 * and last come the checks it was not given: number ranges, one port for read, and operands that
 * --rerun-failed makes optional.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "model/program_fingerprint.h"
#include "model/settings_words.h"
#include "model/step_program.h"
#include "model/version.h"

namespace quintava::cli {

namespace {

// Enough for a flaky link; a port that fails more often than this needs a look, not more tries.
constexpr int kMostRetries = 10;

// Each command's --help ends with the statuses and an example of that command, worded only when a
// help is shown: not at every run. The framework ends what this gives with the newline it drops.
std::function<std::string()> footer(std::string example) {
  return [example = std::move(example)] {
    std::string text = statusTable() + "\nExample:\n" + example;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
}

// Counts the insertions, deletions and substitutions that turn a into b, keeping one row of the
// table: before round i, row[j] is the distance from the first i - 1 letters of a to the first j
// of b. A swap of neighbours costs 2, as in wirte for write.
std::size_t distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // row[j] is about to be overwritten, but the next column needs the old value as its
      // diagonal.
      const std::size_t up = row[j];
      // The three choices are dropping a letter of a, adding one of b, and pairing the two, which
      // is free when they are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Gives an empty string when nothing is near, so callers can append the result to a message
// without a test.
std::string suggestion(const std::string& word, const std::vector<std::string>& candidates) {
  // -V and -v mean the version in most programs.
  const bool version = (word == "-V" || word == "-v") &&
                       std::find(candidates.begin(), candidates.end(), "--version") != candidates.end();
  // Without the special case -V would be answered with -h, which is one letter away.
  const std::string near = version ? "--version" : nearest(word, candidates);
  return near.empty() ? "" : "; did you mean '" + near + "'?";
}

// CLI11 gives the names without their dashes, which the words of the command line have. A name
// listed twice does no harm, since the list is only searched.
std::vector<std::string> optionNames(const CLI::App& app) {
  std::vector<std::string> names{"--help", "-h"};
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// Unknown commands and options, found before CLI11 sees them so that they can be named with the
// nearest known one. 0 when the command line is well formed so far.
int checkWords(CLI::App& app, int argc, char** argv) {
  std::vector<std::string> commands;
  for (const CLI::App* sub : app.get_subcommands({})) commands.push_back(sub->get_name());
  CLI::App* command = nullptr;
  // Up to the command, words are checked against the program's options and commands. After it,
  // options are checked against that command's own, so --json before show is refused.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    // A lone - is not taken for an option: after a command it is an operand that stands for
    // standard input or output.
    if (word.size() > 1 && word[0] == '-') {
      // --port=COM1 is looked up as --port. Without an = the whole word is the name, so -pCOM1 is
      // not found and is refused.
      const std::string name = word.substr(0, word.find('='));
      const std::vector<std::string> known = command ? optionNames(*command) : optionNames(app);
      if (std::find(known.begin(), known.end(), name) == known.end())
        return fail(1, "unknown option '" + name + "'" + (command ? " for " + command->get_name() : std::string()) +
                           suggestion(name, known) + " (see quintava-cli " +
                           (command ? command->get_name() + " " : std::string()) + "--help)");
      continue;
    }
    // Bare words after the command are operands or option values, which the parser judges.
    if (command) continue;
    if (std::find(commands.begin(), commands.end(), word) == commands.end())
      return fail(1, "unknown command '" + word + "'" + suggestion(word, commands) + " (see quintava-cli --help)");
    command = app.get_subcommand(word);
  }
  return 0;
}

// Three digits at most, so stoi cannot overflow; signs, blanks and hex are refused. With the range
// 1 to 50, 012 gives 12, while 51 is refused although value has been set by then.
bool decimal(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

// "1 to 50": the lengths a read may store.
const std::string lengths =
    std::to_string(kController.length().min) + " to " + std::to_string(kController.length().max);

}  // namespace

// Accepts a distance of 2 at most and returns an empty string beyond that. A beginning of two
// letters or more counts as 1, so sim finds simulate, which is five letters away. On a tie the
// earlier candidate stays.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const std::string& c : candidates) {
    const std::size_t d = c.rfind(word, 0) == 0 && word.size() >= 2 ? 1 : distance(word, c);
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// Returns the options to run with, or the exit status to end with. CLI11 keeps references to o and
// to the local strings and fills them during parse, so they must stay in place until it is done.
std::variant<Options, int> parseCommandLine(int argc, char** argv) {
  CLI::App app{"Writes, verifies and reads step programs of the eight-output step controller, and sends its\n"
               "run settings, on one controller or on several at once."};
  app.name("quintava-cli");
  app.set_version_flag("--version", std::string("quintava-cli ") + kVersion + " (MIT licence)");
  app.require_subcommand(1);
  app.footer(footer("  quintava-cli write prog.dat -p COM1 -p COM2   # two controllers at once, each verified\n"));
  Options o;
  // Taken as text so that a refusal can quote what was typed. Empty means not given and leaves
  // o.length as it was; retries below works the same way.
  std::string length;
  const auto consoleFlag = [&](CLI::App* c) {
    c->add_flag("--console", o.console, "a device named with -p may be the kernel's console (else it is refused)");
  };
  // expected(1) gives each -p one value, so PROGRAM may follow it, and TakeAll gathers the
  // repeats: -p COM1 prog.dat -p COM2 yields two ports and one file.
  const auto portsOption = [&](CLI::App* c) {
    c->add_option("-p,--port", o.ports, "COM1..COM4, a device path, usb:SERIAL or path:POSITION; repeat for several controllers at once")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    consoleFlag(c);
  };
  std::string retries;
  const auto common = [&](CLI::App* c, const char* example) {
    c->add_option("--retries", retries,
                  "try a port again up to N more times after no reply, a wrong reply or a differing sum "
                  "(never after an EEPROM failure or a difference)");
    c->add_flag("--json", o.json, "one JSON object per port per line");
    c->add_flag("-q,--quiet", o.quiet, "no progress and no line for a port that went well; failures still");
    addRunLogOptions(*c, o.log);
    c->footer(footer(example));
  };

  auto* write = app.add_subcommand("write", "write a program (and the settings) to the controller, then verify it");
  // Required but for --rerun-failed, which takes it from the log: checked after parsing.
  write->add_option("PROGRAM", o.programFile,
                    "the program file (.dat), - for standard input (with --rerun-failed: the log's)");
  portsOption(write);
  write->add_option("--settings", o.settingsFile, "settings file (default quintava.stp, else the defaults)");
  write->add_flag("--no-verify", o.noVerify, "do not read the program back to compare");
  write->add_option("--backup", o.backupFolder,
                    "first read the controller's 50 steps into DIR/PORT-UTCTIME.dat, then say which steps the write "
                    "changed");
  common(write, "  quintava-cli write prog.dat -p COM1 -p COM2   # two controllers at once, each verified\n");

  auto* verify = app.add_subcommand(
      "verify", "read the program back and compare its " + std::to_string(kMaxSteps) +
                    " steps with a file (the controller reports neither its length nor its settings, so those are not "
                    "compared)");
  auto* verified = verify->add_option("PROGRAM", o.programFile, "the program file (.dat), - for standard input");
  std::string fingerprint;
  verify->add_option("--fingerprint", fingerprint, "compare with a program's fingerprint (8 hex digits) instead of a file")
      ->excludes(verified);
  portsOption(verify);
  common(verify, "  quintava-cli verify prog.dat -p /dev/ttyUSB0   # exit status 7 names the steps that differ\n");

  auto* read = app.add_subcommand("read", "read the controller's program into a file");
  read->add_option("OUT", o.outFile, "the program file to write (.dat), - for standard output (with --rerun-failed: the log's)");
  // portsOption is not used here, since its help invites repeats and read takes one port.
  read->add_option("-p,--port", o.ports, "COM1..COM4, a device path, usb:SERIAL or path:POSITION")->expected(0, 1);
  consoleFlag(read);
  read->add_option("--length", length,
                   "the program length to store, " + lengths + " (default " + std::to_string(kMaxSteps) +
                       "): the controller does not report it");
  common(read, "  quintava-cli read held.dat -p COM1 --length 12   # the controller's program as a 12-step file\n");

  auto* settings = app.add_subcommand("settings", "send the run settings");
  portsOption(settings);
  settings->add_option("--from", o.fromFile, "settings file to start from (default quintava.stp)");
  // A map, because CLI11 keeps a reference to each string and map entries stay where they are when
  // more are added, unlike those of a growing vector.
  std::map<std::string, std::string> given;
  // Each row of the table becomes an option limited to its two words, so a new row there needs no
  // change here.
  for (const SettingWords& w : settingWords())
    settings
        ->add_option("--" + std::string(w.option), given[w.option],
                     std::string(w.what) + ": " + w.off + " = " + w.shownOff + ", " + w.on + " = " + w.shownOn)
        ->check(CLI::IsMember({w.off, w.on}));
  settings->add_flag("--save", o.save, "also write them to quintava.stp, once every controller took them");
  common(settings, "  quintava-cli settings -p COM1 --clock external --save   # step mode, kept in quintava.stp\n");

  auto* show = app.add_subcommand("show", "print a program file as a table with its running time");
  show->add_option("PROGRAM", o.programFile, "the program file (.dat), - for standard input")->required();
  auto* showJson = show->add_flag("--json", o.json, "the program as one JSON object, its names too");
  show->add_flag("--csv", o.csv, "the program as CSV: a row a step, the names as headings")->excludes(showJson);
  show->footer(footer("  quintava-cli show prog.dat --json > prog.json   # edit it, then: quintava-cli import prog.json\n"
                      "  quintava-cli show prog.dat --csv > prog.csv     # import --csv gives back the same prog.dat\n"));

  auto* import = app.add_subcommand("import", "make a program file from the JSON that show --json prints (or its CSV)");
  import->add_option("JSON", o.jsonFile, "the JSON (or CSV) file, - for standard input")->required();
  import->add_option("-o,--out", o.outFile,
                     "the program file to write, its names beside it in OUT.names (default: standard output, no names)");
  import->add_flag("--csv", o.csv, "read the CSV that show --csv prints");
  import->footer(footer("  quintava-cli import prog.json -o prog.dat   # the JSON that show --json printed, edited\n"
                        "  quintava-cli import --csv prog.csv -o prog.dat   # from a spreadsheet\n"));

  auto* simulate = app.add_subcommand(
      "simulate", "play a program under the run settings without a controller: the eight outputs at a time, or every change");
  simulate->add_option("PROGRAM", o.programFile, "the program file (.dat), - for standard input")->required();
  simulate->add_option("--settings", o.settingsFile, "settings file (default quintava.stp, else the defaults)");
  auto* at = simulate->add_option("--at", o.simulateAt, "the outputs SECONDS after the start (internal clock)")
                 ->type_name("SECONDS");
  auto* timeline = simulate->add_flag("--timeline", o.simulateTimeline, "every change of one pass: time, step, outputs");
  auto* clock =
      simulate->add_option("--clock", o.simulateClock, "step mode: the outputs after N clock pulses")->type_name("N");
  // These exclude the three in pairs, and a check after parsing asks for at least one, so a
  // simulate that gets through has exactly one.
  at->excludes(timeline)->excludes(clock);
  timeline->excludes(clock);
  simulate->add_flag("--json", o.json, "the moment, or the changes, as one JSON object");
  simulate->footer(footer("  quintava-cli simulate prog.dat --at 90   # the eight outputs 90 s after the start\n"));

  auto* ports = app.add_subcommand("ports", "list COM1..COM4 and the serial devices present");
  ports->add_flag("--json", o.json, "one JSON object per port per line");
  ports->footer(footer("  quintava-cli ports --json   # one object per port, with what holds it\n"));

  auto* station = app.add_subcommand(
      "station", "program unit after unit as a job file pins it: each serial scanned (one a line on standard input) "
                 "takes the next free port, is written, verified and logged");
  station->add_option("JOB", o.jobFile, "the job file (TOML): program, fingerprint, ports, log, ...")->required();
  station->add_option("--units", o.units, "end after N units (for scripts and tests)")->check(CLI::Range(1, 1000000));
  station->footer(footer("  quintava-cli station line-3.toml   # then scan each unit's serial\n"));

  std::string helpFor;
  auto* help = app.add_subcommand("help", "help on a command: what COMMAND --help prints");
  help->add_option("COMMAND", helpFor, "the command to describe; none: this program's own help");
  help->footer(footer("  quintava-cli help import   # the same words as quintava-cli import --help\n"));

  // Must come after the declarations, as checkWords takes the known names from the app, and before
  // parse, so that a misspelt word gets its suggestion.
  if (const int status = checkWords(app, argc, argv); status != 0) return status;
  // The order of the handlers matters: help and version requests and RequiredError are all kinds
  // of ParseError, so the general handler stands last. app.exit prints the text and gives the
  // status.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --version
  } catch (const CLI::RequiredError& e) {
    // With no command parsed, the missing item is the command itself; otherwise it is something
    // that command requires.
    if (app.get_subcommands().empty())
      return fail(1, "a command is needed: write, verify, read, settings, show, import, simulate, ports, station or help (see quintava-cli "
                     "--help)");
    return fail(1, std::string(e.what()) + " (see quintava-cli " + app.get_subcommands().front()->get_name() + " --help)");
  } catch (const CLI::ParseError& e) {
    return fail(1, e.what());
  }

  // True when help was the command given. Both ways out of this block return, so the checks below
  // never see it.
  if (*help) {
    if (helpFor.empty()) {
      std::cout << app.help();
      return 0;
    }
    std::vector<std::string> commands;
    for (const CLI::App* sub : app.get_subcommands({})) commands.push_back(sub->get_name());
    if (helpFor == "help" || std::find(commands.begin(), commands.end(), helpFor) == commands.end())
      return fail(1, "unknown command '" + helpFor + "'" + suggestion(helpFor, commands));
    std::cout << app.get_subcommand(helpFor)->help(app.get_name());
    return 0;
  }
  o.command = app.get_subcommands().front()->get_name();
  // An empty word means the option was not given, so o.settings holds just the settings named on
  // the command line.
  for (const auto& [option, word] : given)
    if (!word.empty()) o.settings[option] = word;
  // decimal stores the number while it checks it, so this line also sets o.length.
  if (!length.empty() && !decimal(length, kController.length().min, kController.length().max, o.length))
    return fail(1, "--length takes a decimal number " + lengths + ", not '" + length + "'");
  if (!retries.empty() && !decimal(retries, 0, kMostRetries, o.retries))
    return fail(1, "--retries takes a decimal number 0 to " + std::to_string(kMostRetries) + ", not '" + retries + "'");
  if (o.command == "read" && o.ports.size() > 1) return fail(1, "read takes one port");
  // With --rerun-failed the files come from the log, so a missing operand is no error.
  const bool fromLog = !o.log.rerunFailed.empty();
  if (o.command == "write" && o.programFile.empty() && !fromLog)
    return fail(1, "PROGRAM is required (see quintava-cli write --help)");
  if (o.command == "read" && o.outFile.empty() && !fromLog)
    return fail(1, "OUT is required (see quintava-cli read --help)");
  if (o.command == "simulate" && !*at && !*timeline && !*clock)
    return fail(1, "simulate needs --at SECONDS, --timeline or --clock N (see quintava-cli simulate --help)");
  if (o.command == "verify") {
    // One of three sources must be given: a file, a fingerprint or the log.
    if (fingerprint.empty() && o.programFile.empty() && !fromLog)
      return fail(1, "PROGRAM or --fingerprint is required (see quintava-cli verify --help)");
    // The result is stored and tested in one step; text that gives no fingerprint ends here.
    if (!fingerprint.empty() && !(o.fingerprint = fingerprintFromText(fingerprint)))
      return fail(1, "--fingerprint takes 8 hex digits, not '" + fingerprint + "'");
  }
  return o;
}

}  // namespace quintava::cli
