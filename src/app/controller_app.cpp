#include "app/controller_app.h"

#include <csignal>
#include <cstring>
#include <optional>

#include "dialogs/check_save_dialog.h"
#include "files/crash_rescue.h"
#include "files/names_file.h"
#include "files/program_file.h"
#include "files/unsaved_rescue.h"
#include "model/version.h"
#include "ui/application.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/edit_keys.h"
#include "ui/key_router.h"
#include "ui/run_dialog.h"

#include <vector>

namespace quintava {

using namespace finalcut;

namespace {

// The framework has no name for Alt-Backspace, so the Edit menu writes its items' keys in their
// texts, in one column.
constexpr const char* kEditProgramText = "Edit program         F4";
constexpr const char* kOverviewText = "Program overview     F5";
constexpr const char* kUndoText = "Undo      Alt+Backspace";
constexpr const char* kRedoText = "Redo             Ctrl+Y";

}  // namespace

struct TControllerApp::Menus {
  explicit Menus(FWidget* owner)
      : bar(owner),
        help("&Help ", &bar), file("&File ", &bar), edit("&Edit ", &bar), connect("&Connect ", &bar),
        settings("&Settings ", &bar), quit("&Quit", &bar),
        helpItem(FKey::F1, "Help    ", &help), about("About...     ", &help),
        save(FKey::F2, "Save edited file      ", &file), load(FKey::F3, "Load edited file      ", &file),
        saveCsv("Save copy as CSV      ", &file),
        editProgram(kEditProgramText, &edit), overview(kOverviewText, &edit), undo(kUndoText, &edit),
        redo(kRedoText, &edit), chosenSteps("Chosen steps...        ", &edit),
        write("Write data to device     ", &connect), read("Read data from device     ", &connect),
        setup("Setup     ", &settings), setComPort("Set COM port     ", &settings),
        quitItem(FKey::F10, "Quit     ", &quit) {
    // The bar claims F10, Ctrl+Space and the Menu key for itself; F10 quits here instead.
    bar.delAccelerator(&bar);
  }
  FMenuBar bar;
  FMenu help, file, edit, connect, settings, quit;
  FMenuItem helpItem, about, save, load, saveCsv, editProgram, overview, undo, redo, chosenSteps, write, read, setup, setComPort, quitItem;
};

struct TControllerApp::StatusLine {
  explicit StatusLine(FWidget* owner) : bar(owner) {}
  FStatusBar bar;
  std::vector<std::unique_ptr<FStatusKey>> keys;
};

TControllerApp::TControllerApp(FWidget* parent) : FWidget(parent) {
  line_.setCancel(&stop_);
  signalHooks_.ending = [](void* stop) { static_cast<LineCancel*>(stop)->cancel(); };
  signalHooks_.context = &stop_;
  signalHooks_.crashing = []() -> const char* { return CrashRescue::writeKept(); };
  SignalWatch::instance().setHooks(&signalHooks_);
  ignorePadding();
  setGeometry(FPoint{1, 1}, FSize{getDesktopWidth(), getDesktopHeight()}, false);

  menus_ = std::make_unique<Menus>(this);
  bind(menus_->helpItem, Command::Help);
  bind(menus_->about, Command::About);
  bind(menus_->save, Command::SaveFile);
  bind(menus_->load, Command::LoadFile);
  bind(menus_->saveCsv, Command::SaveCsv);
  bind(menus_->editProgram, Command::EditProgram);
  bind(menus_->overview, Command::Overview);
  bind(menus_->undo, Command::Undo);
  bind(menus_->redo, Command::Redo);
  bind(menus_->chosenSteps, Command::ChosenSteps);
  // The Edit menu's keys, which its texts show: the framework's own call would show them again.
  const std::pair<FMenuItem*, FKey> editKeys[] = {
      {&menus_->editProgram, FKey::F4}, {&menus_->overview, FKey::F5}, {&menus_->undo, kUndoKey},
      {&menus_->undo, kUndoKeyToo},  // terminals that send ESC BS for Alt-Backspace
      {&menus_->redo, kRedoKey}};
  for (const auto& [item, key] : editKeys) item->FWidget::addAccelerator(key, item);
  bind(menus_->write, Command::WriteDevice);
  bind(menus_->read, Command::ReadDevice);
  bind(menus_->setup, Command::Setup);
  bind(menus_->setComPort, Command::SetComPort);
  bind(menus_->quitItem, Command::QuitProgram);

  // F1 in an open menu: the help on what the menu holds, and back to the menu after it.
  KeyRouter::instance().setMenuHelpHandler([this](FMenu* menu) {
    const struct { const FMenu* menu; std::int64_t topic; FKey opens; } places[] = {
        {&menus_->help, topics::hcHelpWindow, FKey::Meta_h},    {&menus_->file, kFilesHelpContext, FKey::Meta_f},
        {&menus_->edit, kEditingHelpContext, FKey::Meta_e},     {&menus_->connect, kTransferHelpContext, FKey::Meta_c},
        {&menus_->settings, kSettingsHelpContext, FKey::Meta_s}, {&menus_->quit, topics::hcScreen, FKey::Meta_q},
    };
    std::int64_t context = topics::hcScreen;
    FKey opens = FKey::None;
    for (const auto& place : places)
      if (place.menu == menu) {
        context = place.topic;
        opens = place.opens;
      }
    KeyRouter::instance().closeOpenMenu();
    {
      const HelpContext where(context);
      helpHook();
    }
    // As the user opened it: before the keys typed after the help's Esc, which belong to the menu.
    if (opens != FKey::None) KeyRouter::instance().typeNext(opens);
  });

  statusLine_ = std::make_unique<StatusLine>(this);
  struct Item { FKey key; const char* text; std::optional<Command> command; };
  const Item items[] = {
      {FKey::F1, "Help", Command::Help},          {FKey::F2, "Save", Command::SaveFile},
      {FKey::F3, "Load", Command::LoadFile},      {FKey::F4, "Edit", Command::EditProgram},
      {FKey::F5, "Overview", Command::Overview},
      {FKey::F10, "Quit", Command::QuitProgram},  {FKey::Escape, "Close", std::nullopt},
  };
  for (const auto& item : items) {
    auto key = std::make_unique<FStatusKey>(item.key, item.text, &statusLine_->bar);
    FStatusKey* k = key.get();
    if (const auto command = item.command) {
      k->addCallback("activate", [this, k, command] {
        k->unsetActive();  // the key would stay drawn pressed while its command runs
        statusLine_->bar.redraw();
        dispatch(*command);
      });
    }
    statusLine_->keys.push_back(std::move(key));
  }
  showStatusKeys(StatusPlace::MainScreen);
  Application::setStatusLineClick([this](int x) { return statusKeyAt(x); });

  findSerialPorts();
  // Both labels sit on the second-to-last row of the desktop, in front of every dialog.
  titleLabel_ = new TopLabel(this, TopLabel::Anchor::BottomLeft, 1, 2, 15);
  titleLabel_->setText(kProgramTitle);
  portLabel_ = new TopLabel(this, TopLabel::Anchor::BottomRight, 2, 2, 4);
  fileLabel_ = new TopLabel(this, TopLabel::Anchor::BottomLeft, 17, 2, 49);  // 40 columns of name, the fingerprint
  fileLabel_->fitToText();
  fileLabel_->hide();  // until a file is loaded or saved; hidden before the first paint, not after it
  // On the top line, at its right: never over a window's title, which stands lower.
  sizeWarning_ = new TopLabel(this, TopLabel::Anchor::TopRight, 0, 0, static_cast<int>(std::strlen(kSizeWarning)));
  sizeWarning_->setText(kSizeWarning);
  initStepProgram(state_.program);
  state_.history = UndoHistory(state_.program, &state_.names);
  updateUndoItems();
}

void TControllerApp::showStatusKeys(StatusPlace place) {
  FStatusBar& bar = statusLine_->bar;
  for (const auto& key : statusLine_->keys) bar.remove(key.get());
  for (const auto& key : statusLine_->keys) {
    const bool everywhere = key->getKey() == FKey::F1;
    const bool inWindow = key->getKey() == FKey::Escape;
    if (everywhere || (place == StatusPlace::MainScreen) != inWindow) bar.insert(key.get());
  }
  bar.setMessage(place == StatusPlace::Overview ? kOverviewKeys : "");
  bar.redraw();
}

// The key whose item is at column x (1-based) of the status line, for the keys that work in a
// window: F1 and Esc.
FKey TControllerApp::statusKeyAt(int x) const {
  const FStatusBar& bar = statusLine_->bar;
  int from = 1;
  for (std::size_t i = 1; i <= bar.getCount(); ++i) {
    const FStatusKey* key = bar.getStatusKey(static_cast<int>(i));
    // Drawn as " F1-Help" and a separator.
    const int width = 1 + static_cast<int>(FVTerm::getFOutput()->getKeyName(key->getKey()).getLength() + 1 +
                                           key->getText().getLength());
    if (x >= from && x < from + width)
      return key->getKey() == FKey::F1 || key->getKey() == FKey::Escape ? key->getKey() : FKey::None;
    from += width + 1;
  }
  return FKey::None;
}

// Undo and Redo are greyed when there is nothing to undo or redo.
void TControllerApp::updateUndoItems() {
  if (!menus_) return;
  menus_->undo.setEnable(state_.history.canUndo());
  menus_->redo.setEnable(state_.history.canRedo());
}

// The step editor and the overview then open on the step that changed.
void TControllerApp::undoOrRedo(bool undo) {
  if (const auto step = undo ? state_.history.undo(state_.program) : state_.history.redo(state_.program))
    state_.program.currentStep = static_cast<std::int16_t>(*step);
}

TControllerApp::~TControllerApp() {
  SignalWatch::instance().setHooks(nullptr);
  statusLine_.reset();
  menus_.reset();
}

void TControllerApp::readStartFiles() {
  loadSettingsFile();
  readPortConfig();
}

void TControllerApp::startUp() {
  HelpContext::setForMessages(kMessagesHelpContext);
  showSizeWarning();  // show() has shown every child, the warning too
  if (reportPortConfig() == PortFile::MustChoose) choosePort(PortChoice::AtStartUp);
  lineInit();
}

void TControllerApp::startWith(const std::string& path) {
  loadProgramFile(path);
  state_.history = UndoHistory(state_.program, &state_.names);
  updateUndoItems();
}

std::string TControllerApp::endBySignal(int signo) {
  std::string note;
  // Every end but Ctrl-C's keeps the edits: the user did not choose to drop them.
  if (state_.program.programModified && signo != SIGINT) {
    if (const auto path = rescueProgram(state_.program, state_.names))
      note = kRescuedNote + *path;
    else
      note = "quintava: unsaved edits could not be written to the current directory";
  }
  const auto also = [&note](const char* line) { note += (note.empty() ? "" : "\n") + std::string(line); };
  switch (leftMidRecord_) {
    case LeftMidRecord::Nothing: break;
    case LeftMidRecord::Program:
      also("quintava: the write was stopped; the controller may hold a partial program");
      break;
    case LeftMidRecord::Settings:
      also("quintava: the settings were stopped half sent: send them again");
      break;
  }
  lineRelease();
  return note;
}

void TControllerApp::keepForCrash() {
  const auto bytes = state_.program.programModified ? programFileBytes(state_.program) : std::nullopt;
  CrashRescue::keep(bytes ? *bytes : std::string_view{}, bytes ? namesFileText(state_.names) : std::string());
}

void TControllerApp::endIfStopped(LeftMidRecord left) {
  if (!stop_.cancelled()) return;
  leftMidRecord_ = left;
  Application::actOnPendingSignals();
}

void TControllerApp::bind(FMenuItem& item, Command command) {
  item.addCallback("clicked", [this, &item, command] {
    item.unsetSelected();  // a selected item's own accelerator would stay dead
    dispatch(command);
  });
}

bool TControllerApp::dialogOpen() const { return getModalDialogCounter() > 0; }

void TControllerApp::dispatch(Command command) {
  if (command == Command::Help) {
    helpHook();
    return;
  }
  if (dialogOpen() || running_ > 0) return;
  ++running_;
  switch (command) {
    case Command::About: showAboutBox(); break;
    case Command::LoadFile: loadProgramFile(); break;
    case Command::SaveFile: saveProgramFile(); break;
    case Command::SaveCsv: saveCsvCopy(); break;
    case Command::EditProgram:
      showStatusKeys(StatusPlace::Window);  // the step editor takes F1 and Esc, not the F-keys
      editProgram();
      showStatusKeys(StatusPlace::MainScreen);
      break;
    case Command::Overview: showOverview(); break;
    case Command::WriteDevice: writeDevice(); break;
    case Command::ReadDevice: readDevice(); break;
    case Command::SetComPort: choosePort(PortChoice::FromMenu); break;
    case Command::QuitProgram: quitProgram(); break;
    case Command::Setup: runSetup(); break;
    case Command::Undo: undoOrRedo(true); break;
    case Command::Redo: undoOrRedo(false); break;
    case Command::ChosenSteps: changeChosenSteps(); break;
    case Command::Help: break;
  }
  --running_;
  state_.history.note(state_.program);  // every change the command made is one step of undo
  updateUndoItems();
  showFileLabel();
}

bool TControllerApp::unsavedEditsSettled() {
  if (!state_.program.programModified) return true;
  // "Check Save" has the help on its message and answers, wherever it comes from (F3, F10, a read);
  // the Save dialog after Yes sets its own.
  const HelpContext where(kMessagesHelpContext);
  switch (runDialog(makeCheckSaveDialog(this))) {
    case cmNo: return true;
    // Yes whose save did not happen (cancelled, or failed) goes back to the program: edits stay.
    case cmYes: return saveProgramFile();
    default: return false;  // Esc: back to the program, edits kept
  }
}

void TControllerApp::quitProgram() {
  if (!unsavedEditsSettled()) return;
  lineRelease();
  FApplication::getApplicationObject()->quit();
}

void TControllerApp::adjustSize() {
  setGeometry(FPoint{1, 1}, FSize{getDesktopWidth(), getDesktopHeight()}, false);
  FWidget::adjustSize();
  showSizeWarning();
}

void TControllerApp::showSizeWarning() {
  if (!sizeWarning_) return;  // the framework adjusts sizes while the widget is being built
  const bool small = getDesktopWidth() < kMinColumns || getDesktopHeight() < kMinRows;
  if (small) {
    sizeWarning_->show();
    sizeWarning_->raiseWindow();  // in front of the menu bar, whose line it shares
  } else {
    sizeWarning_->hide();
  }
  // On a small screen dialogs reach the labels' row: the labels go behind them there.
  for (TopLabel* label : {titleLabel_, portLabel_, fileLabel_}) {
    label->setAlwaysOnTop(!small);
    if (small) label->lowerWindow();  // behind a dialog that was open before the screen shrank too
  }
}

void TControllerApp::draw() {
  // The desktop between the menu bar and the status line, in a medium-shade pattern.
  setColor(getColorTheme()->term_fg, getColorTheme()->term_bg);
  const auto width = getWidth();
  const FString row{width, UniChar::MediumShade};
  for (std::size_t y = 2; y < getHeight(); ++y) print() << FPoint{1, static_cast<int>(y)} << row;
}

}  // namespace quintava
