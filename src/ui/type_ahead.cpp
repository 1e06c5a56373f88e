/*
 * Passes keys through one queue: the sink widget appends each key it receives, and the queue is
 * emptied from the front while no capture is on. beginCapture() stores the closing step and makes
 * the sink the keyboard widget, and finishClosing() later runs that step. endCapture() only clears
 * the flag, so kept keys go out with the next deliverPending() or the next key to arrive.
 */
#include "ui/type_ahead.h"

namespace quintava {

using namespace finalcut;

namespace {

class KeySink : public FWidget {
 public:
  explicit KeySink(FWidget* parent) : FWidget(parent) {
    setGeometry(FPoint{1, 1}, FSize{1, 1}, false);
    unsetFocusable();
  }
  void draw() override {}
  void onKeyPress(FKeyEvent* ev) override {
    TypeAhead::instance().keyArrived(ev->key());
    ev->accept();
  }
};

bool sendAccelerator(const FWidget* owner, FKey key, FWidget* focus) {
  if (!owner) return false;
  for (const auto& item : owner->getAcceleratorList()) {
    if (item.key != key || !item.object) continue;
    FAccelEvent accel(Event::Accelerator, focus);
    FApplication::sendEvent(item.object, &accel);
    if (accel.isAccepted()) return true;
  }
  return false;
}

}  // namespace

TypeAhead& TypeAhead::instance() {
  static TypeAhead self;
  return self;
}

void TypeAhead::install(FWidget* mainWidget) { sink_ = new KeySink(mainWidget); }

void TypeAhead::beginCapture(std::function<void()> finishClosing) {
  finishClosing_ = std::move(finishClosing);
  // With no sink installed nothing could hold the keys, so the dialog is finished at once and no
  // capture begins.
  if (!sink_) {
    TypeAhead::finishClosing();
    return;
  }
  capturing_ = true;
  FApplication::setKeyboardWidget(sink_);
}

void TypeAhead::finishClosing() {
  if (!finishClosing_) return;
  // Taken out and cleared before the call, so a nested finishClosing() cannot run it twice and a
  // new beginCapture() inside it is not wiped.
  auto finish = std::move(finishClosing_);
  finishClosing_ = nullptr;
  finish();
}

void TypeAhead::endCapture() {
  capturing_ = false;
}

void TypeAhead::keyArrived(FKey key) {
  pending_.push_back(key);
  if (!capturing_) deliverPending();
}

void TypeAhead::deliverPending() {
  // The flag is tested again for each key: if the first of two keys starts a capture, the second
  // stays queued.
  while (!capturing_ && !pending_.empty()) {
    const FKey key = pending_.front();
    pending_.pop_front();
    deliver(key);
  }
}

// What the framework does with a key: the focused widget first, then the accelerators of its window,
// then those of the root.
void TypeAhead::deliver(FKey key) {
  FWidget* focus = FWidget::getFocusWidget();
  if (!focus) focus = FWidget::getMainWidget();
  if (!focus) return;
  FKeyEvent down(Event::KeyDown, key);
  FApplication::sendEvent(focus, &down);
  FKeyEvent press(Event::KeyPress, key);
  FApplication::sendEvent(focus, &press);
  if (down.isAccepted() || press.isAccepted()) return;
  FWidget* window = FWindow::getWindowWidget(focus);
  if (sendAccelerator(window, key, focus)) return;
  sendAccelerator(focus->getRootWidget(), key, focus);
}

}  // namespace quintava
