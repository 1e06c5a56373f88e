// Keys give the same result however fast they arrive: each key list is typed one key at a time in
// one session and written in a single burst in another, and the files the program then writes must
// be byte for byte the same, and what the row expects.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "editor_screen.h"
#include "quintava_session.h"

namespace quintava::e2e {
namespace {

enum class Dialog { Program, Setup, Port };

struct Row {
  const char* name;
  Dialog dialog;
  std::vector<Stroke> keys;
  std::string expected;  // the start of the program file after its header, or the whole settings or port file
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::string kHeader = "TarvolindQuintava\r\n";

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Four silent pseudo-terminals as COM1..COM4, so that every port of the port dialog can be chosen.
class FourPorts {
 public:
  FourPorts() {
    for (int n = 1; n <= 4; ++n) {
      const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) continue;
      fds_.push_back(fd);
      env_["QUINTAVA_COM" + std::to_string(n)] = ::ptsname(fd);
    }
  }
  ~FourPorts() {
    for (int fd : fds_) ::close(fd);
  }
  FourPorts(const FourPorts&) = delete;
  FourPorts& operator=(const FourPorts&) = delete;
  const std::map<std::string, std::string>& env() const { return env_; }

 private:
  std::vector<int> fds_;
  std::map<std::string, std::string> env_;
};

// What a run returns when it stops short: where, and the screen it stopped on (printed once).
std::string stuck(const std::string& where, Terminal& t) {
  std::cerr << where << "\n" << t.screen() << "\n";
  return where;
}

class KeyBurst : public ::testing::TestWithParam<Row> {
 protected:
  // Runs the row's keys in a fresh session, slowly or in one burst, and returns the file they led to.
  std::string run(bool together) {
    TempDir dir;
    preparePort(dir.path());
    FourPorts ports;
    QuintavaSession q(dir.path(), ports.env());
    if (!q.ready()) return stuck("<not ready>", *q);
    const Row& row = GetParam();
    switch (row.dialog) {
      case Dialog::Program:
        q->pressF(4);
        if (!q->waitForText("Step 1")) return stuck("<no editor>", *q);
        break;
      case Dialog::Setup:
      case Dialog::Port:
        q->pressAlt('s');
        if (!q->waitForText("Set COM port")) return stuck("<no Settings menu>", *q);
        if (row.dialog == Dialog::Port) q->press(Key::Down);
        q->press(Key::Enter);
        if (!q->waitForText(row.dialog == Dialog::Port ? "Ports:" : "Mode:")) return stuck("<no dialog>", *q);
        break;
    }
    if (together) q->burst(row.keys);
    else q->typeKeys(row.keys);

    switch (row.dialog) {
      case Dialog::Program: {
        if (!q->waitForNoText("Program")) return stuck("<editor still open>", *q);
        q->pressF(2);
        if (!q->waitForText("Filename:")) return stuck("<no Save dialog>", *q);
        q->type("out");
        q->press(Key::Enter);
        if (!q->waitFor([&] { return std::filesystem::exists(dir / "out.dat"); })) return stuck("<not saved>", *q);
        return readFile(dir / "out.dat");
      }
      case Dialog::Setup:
        // Saved before it is sent; the silent line then reports a communication error.
        if (!q->waitForText("Communication error !", 5s)) return stuck("<not sent>", *q);
        return readFile(dir / "quintava.stp");
      case Dialog::Port:
        if (!q->waitForNoText("Ports:")) return stuck("<port dialog still open>", *q);
        q->settle();
        return readFile(dir / "quintava.cfg");
    }
    return {};
  }
};

TEST_P(KeyBurst, OneAtATimeAndAllAtOnceGiveTheSameFile) {
  const Row& row = GetParam();
  const std::string slow = run(false);
  const std::string fast = run(true);
  if (row.dialog == Dialog::Program) {
    ASSERT_EQ(slow.substr(0, kHeader.size()), kHeader) << slow;
    EXPECT_EQ(slow.substr(kHeader.size(), row.expected.size()), row.expected) << slow;
  } else {
    EXPECT_EQ(slow, row.expected);
  }
  EXPECT_EQ(fast, slow) << "written at once, the keys gave another result";
}

const Key Down = Key::Down, Up = Key::Up, Space = Key::Space, Enter = Key::Enter, Esc = Key::Escape, Tab = Key::Tab;

INSTANTIATE_TEST_SUITE_P(
    KeyLists, KeyBurst,
    ::testing::Values(
        Row{"DownSpace", Dialog::Program, {key(Down), key(Space), key(Enter), key(Esc)}, "2  1\r\n0  1\r\n"},
        Row{"DownDownSpaceUpSpace", Dialog::Program,
            {key(Down), key(Down), key(Space), key(Up), key(Space), key(Enter), key(Esc)}, "6  1\r\n"},
        Row{"WholeStepAtOnce", Dialog::Program,
            {key(Space), key(Down), key(Down), key(Space), alt('d'), text("42"), key(Enter), key(Esc)},
            "5 42\r\n0  1\r\n"},
        Row{"UpWrapsToOut8", Dialog::Program, {key(Up), key(Space), key(Enter), key(Esc)}, "128  1\r\n0  1\r\n"},
        Row{"DownWrapsToOut1", Dialog::Program,
            {key(Up), key(Down), key(Space), key(Enter), key(Esc)}, "1  1\r\n"},
        Row{"TwoSteps", Dialog::Program,
            {key(Space), key(Enter), key(Down), key(Space), key(Enter), key(Esc)}, "1  1\r\n2  1\r\n0  1\r\n"},
        Row{"TabToDelay", Dialog::Program, {key(Tab), text("7"), key(Enter), key(Esc)}, "0  7\r\n"},
        Row{"GotoStep3", Dialog::Program,
            {alt('g'), text("3"), key(Enter), key(Space), key(Enter), key(Esc)}, "0  1\r\n0  1\r\n1  1\r\n0  1\r\n"},
        Row{"SetupOptions", Dialog::Setup,
            {key(Enter), key(Down), key(Space), key(Tab), key(Down), key(Space), key(Tab), key(Tab), key(Down),
             key(Space), key(Enter)},
            bytes({0, 1, 1, 0, 1})},
        Row{"SetupExternalClock", Dialog::Setup, {key(Down), key(Space), key(Enter)}, bytes({1, 0, 0, 0, 0})},
        Row{"PortCom3", Dialog::Port, {key(Down), key(Down), key(Space), key(Enter)}, "Serialport: COM3"},
        Row{"PortUpWrapsToCom4", Dialog::Port, {key(Up), key(Space), key(Enter)}, "Serialport: COM4"}),
    [](const ::testing::TestParamInfo<Row>& row_info) { return std::string(row_info.param.name); });

// Esc among keys that arrive together: each Esc closes one level, and the key after it is that key,
// as when they come one at a time. The program of three steps is loaded, the row's way there typed
// slowly; then its keys, slowly in one session, in one write in another and 10 ms apart in a third.
struct EscRow {
  const char* name;
  std::vector<Stroke> setup;
  const char* ready;  // on screen once the setup is done
  std::vector<Stroke> keys;
  std::vector<const char*> gone;  // off the screen after the keys
  std::vector<Stroke> then;       // typed slowly after the keys
  const char* shown;              // on screen at the end
};

void PrintTo(const EscRow& row, std::ostream* os) { *os << row.name; }

class EscBurst : public ::testing::TestWithParam<EscRow> {
 protected:
  // The screen the row's keys lead to, or what went wrong.
  std::string run(std::optional<std::chrono::milliseconds> gap) {
    TempDir dir;
    preparePort(dir.path());
    writeFile(dir / "three.dat", threeSteps());
    QuintavaSession q(dir.path());
    if (!q.ready() || !loadByKeys(*q, "three")) return stuck("<not loaded>", *q);
    const EscRow& row = GetParam();
    q->typeKeys(row.setup);
    if (!q->waitForText(row.ready)) return stuck("<setup not done>", *q);
    if (gap) q->burst(row.keys, *gap);
    else q->typeKeys(row.keys);
    for (const char* text : row.gone)
      if (!q->waitForNoText(text, 2s)) return stuck(std::string("<still shown: ") + text + ">", *q);
    q->typeKeys(row.then);
    if (!q->waitForText(row.shown, 2s)) return stuck(std::string("<not shown: ") + row.shown + ">", *q);
    q->settle();
    return q->screen();
  }
};

TEST_P(EscBurst, EachEscClosesOneLevelAndTheKeyAfterItActs) {
  const std::string slow = run(std::nullopt);
  ASSERT_EQ(slow.find('<'), std::string::npos) << slow;
  EXPECT_EQ(run(0ms), slow) << "written at once, the keys gave another screen";
  EXPECT_EQ(run(10ms), slow) << "written 10 ms apart, the keys gave another screen";
}

const std::string kAltBackspace = "\033\177";

INSTANTIATE_TEST_SUITE_P(
    KeyLists, EscBurst,
    ::testing::Values(
        EscRow{"EscEscOverHelpOverOverview", {fkey(5), fkey(1)}, "═ Help ═", {key(Esc), key(Esc)},
               {"═ Help ═", "Length 3 steps"}, {}, "F10-Quit"},
        EscRow{"UndoThenEscInOverview", {fkey(5), key(Space)}, "Step 1 of 3: 42 s, out 3",
               {bytesOf(kAltBackspace), key(Esc)}, {"Length 3 steps"}, {fkey(5)},
               "Step 1 of 3: 42 s, out 1 out 3"},
        EscRow{"EscF5AfterAMenu", {alt('e')}, "Program overview", {key(Esc), fkey(5)}, {}, {}, "Length 3 steps"},
        EscRow{"EscLetterInTheSaveDialog", {fkey(2)}, "Filename:", {key(Esc), text("a")}, {"Filename:"}, {},
               "F10-Quit"},
        EscRow{"EscThenAHotKeyFromTheEditor", {fkey(4)}, "Step 1", {key(Esc), alt('s')}, {"Step 1"}, {},
               "Set COM port"},
        // Alt with Enter, Tab or Space means nothing here, nor Alt with a letter in an open menu
        // but the bar's own.
        EscRow{"EscEnterInTheSaveDialog", {fkey(2)}, "Filename:", {key(Esc), key(Enter)}, {"Filename:"}, {},
               "F10-Quit"},
        EscRow{"EscTabInAMenu", {alt('e')}, "Program overview", {key(Esc), key(Tab)}, {"Program overview"}, {},
               "F10-Quit"},
        EscRow{"EscLetterInAMenu", {alt('e')}, "Program overview", {key(Esc), text("a")}, {"Program overview"}, {},
               "F10-Quit"},
        EscRow{"EscEnterInTheOverview", {fkey(5)}, "Length 3 steps", {key(Esc), key(Enter)}, {"Length 3 steps"},
               {}, "F10-Quit"}),
    [](const ::testing::TestParamInfo<EscRow>& row_info) { return std::string(row_info.param.name); });

}  // namespace
}  // namespace quintava::e2e
