#include <string>

#include "app/controller_app.h"
#include "device/open_failure.h"
#include "device/port_map.h"
#include "device/transactions.h"
#include "device/transfer_result.h"
#include "device/transfer_text.h"
#include "dialogs/transfer_dialogs.h"
#include "dialogs/wait_box.h"
#include "jobs/job.h"
#include "ui/close_codes.h"
#include "ui/help_context.h"
#include "ui/key_router.h"
#include "ui/message_box.h"
#include "ui/run_dialog.h"

namespace quintava {

namespace {

// Whether bytes of the exchange's records reached the line: a stop from then on leaves the
// controller holding part of them.
class RecordWatch : public TransferObserver {
 public:
  void progress(const TransferProgress& now) override { recordBegun_ = now.recordBytes > 0; }
  bool recordBegun() const { return recordBegun_; }

 private:
  bool recordBegun_ = false;
};

// Puts the WAIT box up when step data starts to move and takes it down before any message.
class WaitBoxObserver final : public RecordWatch {
 public:
  explicit WaitBoxObserver(finalcut::FWidget* parent) : parent_(parent) {}
  void transferBegins() override { box_ = makeWaitBox(parent_); }
  void transferEnds() override { box_.reset(); }

 private:
  finalcut::FWidget* parent_;
  std::unique_ptr<Dialog> box_;
};

void report(finalcut::FWidget* parent, const TransferResult& result) {
  const TransferText text = transferText(result);
  if (text.boxed) showMessage(parent, text.error ? MessageKind::Error : MessageKind::Confirm, text.lines);
}

void report(finalcut::FWidget* parent, Outcome outcome, const SerialLine& line) { report(parent, resultOf(outcome, line)); }

// Keys and clicks made while a transfer held the screen are dropped when it ends, so that its
// outcome is always seen (an Enter would otherwise close the message before it is drawn).
template <typename Transfer>
auto transferThenDropTypedAhead(Transfer&& run) {
  auto outcome = run();
  KeyRouter::instance().dropTypedAhead();
  return outcome;
}

}  // namespace

void TControllerApp::writeDevice() {
  const HelpContext where(kTransferHelpContext);
  if (runDialog(makeDownloadDialog(this)) != cmOK) return;
  jobs::Job job;
  job.action = jobs::Action::Write;
  job.verify = false;  // the Read command is the screen's way to look again
  job.program = state_.program;
  job.settings = state_.settings;
  WaitBoxObserver waitBox(this);
  const jobs::JobResult result = transferThenDropTypedAhead([&] { return jobs::runJobOn(job, line_, waitBox); });
  endIfStopped(waitBox.recordBegun() ? LeftMidRecord::Program : LeftMidRecord::Nothing);
  report(this, result.exchange);
}

void TControllerApp::readDevice() {
  // The read replaces the step program: unsaved edits are settled first.
  if (!unsavedEditsSettled()) return;
  const HelpContext where(kTransferHelpContext);  // the step editor after the read sets its own
  if (runDialog(makeReadDialog(this)) != cmOK) return;
  // Into a copy of the program that keeps its length: the controller does not report one.
  jobs::Job job;
  job.action = jobs::Action::Read;
  job.program = state_.program;
  job.readLength = state_.program.programLength;
  WaitBoxObserver waitBox(this);
  const jobs::JobResult result = transferThenDropTypedAhead([&] { return jobs::runJobOn(job, line_, waitBox); });
  endIfStopped(LeftMidRecord::Nothing);
  if (!result.program) {
    report(this, result.exchange);
    return;
  }
  state_.program = *result.program;
  state_.program.currentStep = 0;
  showStatusKeys(StatusPlace::Window);  // as after F4: the step editor takes F1 and Esc
  editProgram();
  showStatusKeys(StatusPlace::MainScreen);
}

void TControllerApp::sendSettings() {
  RecordWatch watch;
  const Outcome outcome = transferThenDropTypedAhead([&] { return quintava::sendSettings(line_, state_.settings, watch); });
  endIfStopped(watch.recordBegun() ? LeftMidRecord::Settings : LeftMidRecord::Nothing);
  report(this, outcome, line_);
}

void TControllerApp::findSerialPorts() { state_.highestSerialPort = static_cast<std::int16_t>(highestSerialPort()); }

// At start-up nothing is shown when the port cannot be opened (no controller attached is normal);
// the first transaction opens it again and reports why it cannot.
void TControllerApp::lineInit() {
  line_.lineInit();
}

void TControllerApp::lineRelease() { line_.lineRelease(); }

}  // namespace quintava
