// Everything the programs reach of the machine, in one place.
#pragma once

#include "common/platform/clock.h"
#include "common/platform/display.h"
#include "common/platform/files.h"
#include "common/platform/keyboard.h"
#include "common/platform/mouse.h"
#include "common/platform/note_log.h"
#include "common/platform/screen.h"
#include "common/platform/serial.h"
#include "common/platform/shell.h"
#include "common/platform/speaker.h"
#include "common/platform/process.h"

namespace kv {

class WebServer;

// References to the backends; the owner (main, a test fixture) keeps them
// alive for the program's run.
struct Platform {
  Screen& screen;
  Display& display;
  Keyboard& keyboard;
  FedMouse& mouse;
  SerialOpener& serial;
  Clock& clock;
  Speaker& speaker;
  StationDir& files;
  Shell& shell;
  // The remote view, when one was asked for (it publishes the station table).
  WebServer* web = nullptr;
  // Where notes for the watcher of a running station go (standard error);
  // none: they are only shown.
  NoteLog* notes = nullptr;

  // One idle step: pump window events and show the page. Every routine
  // that waits (a prompt, a delay) calls it.
  void Idle() { display.Idle(screen, keyboard, mouse); }

  // The process's own end requests (signals); none under most tests.
  Process* process = nullptr;
  bool EndRequested() const { return process && process->EndRequested(); }
};

// The backends of a run with no window, ports, sound or shell on a station
// directory: offline work such as decoding a file or exporting the picture.
struct OfflinePlatform {
  OfflinePlatform(std::filesystem::path dir, Clock& clock, ScreenCaps caps = {})
      : screen(caps), keyboard(clock), files(std::move(dir)), platform{screen, display, keyboard, mouse, serial,
                                                                        clock, speaker, files, shell} {}
  Screen screen;
  HeadlessDisplay display;
  Keyboard keyboard;
  FedMouse mouse{false};
  SerialOpener serial;
  SilentSpeaker speaker;
  StationDir files;
  RecordingShell shell;
  Platform platform;
};

// A complete set of test backends in one object: fake clock, scripted
// keys, in-memory screen, recording speaker and shell, a station
// directory of the caller's choosing.
struct TestPlatform {
  explicit TestPlatform(std::filesystem::path dir, ScreenCaps caps = {})
      : screen(caps), keyboard(clock), files(std::move(dir)) {
    platform.process = &process;
  }
  TestProcess process;
  FakeClock clock;
  Screen screen;
  TestDisplay display;
  Keyboard keyboard;
  FedMouse mouse;
  SerialOpener serial;
  RecordingSpeaker speaker;
  StationDir files;
  RecordingShell shell;
  RecordingNoteLog notes;
  Platform platform{screen, display, keyboard, mouse, serial, clock, speaker, files, shell, nullptr, &notes};
};

}  // namespace kv
