#pragma once
// TControllerApp: the main widget. It owns the menu bar, the status line, the title and port labels,
// runs the start-up sequence, dispatches the commands and runs the quit flow. The command bodies of
// each feature live in their own file of this folder.
#include <final/final.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/help_topics.h"
#include "app/menu_commands.h"
#include "device/line_cancel.h"
#include "device/serial_line.h"
#include "files/port_config_file.h"
#include "ui/signal_watch.h"
#include "ui/top_label.h"

namespace quintava {

// Whether quintava.cfg named a port to use, or the user must choose one.
enum class PortFile { Usable, MustChoose };
// Set COM port at start-up (the line opens afterwards) or from the menu (the line is up).
enum class PortChoice { AtStartUp, FromMenu };

// The help file's topics for the places of the program.
constexpr std::int64_t kEditingHelpContext = topics::hcEditing;
constexpr std::int64_t kFilesHelpContext = topics::hcFiles;
constexpr std::int64_t kSettingsHelpContext = topics::hcSettings;
constexpr std::int64_t kPortsHelpContext = topics::hcPorts;
constexpr std::int64_t kMessagesHelpContext = topics::hcMessages;
constexpr std::int64_t kOverviewHelpContext = topics::hcOverview;
// The overview's keys on the status line, beside F1 and Esc.
constexpr const char* kOverviewKeys = "Space 0-9 +- Ins Del E ^C ^X ^V [ ] AltBS ^Y Enter R N O";
constexpr std::int64_t kTransferHelpContext = topics::hcTransfer;
constexpr std::int64_t kAboutHelpContext = topics::hcAboutQuintava;
constexpr std::size_t kMinColumns = 80, kMinRows = 25;  // the screen the program is laid out for
constexpr const char* kSizeWarning = "Quintava needs 80x25";

class TControllerApp : public finalcut::FWidget {
 public:
  explicit TControllerApp(finalcut::FWidget* parent);
  ~TControllerApp() override;

  // The run settings and the port read before the screen is first drawn, so that the first screen
  // shows the port and is one paint; nothing is shown here.
  void readStartFiles();
  // Start-up steps that may show dialogs (what readStartFiles found wrong, the port to choose); run
  // once the screen is up, before the event loop.
  void startUp();
  // The program file named on the command line, loaded as F3 loads one: the undo history starts
  // from it, so undo never empties the program the user started with.
  void startWith(const std::string& path);
  // The program is ended by `signo`: unsaved edits are rescued (any signal but SIGINT) and the line
  // is released. Returns what to tell the user once the terminal is back: where the edits went, and
  // a write to the controller that the signal stopped.
  std::string endBySignal(int signo);
  // Keeps what a crash writes (the program file's bytes while there are unsaved edits) current.
  void keepForCrash();

  AppState& state() { return state_; }
  void dispatch(Command command);
  // While a dialog is open only help is taken: the menu accelerators would otherwise act inside it.
  bool dialogOpen() const;

  // Command bodies (one file each).
  void showAboutBox();                   // about_box.cpp
  void helpHook();                       // help_hook.cpp
  void loadProgramFile();                // file_commands.cpp
  void loadProgramFile(const std::string& path);  // file_commands.cpp: as F3 does once a file is chosen
  bool saveProgramFile();                // file_commands.cpp: true when the file was written
  void saveCsvCopy();                    // file_commands.cpp: the program and names as CSV
  void editProgram();                    // editor_commands.cpp
  void showOverview();                   // overview_commands.cpp
  void changeChosenSteps();              // chosen_steps_command.cpp
  void nameOutput(int output);           // overview_commands.cpp: N on an output's row
  void writeDevice();                    // device_commands.cpp
  void readDevice();                     // device_commands.cpp
  void findSerialPorts();                // device_commands.cpp: sets highestSerialPort
  void lineInit();                       // device_commands.cpp: the last start-up step
  void lineRelease();                    // device_commands.cpp: at quit
  void sendSettings();                   // device_commands.cpp: after Setup
  void runSetup();                       // setup_commands.cpp
  void loadSettingsFile();               // setup_commands.cpp
  void saveSettingsFile();               // setup_commands.cpp
  void readPortConfig();                 // port_commands.cpp: into startPort_, no dialog
  PortFile reportPortConfig();           // port_commands.cpp: what startPort_ needs said
  void choosePort(PortChoice when);      // port_commands.cpp
  void applyPort();                      // port_commands.cpp
  void savePortConfig();                 // port_commands.cpp

  TopLabel& portLabel() { return *portLabel_; }

  // Where the user is, for the keys the status line shows: the main screen's commands, or in a
  // window F1 and Esc (and in the overview the keys of its grid).
  enum class StatusPlace { MainScreen, Window, Overview };
  void showStatusKeys(StatusPlace place);

 protected:
  void draw() override;
  void adjustSize() override;  // the terminal was resized

 private:
  struct Menus;
  struct StatusLine;
  void quitProgram();
  void fileChosen(const std::string& path);
  // Before the step program is replaced or left: with unsaved edits "Check Save" asks; true when
  // the caller may go on (saved, or No), false for Esc or a save that did not happen.
  bool unsavedEditsSettled();
  void showSizeWarning();
  void updateUndoItems();
  void showFileLabel();
  void undoOrRedo(bool undo);
  void bind(finalcut::FMenuItem& item, Command command);
  // After a transfer: a signal that ends the program stopped it, so the program ends here, before
  // its outcome is shown. `left` is what the stop left on the controller.
  enum class LeftMidRecord { Nothing, Program, Settings };
  void endIfStopped(LeftMidRecord left);
  finalcut::FKey statusKeyAt(int x) const;  // a click on the status line under a window

  AppState state_;
  LineCancel stop_;  // cancelled by a signal that ends the program: a transfer stops at once
  SerialLine line_;  // the line to the controller; it owns the port index
  SignalHooks signalHooks_;
  LeftMidRecord leftMidRecord_ = LeftMidRecord::Nothing;
  // A menu embeds the item that stands for it in the bar, so menus and items cannot be left to the
  // bar to free; they live here and leave their parents in reverse order.
  std::unique_ptr<Menus> menus_;
  std::unique_ptr<StatusLine> statusLine_;
  TopLabel* titleLabel_ = nullptr;  // owned by this widget (a FINAL CUT child)
  TopLabel* portLabel_ = nullptr;
  PortConfigReading startPort_;  // the port file as read at start
  TopLabel* sizeWarning_ = nullptr;  // shown while the terminal is smaller than 80x25
  TopLabel* fileLabel_ = nullptr;    // the program file's name, between the title and the port
  int running_ = 0;  // depth of command bodies in progress
};

}  // namespace quintava
