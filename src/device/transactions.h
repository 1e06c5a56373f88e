#pragma once
// The three exchanges with the controller. Each returns what happened; showing it is the UI's job.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

#include "device/byte_line.h"
#include "model/device_settings.h"
#include "model/step_program.h"

namespace quintava {

enum class Outcome {
  Stored,                 // settings or program stored
  ReadComplete,           // all 50 steps read with a matching sum
  CommunicationError,     // no acknowledgement, no reply, or a status that is neither '7' nor 'n'
  EepromError,            // the controller answered 'n'
  DownloadChecksumError,  // a block sum differed or did not come
  ReadChecksumError,      // the stream sum differed or did not come
  OddSettingsReply,       // the settings record got a reply that is neither '7' nor 'n' (no box)
  NotSent,                // the line took a byte no more (its queue stayed full, it was stopped or closed)
};

// How far an exchange has come: bytes sent and received of all it moves, the step block under way
// (1..5 during a download's blocks, else 0), and how many bytes of its records (the settings, the
// download's header and blocks) the line took: while none, the controller holds what it held.
struct TransferProgress {
  std::size_t bytes = 0;
  std::size_t total = 0;
  int block = 0;
  std::size_t recordBytes = 0;
};

// The front end's hooks around an exchange.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // Right after the command was acknowledged, before the header is sent or the stream awaited.
  virtual void transferBegins() {}
  // On every way out after transferBegins, before the outcome is returned.
  virtual void transferEnds() {}
  // After every byte sent or received, from the first command byte on.
  virtual void progress(const TransferProgress& /*now*/) {}
};

// The download's name in the trace; a download cut off midway is worded by it.
constexpr std::string_view kDownloadTransaction = "download";

// How each outcome is named in the line trace.
const char* outcomeName(Outcome outcome);

// The longest a transaction may take as a whole: its bytes on the wire (kWireByteTime each) and the
// most filler that may bring the controller back first, its fixed waits, and one receive budget.
std::chrono::milliseconds transactionBudget(std::size_t wireBytes, int waitMilliseconds);

// The pauses that give the controller time to store (100 ms and 20 ms).
using WaitFunction = std::function<void(int milliseconds)>;
void sleepMilliseconds(int milliseconds);

Outcome sendSettings(ByteLine& line, const DeviceSettings& settings,
                     const WaitFunction& wait = sleepMilliseconds);
Outcome sendSettings(ByteLine& line, const DeviceSettings& settings, TransferObserver& observer,
                     const WaitFunction& wait = sleepMilliseconds);

// Sends the settings byte, programLength and all 50 slots; changes nothing in memory.
Outcome downloadProgram(ByteLine& line, const DeviceSettings& settings, const StepProgram& program,
                        TransferObserver& observer, const WaitFunction& wait = sleepMilliseconds);

// Reads the 50 slots into a copy; stepOutputs, stepDelays and delayText of program are replaced
// only when all of them came with a matching sum. Nothing else is touched.
Outcome readProgram(ByteLine& line, StepProgram& program, TransferObserver& observer);

}  // namespace quintava
