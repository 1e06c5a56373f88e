#include <final/final.h>

#include "app/controller_app.h"
#include "ui/application.h"
#include "ui/theme.h"

int main(int, char* argv[]) {
  quintava::Application app{argv[0]};
  quintava::installTheme();
  quintava::TControllerApp main{&app};
  finalcut::FWidget::setMainWidget(&main);
  main.show();
  main.startUp();
  app.exec();
  return 0;
}
