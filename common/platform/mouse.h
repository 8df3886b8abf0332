// The mouse in screen coordinates of the current mode.
#pragma once

namespace kv {

struct MouseState {
  int x = 0;
  int y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right
};

class Mouse {
 public:
  virtual ~Mouse() = default;
  // Reset and presence test: true when a mouse is there.
  virtual bool Reset() = 0;
  virtual MouseState Read() = 0;
  virtual void SetPosition(int x, int y) = 0;
};

// The mouse that the window or a test feeds.
class FedMouse : public Mouse {
 public:
  explicit FedMouse(bool present = true) : present_(present) {}
  bool Reset() override { return present_; }
  MouseState Read() override { return state_; }
  void SetPosition(int x, int y) override {
    state_.x = x;
    state_.y = y;
  }
  void Feed(MouseState s) { state_ = s; }
  void SetPresent(bool p) { present_ = p; }

 private:
  bool present_;
  MouseState state_;
};

}  // namespace kv
