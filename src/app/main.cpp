#include <final/final.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/controller_app.h"
#include "ui/application.h"
#include "ui/theme.h"

int main(int, char* argv[]) {
  // Without a terminal there is nothing to draw on: say so before anything is read or written.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "quintava: needs a terminal (standard input and output must be a terminal)\n");
    return 1;
  }
  // A save past a file-size limit must fail with a message, not end the program with unsaved edits.
  std::signal(SIGXFSZ, SIG_IGN);
  // A trace or a device whose reader has gone must fail a write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  quintava::Application app{argv[0]};
  quintava::installTheme();
  quintava::TControllerApp main{&app};
  finalcut::FWidget::setMainWidget(&main);
  main.show();
  app.watchSignals([&main](int signo) { return main.endBySignal(signo); });
  main.startUp();
  app.exec();
  return 0;
}
