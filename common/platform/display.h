// Where the shown page goes: a window, or nowhere (headless).
#pragma once

#include <memory>
#include <string>

namespace kv {

class Screen;
class Keyboard;
class FedMouse;

class Display {
 public:
  virtual ~Display() = default;
  // Pumps window events (keys into the keyboard queue, the mouse into the
  // mouse) and shows the screen's shown page when it changed.
  virtual void Idle(Screen& screen, Keyboard& keys, FedMouse& mouse) = 0;
  // The window was closed: the program should end as on its quit command.
  bool CloseRequested() const { return CloseRequests() > 0; }
  // How often the operator asked to close it: a program that asks a
  // question before it ends (save the map?) ends at once on the next.
  virtual int CloseRequests() const = 0;
};

// No window: events come from scripts only.
class HeadlessDisplay : public Display {
 public:
  void Idle(Screen&, Keyboard&, FedMouse&) override {}
  int CloseRequests() const override { return 0; }
};

// For tests: a headless display whose window the test closes, at once or
// after a number of idle steps (while the program waits for a key).
class TestDisplay : public HeadlessDisplay {
 public:
  void Close() { ++closes_; }
  void CloseAfterIdleSteps(int steps) { closeIn_ = steps; }
  void Idle(Screen&, Keyboard&, FedMouse&) override {
    if (closeIn_ > 0 && --closeIn_ == 0) Close();
  }
  int CloseRequests() const override { return closes_; }

 private:
  int closes_ = 0;
  int closeIn_ = 0;
};

// An SDL2 window, opened at a whole scale that fits the desktop (scale 0 =
// the largest; a larger one is reduced, with *note saying so), then
// resizable and full screen (F11), the picture keeping its aspect.
// nullptr with error set when there is no display to open one on.
std::unique_ptr<Display> MakeWindowDisplay(int scale, const std::string& title, std::string* error,
                                           std::string* note = nullptr);

}  // namespace kv
