#include <final/final.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/controller_app.h"
#include "model/version.h"
#include "ui/application.h"
#include "ui/questions_ahead.h"
#include "ui/screen_options.h"
#include "ui/theme.h"

namespace {

constexpr const char* kUsage =
    "Usage: quintava [--no-mouse] [--ascii] [FILE.dat]\n"
    "Edits step programs of the eight-output step controller, keeps them in *.dat files and\n"
    "writes them to the controller over a serial line (COM1..COM4: QUINTAVA_COMn, else /dev/ttyS0..3).\n"
    "FILE.dat, when given, is loaded at start as F3 would load it.\n"
    "  --no-mouse  leave the mouse to the terminal, so that its selection and copy work\n"
    "              (also QUINTAVA_NO_MOUSE=1)\n"
    "  --ascii     frames, the desktop pattern and the timeline in ASCII, for a font without\n"
    "              line glyphs; file names outside ASCII as \\xNN (also QUINTAVA_ASCII=1)\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "NO_COLOR set to any non-empty value gives the look without colour.\n"
    "Files in the current directory: quintava.cfg (the port), quintava.stp (the run settings).\n"
    "See quintava(1), quintava-cli(1) and quintava-sim(1).\n";

}  // namespace

int main(int argc, char* argv[]) {
  std::string programFile;
  auto screen = quintava::screenOptionsFromEnvironment([](const char* name) { return std::getenv(name); });
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quintava %s (MIT licence)\n", quintava::kVersion);
      return 0;
    }
    if (arg == "--no-mouse") {
      screen.noMouse = true;
      continue;
    }
    if (arg == "--ascii") {
      screen.ascii = true;
      continue;
    }
    if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "quintava: unknown option %s\n%s", arg.c_str(), kUsage);
      return 1;
    }
    if (!programFile.empty()) {
      std::fprintf(stderr, "quintava: one program file at most\n");
      return 1;
    }
    programFile = arg;
  }
  // Without a terminal there is nothing to draw on: say so before anything is read or written.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "quintava: needs a terminal (standard input and output must be a terminal)\n");
    return 1;
  }
  // A save past a file-size limit must fail with a message, not end the program with unsaved edits;
  // a trace or a device whose reader has gone must fail a write, not end the program. Until the
  // screen is up, when the signal watch tells these from ones sent by kill.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // The terminal answers the start's questions while the program builds itself.
  quintava::askTerminalAhead(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
  quintava::Application app{argv[0], screen};
  app.takeTerminal();
  quintava::installTheme(screen);
  quintava::TControllerApp main{&app};
  finalcut::FWidget::setMainWidget(&main);
  main.readStartFiles();
  main.show();
  app.watchSignals([&main](int signo) { return main.endBySignal(signo); }, [&main] { main.keepForCrash(); });
  main.startUp();
  if (!programFile.empty()) main.startWith(programFile);
  app.exec();
  return 0;
}
