#pragma once
// The one way the data dialogs run: load their record, run modally, read the record back for every
// closing command but cancel, and free the dialog.
#include <functional>
#include <memory>

#include "ui/dialog.h"

namespace quintava {

// A dialog with its controls bound to a transfer record by its builder.
struct BoundDialog {
  std::unique_ptr<Dialog> dialog;
  std::function<void()> load;   // record -> controls
  std::function<void()> store;  // controls -> record
};

// A missing dialog (a builder that failed) gives cmCancel without showing anything.
int runDialog(BoundDialog bound);
int runDialog(std::unique_ptr<Dialog> dialog);

}  // namespace quintava
