#include "app/controller_app.h"

#include "dialogs/check_save_dialog.h"
#include "ui/commands.h"
#include "ui/run_dialog.h"
#include "ui/type_ahead.h"

namespace quintava {

using namespace finalcut;

TControllerApp::TControllerApp(FWidget* parent) : FWidget(parent) {
  ignorePadding();
  setGeometry(FPoint{1, 1}, FSize{getDesktopWidth(), getDesktopHeight()}, false);
  buildMenuBar();
  buildStatusLine();
  // Both labels sit on the second-to-last row of the desktop, in front of every dialog.
  titleLabel_ = std::make_unique<TopLabel>(this, TopLabel::Anchor::BottomLeft, 1, 2, 15);
  titleLabel_->setText(kTitleText);
  portLabel_ = std::make_unique<TopLabel>(this, TopLabel::Anchor::BottomRight, 2, 2, 4);
  TypeAhead::instance().install(this);
  initStepProgram(state_.program);
}

TControllerApp::~TControllerApp() = default;

void TControllerApp::startUp() {
  countSerialPorts();
  loadSettingsFile();
  if (loadPortConfig() == -10) choosePort();
  lineInit();
}

void TControllerApp::addMenuItem(FMenu*, FMenuItem* item, Command command) {
  item->addCallback("clicked", [this, item, command] {
    item->unsetSelected();  // a selected item's own accelerator would stay dead
    dispatch(command);
  });
}

void TControllerApp::buildMenuBar() {
  menuBar_ = std::make_unique<FMenuBar>(this);
  auto* help = new FMenu("&Help ", menuBar_.get());
  addMenuItem(help, new FMenuItem(FKey::F1, "Help    ", help), Command::Help);
  addMenuItem(help, new FMenuItem("About...     ", help), Command::About);
  auto* file = new FMenu("&File ", menuBar_.get());
  addMenuItem(file, new FMenuItem(FKey::F2, "Save edited file      ", file), Command::SaveFile);
  addMenuItem(file, new FMenuItem(FKey::F3, "Load edited file      ", file), Command::LoadFile);
  auto* edit = new FMenu("&Edit ", menuBar_.get());
  addMenuItem(edit, new FMenuItem(FKey::F4, "Edit program   ", edit), Command::EditProgram);
  auto* connect = new FMenu("&Connect ", menuBar_.get());
  addMenuItem(connect, new FMenuItem("Write data to device     ", connect), Command::WriteDevice);
  addMenuItem(connect, new FMenuItem("Read data from device     ", connect), Command::ReadDevice);
  auto* settings = new FMenu("&Settings ", menuBar_.get());
  addMenuItem(settings, new FMenuItem("Setup     ", settings), Command::Setup);
  addMenuItem(settings, new FMenuItem("Set COM port     ", settings), Command::SetComPort);
  auto* quit = new FMenu("&Quit", menuBar_.get());
  addMenuItem(quit, new FMenuItem(FKey::F10, "Quit     ", quit), Command::QuitProgram);
  // The bar claims F10, Ctrl+Space and the Menu key for itself; F10 quits here instead.
  menuBar_->delAccelerator(menuBar_.get());
}

void TControllerApp::buildStatusLine() {
  statusBar_ = std::make_unique<FStatusBar>(this);
  struct Item { FKey key; const char* text; Command command; };
  const Item items[] = {
      {FKey::F1, "Help", Command::Help},          {FKey::F2, "Save", Command::SaveFile},
      {FKey::F3, "Load", Command::LoadFile},      {FKey::F4, "Edit", Command::EditProgram},
      {FKey::F10, "Quit", Command::QuitProgram},
  };
  for (const auto& item : items) {
    auto* key = new FStatusKey(item.key, item.text, statusBar_.get());
    const Command command = item.command;
    key->addCallback("activate", [this, key, command] {
      key->unsetActive();  // the key would stay drawn pressed while its command runs
      statusBar_->redraw();
      dispatch(command);
    });
  }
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
    case Command::EditProgram: editProgram(); break;
    case Command::WriteDevice: writeDevice(); break;
    case Command::ReadDevice: readDevice(); break;
    case Command::SetComPort: choosePort(); break;
    case Command::QuitProgram: quitProgram(); break;
    case Command::Setup: runSetup(); break;
    case Command::Help: break;
  }
  --running_;
}

void TControllerApp::quitProgram() {
  if (state_.program.programModified) {
    const int answer = runDialog(makeCheckSaveDialog(this));
    // Yes whose save did not happen (cancelled, or failed) goes back to the program: edits stay.
    if (answer == cmYes && !saveProgramFile()) return;
  }
  lineRelease();
  FApplication::getApplicationObject()->quit();
}

void TControllerApp::draw() {
  // The desktop between the menu bar and the status line, in the classic shaded pattern.
  setColor(getColorTheme()->term_fg, getColorTheme()->term_bg);
  const auto width = getWidth();
  const FString row{width, UniChar::MediumShade};
  for (std::size_t y = 2; y < getHeight(); ++y) print() << FPoint{1, static_cast<int>(y)} << row;
}

void TControllerApp::onKeyPress(FKeyEvent* ev) { FWidget::onKeyPress(ev); }

}  // namespace quintava
