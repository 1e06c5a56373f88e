#pragma once
// Keeps keys typed ahead of a closing dialog. FINAL CUT hands every key of one terminal read to the
// widgets before a closing dialog's loop returns, so keys meant for what comes next would land in the
// dialog that is going away. While a dialog closes, a sink takes those keys; once the next event loop
// runs they are delivered again, as if typed now.
#include <final/final.h>

#include <deque>

namespace quintava {

class TypeAhead {
 public:
  static TypeAhead& instance();

  // The sink must be a plain (non-window) child of the main widget so events reach it while a modal
  // dialog is open.
  void install(finalcut::FWidget* mainWidget);
  void beginCapture();
  void endCapture();
  // Called on every pass of the event loop: delivers the kept keys while no dialog is closing.
  void deliverPending();

  bool capturing() const { return capturing_; }
  void keep(finalcut::FKey key) { pending_.push_back(key); }

 private:
  static void deliver(finalcut::FKey key);
  finalcut::FWidget* sink_ = nullptr;  // owned by the main widget
  std::deque<finalcut::FKey> pending_;
  bool capturing_ = false;
};

}  // namespace quintava
