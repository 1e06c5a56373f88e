#include "dialogs/program_file_dialog.h"

#include "files/program_file_path.h"

#include <memory>
#include <vector>

namespace quintava {

using namespace finalcut;

namespace {

constexpr const char* kFilter = "*.dat";

// Like every dialog of the program: no window menu or close box, and it does not move.
class ProgramFileDialog : public FFileDialog {
 public:
  ProgramFileDialog(bool save, FWidget* parent)
      : FFileDialog(".", FString{kFilter}, save ? DialogType::Save : DialogType::Open, parent) {
    unsetTitlebarButtonVisibility();
  }
  void move(const FPoint&) override {}
};

template <typename Widget>
std::vector<Widget*> childrenOf(FFileDialog& dialog) {
  std::vector<Widget*> found;
  for (auto* child : dialog.getChildren())
    if (auto* w = dynamic_cast<Widget*>(child)) found.push_back(w);
  return found;
}

}  // namespace

std::optional<std::string> askProgramFile(FWidget* parent, ProgramFileDialogKind kind) {
  const bool save = kind == ProgramFileDialogKind::Save;
  // On the heap and freed as soon as it closes: a closed dialog that lives on keeps the focus.
  auto dialog = std::make_unique<ProgramFileDialog>(save, parent);
  dialog->setText(save ? "Save edited file" : "Load edited file");
  const auto lines = childrenOf<FLineEdit>(*dialog);
  FLineEdit* name = lines.empty() ? nullptr : lines.front();
  if (name) {
    name->setLabelText("&Filename:");
    // The line would start with the filter, and what is typed would be added to it.
    name->clear();
  }
  for (auto* button : childrenOf<FButton>(*dialog))
    if (button->getText() == "&Save" || button->getText() == "&Open") button->setText("O&K");
  const auto lists = childrenOf<FListBox>(*dialog);
  if (dialog->exec() != FDialog::ResultCode::Accept) return std::nullopt;
  // The dialog's own answer is the highlighted row of its list, even when a name was typed. So the
  // row counts only when the list was where Enter was pressed; otherwise the typed name does.
  const std::string directory = dialog->getPath().toString();
  const std::string row = dialog->getSelectedFile().toString();
  std::string typed = name ? name->getText().toString() : std::string{};
  const bool fromList = !lists.empty() && lists.front()->hasFocus();
  if ((fromList && !row.empty()) || typed.find_first_not_of(' ') == std::string::npos) typed = row;
  return programFilePath(directory, typed);
}

}  // namespace quintava
