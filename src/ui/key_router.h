#pragma once
// Every key goes to the control that has the focus when the key is handled, as a keyboard buffer
// would give them one at a time. FINAL CUT picks the receiving widget once per terminal read, so keys
// that arrive together (a fast typist, a paste, key repeat, a batching SSH link) would all land on the
// control that had the focus before the first of them.
//
// A key that closes a dialog ends its loop only on the loop's next pass, so the keys read with it
// are held and go to whatever has the focus once the dialog is gone (the next dialog, the main screen).
#include <final/final.h>

#include <deque>
#include <functional>
#include <vector>

namespace quintava {

class KeyRouter {
 public:
  static KeyRouter& instance();

  // Takes over the framework's key, Esc and key-release commands. Call once, after the application
  // object exists.
  void install();
  // Ctrl-Z: what suspends the program (the terminal layer owns how).
  void setSuspendHandler(std::function<void()> suspend) { suspend_ = std::move(suspend); }
  // F1 while a drop-down menu is open: what shows the help on that menu.
  void setMenuHelpHandler(std::function<void(finalcut::FMenu*)> help) { menuHelp_ = std::move(help); }
  // Closes the drop-down menu that is open, as Esc in it would.
  void closeOpenMenu();
  // After Esc in a drop-down the keyboard focus stays on an item of the hidden menu, which swallows
  // every key: the keys go back to the main widget.
  static void releaseHiddenMenuFocus();
  // Ctrl-L: what draws the whole screen anew, as a fresh start shows it.
  void setRedrawHandler(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  // A dialog that closes hands over how to finish; keys that follow are held until endClosing().
  void beginClosing(std::function<void()> finish);
  // The closing dialog's loop has returned: held keys go on at the next pass.
  void endClosing();

  // Called on every pass of the event loop. Returns true when a dialog's loop was told to end, so
  // the pass must not wait for input.
  bool finishClosing();
  void deliverHeld();
  // Keys wait, or a dialog waits to close: the loop must come round again without sleeping.
  bool busy() const { return !held_.empty() || static_cast<bool>(finish_); }

  // Making a dialog modal empties the framework's key buffer, where the keys read with the one that
  // opens the dialog still wait (a lone Esc at the end of a burst waits for its timeout): they are
  // decoded first and held for the dialog.
  void keepTypedAhead();

  // The bytes in the framework's buffer decoded here and taken out of it, held behind every key it
  // has already parsed and still queues. What is cut off waits for its rest as long as a lone Esc
  // would; a last Esc that nothing follows by then is Esc.
  void takeBufferedKeys();

  // A key as if typed after those read so far (a click that stands for a key).
  void typeLater(finalcut::FKey key) { hold({key}); }
  // A key as if typed before those still held (what brings the user back where a window left them).
  void typeNext(finalcut::FKey key) { held_.push_front(key); }

  // Drops every key and click typed so far: the terminal's buffer, the framework's and the held ones.
  void dropTypedAhead();

  // A line whose text counts as selected: while it has the focus, the first character typed
  // replaces the text; any other key keeps it. Null forgets the line.
  void replaceOnFirstKey(finalcut::FLineEdit* line) { armedLine_ = line; }

 private:
  void route(finalcut::FKey key);
  void deliver(finalcut::FKey key);
  bool offer(finalcut::FKey key);
  // Held behind every key the framework has parsed and still queues.
  void hold(const std::vector<finalcut::FKey>& keys);
  std::deque<finalcut::FKey> held_;
  bool capturing_ = false;  // the framework's queued keys are being moved into held_
  std::function<void()> finish_;
  std::function<void()> suspend_;
  std::function<void()> redraw_;
  std::function<void(finalcut::FMenu*)> menuHelp_;
  bool closing_ = false;
  finalcut::FLineEdit* armedLine_ = nullptr;
};

}  // namespace quintava
