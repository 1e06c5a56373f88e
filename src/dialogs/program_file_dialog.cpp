#include "dialogs/program_file_dialog.h"

#include "files/program_file_path.h"

#include <sys/stat.h>

#include <cctype>
#include <memory>
#include <vector>

namespace quintava {

using namespace finalcut;

namespace {

constexpr const char* kFilter = "*.dat";

// A filter that takes upper and lower case alike: programs copied from older machines are PROG.DAT.
std::string anyCase(const std::string& filter) {
  std::string pattern;
  for (char c : filter) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) pattern += std::string("[") + static_cast<char>(std::tolower(u)) + static_cast<char>(std::toupper(u)) + "]";
    else pattern += c;
  }
  return pattern;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Like every dialog of the program: no window menu or close box, and it does not move.
class ProgramFileDialog : public FFileDialog {
 public:
  ProgramFileDialog(bool save, const std::string& folder, FWidget* parent)
      : FFileDialog(FString{folder}, FString{anyCase(kFilter)}, save ? DialogType::Save : DialogType::Open, parent) {
    unsetTitlebarButtonVisibility();
  }
  void move(const FPoint&) override {}
  void accept() { done(ResultCode::Accept); }
  // The list read again, for a new folder or filter (the framework rereads when the hidden-files
  // switch changes).
  void reread() {
    const bool hidden = getShowHiddenFiles();
    setShowHiddenFiles(!hidden);
    setShowHiddenFiles(hidden);
    // The list's frame names the folder shown.
    for (auto* child : getChildren())
      if (auto* list = dynamic_cast<FListBox*>(child)) {
        list->setText(getPath());
        list->redraw();
      }
  }
};

template <typename Widget>
std::vector<Widget*> childrenOf(FFileDialog& dialog) {
  std::vector<Widget*> found;
  for (auto* child : dialog.getChildren())
    if (auto* w = dynamic_cast<Widget*>(child)) found.push_back(w);
  return found;
}

}  // namespace

std::optional<std::string> askProgramFile(FWidget* parent, ProgramFileDialogKind kind, const std::string& last) {
  const bool save = kind == ProgramFileDialogKind::Save;
  const std::string folder = !last.empty() && isFolder(folderOf(last)) ? folderOf(last) : ".";
  // On the heap and freed as soon as it closes: a closed dialog that lives on keeps the focus.
  auto dialog = std::make_unique<ProgramFileDialog>(save, folder, parent);
  dialog->setText(save ? "Save edited file" : "Load edited file");
  const auto lines = childrenOf<FLineEdit>(*dialog);
  FLineEdit* name = lines.empty() ? nullptr : lines.front();
  std::optional<std::string> chosen;
  // Enter in the name line (and O~K~) take what was typed as a path: a folder opens, a wildcard
  // filters, anything else is the file. The framework would take "sub/x" as a folder to change to.
  const auto takeTyped = [&dialog, name, &chosen] {
    const std::string typed = trimmed(name->getText().toString());
    if (typed.empty()) return false;
    if (typed.find_first_of("*?") != std::string::npos) {
      dialog->setFilter(FString{anyCase(typed)});
      dialog->reread();
      return true;
    }
    const std::string here = dialog->getPath().toString();
    const std::string full = typed.front() == '/' ? typed : here + (here.empty() || here.back() == '/' ? "" : "/") + typed;
    if (isFolder(full)) {
      dialog->setPath(FString{full});
      dialog->reread();
      name->clear();
      name->redraw();
      return true;
    }
    chosen = programFilePath(here, typed);
    if (chosen) dialog->accept();
    return true;
  };
  if (name) {
    name->setLabelText("&Filename:");
    // The line would start with the filter, and what is typed would be added to it.
    name->clear();
    if (save && !last.empty()) name->setText(FString{last.substr(last.rfind('/') == std::string::npos ? 0 : last.rfind('/') + 1)});
    name->delCallback("activate");
    name->addCallback("activate", [takeTyped] { takeTyped(); });
  }
  for (auto* button : childrenOf<FButton>(*dialog))
    if (button->getText() == "&Save" || button->getText() == "&Open") {
      button->setText("O&K");
      // O~K~ with a typed name is Enter in the line; with none, the list's row as before.
      button->delCallback("clicked");
      button->addCallback("clicked", [takeTyped, &dialog] {
        if (!takeTyped()) dialog->accept();
      });
    }
  const auto lists = childrenOf<FListBox>(*dialog);
  if (dialog->exec() != FDialog::ResultCode::Accept) return std::nullopt;
  if (chosen) return chosen;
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
