#include "dialogs/program_file_dialog.h"

#include "files/path_parts.h"
#include "files/program_file_path.h"
#include "ui/key_router.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace quintava {

using namespace finalcut;

namespace {

constexpr const char* kFilter = "*.dat";
constexpr const char* kCsvFilter = "*.csv";
constexpr const char* kCsvExtension = ".csv";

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

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool showable(const std::string& name) { return std::mbstowcs(nullptr, name.c_str(), 0) != static_cast<std::size_t>(-1); }

bool hasBlankRow(finalcut::FListBox& list) {
  for (std::size_t i = 1; i <= list.getCount(); ++i)
    if (list.getItem(i).getText().isEmpty()) return true;
  return false;
}

std::string escaped(const std::string& name) {
  if (showable(name)) return name;
  std::string out;
  char hex[8];
  for (unsigned char c : name) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out;
}

// Like every dialog of the program: no window menu or close box, and it does not move.
class ProgramFileDialog : public FFileDialog {
 public:
  ProgramFileDialog(bool save, const char* filter, const std::string& folder, FWidget* parent)
      : FFileDialog(FString{folder}, FString{anyCase(filter)}, save ? DialogType::Save : DialogType::Open, parent) {
    unsetTitlebarButtonVisibility();
  }
  void move(const FPoint&) override {}
  // Closing goes through the key router, as every dialog of the program does: the keys read with
  // the closing key wait for what opens next instead of landing in this dialog as it goes.
  void accept() { closeWith(ResultCode::Accept); }
  void reject() { closeWith(ResultCode::Reject); }

 protected:
  void onKeyPress(FKeyEvent* ev) override {
    if (isEscapeKey(ev->key())) {
      ev->accept();
      reject();
      return;
    }
    FFileDialog::onKeyPress(ev);
  }

 public:
  // The framework lists a file whose name the locale cannot show as a blank row, and choosing it
  // gives nothing: such rows get the escaped name, and `realNames` maps it back. Called on every
  // move in the list, so the folder is read only when a blank row is there.
  void showEveryName(std::map<std::string, std::string>& realNames) {
    for (auto* child : getChildren()) {
      auto* list = dynamic_cast<FListBox*>(child);
      if (!list || !hasBlankRow(*list)) continue;
      std::vector<std::string> unshown;
      std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(getPath().toString().c_str()), ::closedir);
      while (const dirent* e = d ? ::readdir(d.get()) : nullptr)
        if (!showable(e->d_name) && e->d_type != DT_DIR) unshown.push_back(e->d_name);
      std::sort(unshown.begin(), unshown.end());
      std::size_t next = 0;
      for (std::size_t i = 1; i <= list->getCount() && next < unshown.size(); ++i) {
        FListBoxItem& item = list->getItem(i);
        if (!item.getText().isEmpty()) continue;
        const std::string shown = escaped(unshown[next]);
        realNames[shown] = unshown[next++];
        item.setText(FString{shown});
      }
      list->redraw();
    }
  }
  void closeWith(ResultCode code) {
    if (closing_) return;
    closing_ = true;
    KeyRouter::instance().beginClosing([this, code] { done(code); });
  }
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

 private:
  bool closing_ = false;
};

template <typename Widget>
std::vector<Widget*> childrenOf(FFileDialog& dialog) {
  std::vector<Widget*> found;
  for (auto* child : dialog.getChildren())
    if (auto* w = dynamic_cast<Widget*>(child)) found.push_back(w);
  return found;
}

}  // namespace

std::string shownFileName(const std::string& name) { return escaped(name); }

FButton* acceptButtonOf(FFileDialog& dialog) {
  const auto buttons = childrenOf<FButton>(dialog);
  return buttons.empty() ? nullptr : buttons.back();
}

std::optional<std::string> askProgramFile(FWidget* parent, ProgramFileDialogKind kind, const std::string& last) {
  // Making the framework's file dialog empties the key buffer: the keys read with the one that
  // opened it are kept for it first.
  KeyRouter::instance().keepTypedAhead();
  const bool csv = kind == ProgramFileDialogKind::SaveCsv;
  const bool save = kind != ProgramFileDialogKind::Load;
  const char* extension = csv ? kCsvExtension : kProgramFileExtension;
  const std::string folder = !last.empty() && isFolder(directoryOf(last)) ? directoryOf(last) : ".";
  // On the heap and freed as soon as it closes: a closed dialog that lives on keeps the focus.
  auto dialog = std::make_unique<ProgramFileDialog>(save, csv ? kCsvFilter : kFilter, folder, parent);
  dialog->setText(csv ? "Save copy as CSV" : save ? "Save edited file" : "Load edited file");
  const auto lines = childrenOf<FLineEdit>(*dialog);
  FLineEdit* name = lines.empty() ? nullptr : lines.front();
  std::optional<std::string> chosen;
  // Enter in the name line (and O~K~) take what was typed as a path: a folder opens, a wildcard
  // filters, anything else is the file. The framework would take "sub/x" as a folder to change to.
  const auto takeTyped = [&dialog, name, &chosen, extension] {
    const std::string typed = withoutBlanks(name->getText().toString());
    if (typed.empty()) return false;
    if (typed.find_first_of("*?") != std::string::npos) {
      dialog->setFilter(FString{anyCase(typed)});
      dialog->reread();
      return true;
    }
    const std::string here = dialog->getPath().toString();
    const std::string full = joinPath(here, typed);
    if (isFolder(full)) {
      dialog->setPath(FString{full});
      dialog->reread();
      name->clear();
      name->redraw();
      return true;
    }
    chosen = programFilePath(here, typed, extension);
    if (chosen) dialog->accept();
    return true;
  };
  if (name) {
    name->setLabelText("&Filename:");
    // The line would start with the filter, and what is typed would be added to it.
    name->clear();
    if (save && !last.empty()) {
      name->setText(FString{baseOf(last)});
      // The name proposed counts as selected: the first character typed replaces it.
      KeyRouter::instance().replaceOnFirstKey(name);
    }
    name->delCallback("activate");
    name->addCallback("activate", [takeTyped] { takeTyped(); });
  }
  if (const auto buttons = childrenOf<FButton>(*dialog); buttons.size() == 2) {
    buttons.front()->delCallback("clicked");
    buttons.front()->addCallback("clicked", [&dialog] { dialog->reject(); });
  }
  if (FButton* accept = acceptButtonOf(*dialog)) {
    accept->setText("O&K");
    // O~K~ with a typed name is Enter in the line; with none, the list's row as before.
    accept->delCallback("clicked");
    accept->addCallback("clicked", [takeTyped, &dialog] {
      if (!takeTyped()) dialog->accept();
    });
  }
  const auto lists = childrenOf<FListBox>(*dialog);
  std::map<std::string, std::string> realNames;
  dialog->showEveryName(realNames);
  if (!lists.empty())
    lists.front()->addCallback("row-changed", [&dialog, &realNames, name] {
      // After a folder was entered the line would keep "../": a folder row leaves it empty.
      if (name && dialog->getSelectedFile().isEmpty() && name->getText().getLength() > 0 &&
          name->getText().toString().back() == '/') {
        name->clear();
        name->redraw();
      }
      dialog->showEveryName(realNames);
    });
  const auto result = dialog->exec();
  KeyRouter::instance().endClosing();
  KeyRouter::instance().replaceOnFirstKey(nullptr);
  if (result != FDialog::ResultCode::Accept) return std::nullopt;
  if (chosen) return chosen;
  // The dialog's own answer is the highlighted row of its list, even when a name was typed. So the
  // row counts only when the list was where Enter was pressed; otherwise the typed name does.
  const std::string directory = dialog->getPath().toString();
  std::string row = dialog->getSelectedFile().toString();
  if (row.empty() && !lists.empty() && lists.front()->getCount() > 0) {
    const auto found = realNames.find(lists.front()->getItem(lists.front()->currentItem()).getText().toString());
    if (found != realNames.end()) row = found->second;
  }
  std::string typed = name ? name->getText().toString() : std::string{};
  const bool fromList = !lists.empty() && lists.front()->hasFocus();
  if ((fromList && !row.empty()) || typed.find_first_not_of(' ') == std::string::npos) typed = row;
  return programFilePath(directory, typed, extension);
}

}  // namespace quintava
