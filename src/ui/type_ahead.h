#pragma once
// Keeps keys typed ahead of a closing dialog. FINAL CUT hands every key of one terminal read to the
// widgets before a closing dialog's loop returns, so keys meant for what comes next would land in the
// dialog that is going away. While a dialog closes, a sink takes those keys; once the next event loop
// runs they are delivered again, as if typed now.
#include <final/final.h>

#include <deque>
#include <functional>

namespace quintava {

class TypeAhead {
 public:
  static TypeAhead& instance();

  // The sink must be a plain (non-window) child of the main widget so events reach it while a modal
  // dialog is open.
  void install(finalcut::FWidget* mainWidget);
  // A dialog that closes hands over how to finish: the framework drops the keys still queued when a
  // modal loop ends inside a key, so the loop is ended on the next pass, once they reached the sink.
  void beginCapture(std::function<void()> finishClosing);
  void endCapture();
  // Called on every pass of the event loop: ends a closing dialog's loop.
  void finishClosing();
  // Called on every pass of the event loop: delivers the kept keys while no dialog is closing.
  void deliverPending();

  // A key the sink took: kept while a dialog closes, passed on at once after (the framework may still
  // route a key or two to the sink before it looks for the focused widget again).
  void keyArrived(finalcut::FKey key);

 private:
  static void deliver(finalcut::FKey key);
  finalcut::FWidget* sink_ = nullptr;  // owned by the main widget
  std::deque<finalcut::FKey> pending_;
  std::function<void()> finishClosing_;
  bool capturing_ = false;
};

}  // namespace quintava
