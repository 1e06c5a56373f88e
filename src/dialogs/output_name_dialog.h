#pragma once
// The overview's "Output name" dialog: the name of one output, typed anew.
#include <string>

#include "ui/run_dialog.h"

namespace quintava {

struct OutputNameData {
  std::string text;  // at most kOutputNameLength characters
};

// 40x10, titled "Output name": "Name of out N:" and its line, a hint, O~K~ (default) and ~C~ancel.
BoundDialog makeOutputNameDialog(finalcut::FWidget* parent, int output, OutputNameData& data);

}  // namespace quintava
