#include "dialogs/program_file_dialog.h"

#include <memory>

namespace quintava {

using namespace finalcut;

namespace {

constexpr const char* kFilter = "*.dat";
constexpr const char* kExtension = ".dat";

template <typename Widget>
Widget* childOf(FFileDialog& dialog) {
  for (auto* child : dialog.getChildren())
    if (auto* w = dynamic_cast<Widget*>(child)) return w;
  return nullptr;
}

}  // namespace

std::optional<std::string> programFilePath(const std::string& directory, const std::string& typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (name.back() == '/') return std::nullopt;
  const auto slash = name.rfind('/');
  const auto base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.find('.') == std::string::npos) name += kExtension;
  if (name.front() == '/' || directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<std::string> askProgramFile(FWidget* parent, ProgramFileDialogKind kind) {
  const bool save = kind == ProgramFileDialogKind::Save;
  // On the heap and freed as soon as it closes: a closed dialog that lives on keeps the focus.
  auto dialog = std::make_unique<FFileDialog>(
      ".", FString{kFilter}, save ? FFileDialog::DialogType::Save : FFileDialog::DialogType::Open,
      parent);
  dialog->setText(save ? "Save edited file" : "Load edited file");
  auto* name = childOf<FLineEdit>(*dialog);
  if (name) name->setLabelText("&Filename:");
  if (dialog->exec() != FDialog::ResultCode::Accept) return std::nullopt;
  // The dialog's own answer is the highlighted row of its list, not the name typed: read the line.
  const std::string directory = dialog->getPath().toString();
  std::string typed = name ? name->getText().toString() : std::string{};
  if (typed.find_first_not_of(' ') == std::string::npos) typed = dialog->getSelectedFile().toString();
  return programFilePath(directory, typed);
}

}  // namespace quintava
