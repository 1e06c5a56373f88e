// The three transactions against the simulated controller: over a real pseudo-terminal pair, and
// on a line held in memory for the table of every exit.
#include <gtest/gtest.h>

#include <functional>
#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "device/record_recovery.h"
#include "device/serial_line.h"
#include "device/transactions.h"
#include "model/number_text.h"
#include "files/unique_fd.h"
#include "pty_peer.h"
#include "sim/controller_engine.h"
#include "support/memory_line.h"
#include "support/scratch.h"

namespace quintava {
namespace {

using test::PtyPeer;
using test::TempDir;

enum class Exchange { Settings, Download, Read };

struct CountingObserver : TransferObserver {
  int begins = 0;
  int ends = 0;
  void transferBegins() override { ++begins; }
  void transferEnds() override { ++ends; }
};

// A program that differs from what the simulator holds in every slot, with state a read must keep.
StepProgram hostProgram() {
  StepProgram p;
  for (int i = 0; i < kMaxSteps; ++i) {
    p.stepOutputs[i] = static_cast<std::uint16_t>(0x100 + i);
    p.stepDelays[i] = static_cast<std::int16_t>(i % 99 + 1);
    p.delayText[i] = formatDelay(p.stepDelays[i]);
  }
  p.programLength = 7;
  p.currentStep = 12;
  p.programModified = true;
  return p;
}

sim::Eeprom simProgram() {
  sim::Eeprom e = sim::blankEeprom();
  for (int i = 0; i < kMaxSteps; ++i) {
    e.steps[2 * i] = static_cast<std::uint8_t>(i * 5);
    e.steps[2 * i + 1] = static_cast<std::uint8_t>(i + 1);
  }
  return e;
}

bool holdsSimProgram(const StepProgram& p) {
  const sim::Eeprom e = simProgram();
  for (int i = 0; i < kMaxSteps; ++i)
    if (p.stepOutputs[i] != e.steps[2 * i] || p.stepDelays[i] != e.steps[2 * i + 1] ||
        p.delayText[i] != formatDelay(e.steps[2 * i + 1]))
      return false;
  return true;
}

using LineTest = test::LineFixture;

// ---- Every exit of the three transactions, as the controller's replies lead to it ----

struct Row {
  const char* name;
  Exchange exchange;
  sim::Faults faults;
  Outcome outcome;
  std::size_t hostBytes;  // what reached the controller
  int transfers;          // WAIT box put up (and taken down) this many times
};

sim::Faults f(void (*set)(sim::Faults&)) {
  sim::Faults faults;
  set(faults);
  return faults;
}

// A command not answered as one is asked again after a round of filler (a controller may have been
// left inside a record).
constexpr std::size_t kAskedTwice = 2 + kRecordSize;

const Row kRows[] = {
    {"settings_stored", Exchange::Settings, {}, Outcome::Stored, 21, 0},
    {"download_stored", Exchange::Download, {}, Outcome::Stored, 121, 1},
    {"read_complete", Exchange::Read, {}, Outcome::ReadComplete, 1, 1},
    {"settings_wrong_ack", Exchange::Settings, f([](sim::Faults& x) { x.wrongAck = true; }),
     Outcome::CommunicationError, kAskedTwice, 0},
    {"download_wrong_ack", Exchange::Download, f([](sim::Faults& x) { x.wrongAck = true; }),
     Outcome::CommunicationError, kAskedTwice, 0},
    {"read_wrong_ack", Exchange::Read, f([](sim::Faults& x) { x.wrongAck = true; }),
     Outcome::CommunicationError, kAskedTwice, 0},
    {"settings_silent", Exchange::Settings, f([](sim::Faults& x) { x.silent = true; }),
     Outcome::CommunicationError, kAskedTwice, 0},
    {"download_silent", Exchange::Download, f([](sim::Faults& x) { x.silent = true; }),
     Outcome::CommunicationError, kAskedTwice, 0},
    {"read_silent", Exchange::Read, f([](sim::Faults& x) { x.silent = true; }),
     Outcome::CommunicationError, kAskedTwice, 0},
    {"settings_record_n", Exchange::Settings, f([](sim::Faults& x) { x.failSettings = true; }),
     Outcome::EepromError, 21, 0},
    {"settings_record_no_reply", Exchange::Settings, f([](sim::Faults& x) { x.silentAfter = 0; }),
     Outcome::CommunicationError, 21, 0},
    {"settings_record_other_byte", Exchange::Settings,
     f([](sim::Faults& x) { x.oddSettingsReply = true; }), Outcome::OddSettingsReply, 21, 0},
    {"header_n", Exchange::Download, f([](sim::Faults& x) { x.failHeader = true; }),
     Outcome::EepromError, 21, 1},
    {"header_no_reply", Exchange::Download, f([](sim::Faults& x) { x.silentAfter = 0; }),
     Outcome::CommunicationError, 21, 1},
    // Any byte but 'n' lets the download go on: all five blocks still go out.
    {"header_other_byte", Exchange::Download, f([](sim::Faults& x) { x.oddHeaderReply = true; }),
     Outcome::Stored, 121, 1},
    // A wrong sum stops at once: no status awaited, no later block sent.
    {"block3_wrong_sum", Exchange::Download, f([](sim::Faults& x) { x.badBlockSum = 2; }),
     Outcome::DownloadChecksumError, 81, 1},
    {"block1_sum_missing", Exchange::Download, f([](sim::Faults& x) { x.silentAfter = 1; }),
     Outcome::DownloadChecksumError, 41, 1},
    {"block5_status_n", Exchange::Download, f([](sim::Faults& x) { x.failBlock = 4; }),
     Outcome::EepromError, 121, 1},
    {"block1_status_other", Exchange::Download, f([](sim::Faults& x) { x.badStatus = 0; }),
     Outcome::CommunicationError, 41, 1},
    {"block1_status_missing", Exchange::Download, f([](sim::Faults& x) { x.silentAfter = 2; }),
     Outcome::CommunicationError, 41, 1},
    {"read_silent_after_37", Exchange::Read, f([](sim::Faults& x) { x.silentAfter = 37; }),
     Outcome::CommunicationError, 1, 1},
    {"read_stream_sum_wrong", Exchange::Read, f([](sim::Faults& x) { x.badStreamSum = true; }),
     Outcome::ReadChecksumError, 1, 1},
    {"read_stream_sum_missing", Exchange::Read, f([](sim::Faults& x) { x.silentAfter = 100; }),
     Outcome::ReadChecksumError, 1, 1},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// One row's exchange on `line`, checked: its outcome, the WAIT box's hooks, and the step program,
// which only a complete read changes, and then only in its three step items. `hostBytes` tells what
// reached the controller.
void expectRow(const Row& row, ByteLine& line, const std::function<std::size_t()>& hostBytes) {
  DeviceSettings settings;
  settings.speed = 1;
  StepProgram program = hostProgram();
  const StepProgram before = program;
  CountingObserver observer;
  Outcome outcome{};
  switch (row.exchange) {
    case Exchange::Settings:
      outcome = sendSettings(line, settings);
      break;
    case Exchange::Download:
      outcome = downloadProgram(line, settings, program, observer);
      break;
    case Exchange::Read:
      outcome = readProgram(line, program, observer);
      break;
  }

  EXPECT_EQ(outcome, row.outcome);
  EXPECT_EQ(hostBytes(), row.hostBytes);
  EXPECT_EQ(observer.begins, row.transfers);
  EXPECT_EQ(observer.ends, row.transfers);
  if (outcome == Outcome::ReadComplete) {
    EXPECT_TRUE(holdsSimProgram(program));
  } else {
    EXPECT_EQ(program, before);
  }
  EXPECT_EQ(program.programLength, before.programLength);
  EXPECT_EQ(program.currentStep, before.currentStep);
  EXPECT_EQ(program.programModified, before.programModified);
}

// Every row on a line held in memory, the simulator's engine answering each byte: a controller that
// stays silent costs no wait.
class FailureTable : public ::testing::TestWithParam<Row> {};

TEST_P(FailureTable, OutcomeBytesAndMemory) {
  const Row& row = GetParam();
  sim::ControllerEngine engine(simProgram(), row.faults);
  test::MemoryLine line([&](std::uint8_t byte) { return engine.receive(byte); });
  expectRow(row, line, [&] { return line.sent.size(); });
}

INSTANTIATE_TEST_SUITE_P(Device, FailureTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row_info) { return row_info.param.name; });

// A few rows on the real serial line over a pseudo-terminal, the silent ones among them, with a
// receive budget of a tenth of the real one.
class FailureTableOnPty : public LineTest, public ::testing::WithParamInterface<Row> {};

TEST_P(FailureTableOnPty, OutcomeBytesAndMemory) {
  const Row& row = GetParam();
  PtyPeer peer(link, simProgram(), row.faults);
  SerialLine line(LineTrace(""));
  line.setReceiveBudget(kReceiveBudget / 10);
  ASSERT_FALSE(line.lineInit().has_value());
  expectRow(row, line, [&] { return peer.received().size(); });
}

std::vector<Row> rowsNamed(std::initializer_list<std::string> names) {
  std::vector<Row> rows;
  for (const Row& row : kRows)
    if (std::find(names.begin(), names.end(), row.name) != names.end()) rows.push_back(row);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Device, FailureTableOnPty,
                         ::testing::ValuesIn(rowsNamed({"settings_stored", "download_stored", "read_complete",
                                                        "download_wrong_ack", "download_silent",
                                                        "block1_status_missing", "read_silent_after_37"})),
                         [](const ::testing::TestParamInfo<Row>& row_info) { return row_info.param.name; });

// ---- Byte-exact records and the order of waits, seen from the host's side of the line ----

// Forwards to the real line and notes each operation, the waits and the WAIT-box hooks.
class RecordingLine final : public ByteLine, public TransferObserver {
 public:
  explicit RecordingLine(ByteLine& line) : line_(line) {}
  bool lineReady() override { return line_.lineReady(); }
  bool lineSend(std::uint16_t value) override {
    events.push_back(hex("S", value));
    return line_.lineSend(value);
  }
  int lineReceive() override {
    const int got = line_.lineReceive();
    events.push_back(got == kNoReply ? "R-" : hex("R", got));
    return got;
  }
  void lineDrain() override {
    events.push_back("drain");
    line_.lineDrain();
  }
  void transferBegins() override { events.push_back("begins"); }
  void transferEnds() override { events.push_back("ends"); }
  WaitFunction waiter() {
    return [this](int ms) { events.push_back("W" + std::to_string(ms)); };
  }
  std::vector<std::string> events;

 private:
  static std::string hex(const char* tag, int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s%02X", tag, value & 0xFF);
    return buf;
  }
  ByteLine& line_;
};

void add(std::vector<std::string>& v, std::initializer_list<const char*> items) {
  v.insert(v.end(), items.begin(), items.end());
}
void repeat(std::vector<std::string>& v, int times, std::initializer_list<const char*> items) {
  for (int i = 0; i < times; ++i) add(v, items);
}

TEST_F(LineTest, StartUpProgramDownloadsByteForByte) {
  PtyPeer peer(link);
  SerialLine serial(LineTrace(""));
  ASSERT_FALSE(serial.lineInit().has_value());
  RecordingLine line(serial);
  StepProgram program;
  initStepProgram(program);

  EXPECT_EQ(downloadProgram(line, DeviceSettings{}, program, line, line.waiter()), Outcome::Stored);

  std::vector<std::string> want;
  add(want, {"drain", "S66", "R37", "begins", "S00", "S01"});
  repeat(want, 18, {"S00"});
  add(want, {"R37", "W100"});
  for (int block = 0; block < kStepBlocks; ++block) {
    repeat(want, 10, {"S00", "S01"});
    add(want, {"R0A", "R37", "W20"});
  }
  add(want, {"ends"});
  EXPECT_EQ(line.events, want);

  std::vector<std::uint8_t> wire{0x66, 0x00, 0x01};
  wire.resize(21, 0x00);
  for (int i = 0; i < 50; ++i) wire.insert(wire.end(), {0x00, 0x01});
  EXPECT_EQ(peer.received(), wire);
  EXPECT_EQ(wire.size(), 121u);
}

// The transactions tell their own progress: every byte of the exchange counted against its whole,
// and the step block under way, so no front end needs to know the protocol's layout.
TEST_F(LineTest, EachExchangeReportsItsBytesAndBlocks) {
  struct Recorder : TransferObserver {
    void progress(const TransferProgress& now) override {
      if (blocks.empty() || blocks.back() != now.block) blocks.push_back(now.block);
      last = now;
      ++calls;
    }
    std::vector<int> blocks;
    TransferProgress last;
    std::size_t calls = 0;
  };
  PtyPeer peer(link);
  SerialLine line(LineTrace(""));
  StepProgram program;
  initStepProgram(program);
  const struct {
    const char* name;
    std::function<Outcome(Recorder&)> run;
    std::size_t total;
    std::vector<int> blocks;
  } cases[] = {
      {"download", [&](Recorder& r) { return downloadProgram(line, DeviceSettings{}, program, r, [](int) {}); },
       kDownloadWireBytes, {0, 1, 2, 3, 4, 5}},
      {"read", [&](Recorder& r) { return readProgram(line, program, r); }, kReadWireBytes, {0}},
      {"settings", [&](Recorder& r) { return sendSettings(line, DeviceSettings{}, r, [](int) {}); }, kSettingsWireBytes, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    const Outcome outcome = c.run(r);
    EXPECT_TRUE(outcome == Outcome::Stored || outcome == Outcome::ReadComplete);
    EXPECT_EQ(r.last.total, c.total);
    EXPECT_EQ(r.last.bytes, c.total) << "every byte of the exchange counted";
    EXPECT_EQ(r.calls, c.total);
    EXPECT_EQ(r.blocks, c.blocks);
  }
  EXPECT_EQ(kDownloadWireBytes, 133u);
  EXPECT_EQ(kReadWireBytes, 103u);
}

TEST_F(LineTest, FullBlockSumsToD4AndHighBitsStayHome) {
  PtyPeer peer(link);
  SerialLine serial(LineTrace(""));
  ASSERT_FALSE(serial.lineInit().has_value());
  RecordingLine line(serial);
  StepProgram program;
  initStepProgram(program);
  for (int i = 10; i < 20; ++i) {
    program.stepOutputs[i] = 0x3FF;  // only the low byte goes out
    program.stepDelays[i] = 99;
  }
  program.programLength = 0x0132;  // low byte 0x32

  ASSERT_EQ(downloadProgram(line, DeviceSettings{}, program, line, line.waiter()), Outcome::Stored);
  // The second block's sum is the third received byte after the header's reply.
  std::vector<std::string> sums;
  for (std::size_t i = 0; i + 21 < line.events.size(); ++i)
    if (line.events[i] == "W100" || line.events[i] == "W20") sums.push_back(line.events[i + 21]);
  ASSERT_GE(sums.size(), 2u);
  EXPECT_EQ(sums[1], "RD4");

  const std::vector<std::uint8_t> wire = peer.received();
  EXPECT_EQ(wire[2], 0x32);
  EXPECT_EQ(wire[21 + 20], 0xFF);
  EXPECT_EQ(wire[21 + 21], 99);
  const sim::Eeprom stored = peer.eepromAfterStop();
  EXPECT_EQ(stored.programLength, 0x32);
  EXPECT_EQ(stored.steps[20], 0xFF);
}

TEST_F(LineTest, SettingsRecordCarriesTheSettingsByte) {
  struct Case {
    DeviceSettings settings;
    std::uint8_t first;
  };
  DeviceSettings all;
  all.clockMode = all.startSource = all.periodicity = all.speed = all.endState = 1;
  DeviceSettings clockOnly;
  clockOnly.clockMode = 1;
  for (const Case& c : {Case{DeviceSettings{}, 0x00}, Case{all, 0x1F}, Case{clockOnly, 0x10}}) {
    PtyPeer peer(link);
    SerialLine serial(LineTrace(""));
    ASSERT_FALSE(serial.lineInit().has_value());
    RecordingLine line(serial);
    EXPECT_EQ(sendSettings(line, c.settings, line.waiter()), Outcome::Stored);

    std::vector<std::uint8_t> wire{0x65, c.first};
    wire.resize(21, 0x00);
    EXPECT_EQ(peer.received(), wire);
    // The pause comes between the acknowledgement and the record.
    ASSERT_GE(line.events.size(), 5u);
    EXPECT_EQ(line.events[3], "W100");
    EXPECT_EQ(peer.eepromAfterStop().settingsByte, c.first);
  }
}

TEST_F(LineTest, ReadBringsDelaysIntoRangeButSumsThemAsReceived) {
  sim::Eeprom e = sim::blankEeprom();
  e.steps[0] = 0xA5;
  e.steps[1] = 0;    // slot 0: delay 0
  e.steps[2] = 0x01;
  e.steps[3] = 200;  // slot 1: delay 200
  e.steps[5] = 99;
  PtyPeer peer(link, e);
  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());
  StepProgram program = hostProgram();
  CountingObserver observer;

  ASSERT_EQ(readProgram(line, program, observer), Outcome::ReadComplete);
  EXPECT_EQ(program.stepOutputs[0], 0xA5);
  EXPECT_EQ(program.stepDelays[0], 1);
  EXPECT_EQ(program.delayText[0], " 1");
  EXPECT_EQ(program.stepDelays[1], 99);
  EXPECT_EQ(program.delayText[1], "99");
  EXPECT_EQ(program.stepDelays[2], 99);
  EXPECT_EQ(program.stepDelays[3], 1);
  EXPECT_EQ(program.programLength, 7);
}

// A controller that answers one byte every 1.8 s would hold a read for some 200 s on the per-byte
// budget alone: the transaction's own deadline (its wire time and one budget) ends it.
TEST_F(LineTest, ADribblingControllerEndsWithinTheTransactionsDeadline) {
  auto peer = std::make_unique<PtyPeer>(link, sim::blankEeprom(), sim::Faults{}, std::chrono::milliseconds(1800));
  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());
  StepProgram program = hostProgram();
  const StepProgram before = program;
  CountingObserver observer;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(readProgram(line, program, observer), Outcome::CommunicationError);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(10)) << "held for " << std::chrono::duration<double>(took).count() << " s";
  EXPECT_EQ(program, before);
  // A controller in time is fine again: each transaction gets a deadline of its own.
  peer.reset();
  PtyPeer prompt(link);
  EXPECT_EQ(sendSettings(line, DeviceSettings{}), Outcome::Stored);
}

// The filler that may bring a controller back first (seven records, 140 bytes) counts among the bytes.
TEST(TransactionBudget, IsTheWireTimeTheWaitsAndOneReceiveBudget) {
  EXPECT_EQ(kMostFillerBytes, 140u);
  EXPECT_EQ(transactionBudget(0, 0), std::chrono::milliseconds(584) + kReceiveBudget);  // 583.3 ms, rounded up
  EXPECT_EQ(transactionBudget(100, 100), std::chrono::milliseconds(1000 + 100) + kReceiveBudget);
  EXPECT_EQ(transactionBudget(1, 0), std::chrono::milliseconds(588) + kReceiveBudget);
}

// Another program (a terminal program run as root) opens the port while quintava holds it and leaves
// flow control and canonical input behind: the next transaction puts the line right again, so
// steps holding XON and XOFF still come through.
TEST_F(LineTest, SettingsChangedByAnotherProgramArePutBackBeforeTheNextTransfer) {
  sim::Eeprom e = sim::blankEeprom();
  e.steps[0] = 0x11;  // XON
  e.steps[2] = 0x13;  // XOFF
  e.steps[4] = 0x0D;  // a carriage return, which canonical input would turn into a line end
  PtyPeer peer(link, e);
  SerialLine line(LineTrace(""));
  ASSERT_FALSE(line.lineInit().has_value());
  CountingObserver observer;
  StepProgram first = hostProgram();
  ASSERT_EQ(readProgram(line, first, observer), Outcome::ReadComplete);

  {
    const UniqueFd other(::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_TRUE(other);
    termios t{};
    ASSERT_EQ(::tcgetattr(other.get(), &t), 0);
    t.c_iflag |= IXON | IXOFF | ICRNL;
    t.c_lflag |= ICANON | ECHO;
    t.c_cc[VMIN] = 100;
    ASSERT_EQ(::tcsetattr(other.get(), TCSANOW, &t), 0);
  }

  StepProgram second = hostProgram();
  ASSERT_EQ(readProgram(line, second, observer), Outcome::ReadComplete);
  EXPECT_EQ(second.stepOutputs[0], 0x11);
  EXPECT_EQ(second.stepOutputs[1], 0x13);
  EXPECT_EQ(second.stepOutputs[2], 0x0D);
}

}  // namespace
}  // namespace quintava
