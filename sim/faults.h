#pragma once
// Misbehaviour the simulated controller can be told to show, one switch per way the host can fail.
namespace quintava::sim {

// The byte sent where a fault calls for "another byte".
constexpr unsigned char kOtherByte = 'x';

struct Faults {
  bool silent = false;            // answers nothing at all
  bool wrongAck = false;          // acknowledges every command with kOtherByte
  bool failSettings = false;      // 'n' for the settings record
  bool oddSettingsReply = false;  // kOtherByte for the settings record
  bool failHeader = false;        // 'n' for the download header
  bool oddHeaderReply = false;    // kOtherByte for the download header
  int failBlock = -1;             // status 'n' after step block k (0..4)
  int badBlockSum = -1;           // a wrong sum for step block k
  int badStatus = -1;             // kOtherByte as the status of step block k
  int silentAfter = -1;           // falls silent after N reply bytes that follow the acknowledgement
  bool badStreamSum = false;      // a wrong sum at the end of the read stream
  int wrongStep = -1;             // acknowledges a download but keeps step k (0..49) wrong
  int faultyCommands = -1;        // the faults above apply to the first N commands only, then none
};

}  // namespace quintava::sim
