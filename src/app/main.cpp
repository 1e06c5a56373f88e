#include <final/final.h>

#include <csignal>

#include "app/controller_app.h"
#include "ui/application.h"
#include "ui/theme.h"

int main(int, char* argv[]) {
  // A save past a file-size limit must fail with a message, not end the program with unsaved edits.
  std::signal(SIGXFSZ, SIG_IGN);
  quintava::Application app{argv[0]};
  quintava::installTheme();
  quintava::TControllerApp main{&app};
  finalcut::FWidget::setMainWidget(&main);
  main.show();
  main.startUp();
  app.exec();
  return 0;
}
