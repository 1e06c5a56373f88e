#include "ui/run_dialog.h"

#include "ui/close_codes.h"

namespace quintava {

int runDialog(BoundDialog bound) {
  if (!bound.dialog) return cmCancel;
  if (bound.load) bound.load();
  const int command = bound.dialog->execute();
  if (command != cmCancel && bound.store) bound.store();
  bound.dialog.reset();  // a closed dialog must not keep the focus
  return command;
}

int runDialog(std::unique_ptr<Dialog> dialog) { return runDialog(BoundDialog{std::move(dialog), {}, {}}); }

}  // namespace quintava
