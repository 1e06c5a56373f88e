#pragma once
// The operator's screen as rows of text for a width and a height: the job at the top, a tile a port
// (its name, the unit, how far it is, PASS or FAIL in large letters that need no colour), the
// totals and the last units, and the line being scanned. The screen only prints these rows.
#include <string>
#include <vector>

#include "station/station_loop.h"

namespace quintava {

struct OperatorView {
  std::string program, fingerprint, log, operatorName;
  std::vector<Tile> tiles;
  StationTotals totals;
  std::vector<UnitRecord> recent;  // the last first
  std::string message;             // the last refusal or start, in words
  std::string typed;               // what the scanner or the keyboard typed so far
  bool serials = true;
  bool stopping = false;
};

// Exactly `height` rows of exactly `width` characters (ASCII only).
std::vector<std::string> operatorRows(const OperatorView& view, int width, int height);

// The key that runs tile `index` (0-based) again when it failed: F2 for the first, up to F12.
constexpr int kFirstRerunKey = 2, kLastRerunKey = 12;

}  // namespace quintava
