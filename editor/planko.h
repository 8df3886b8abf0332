// The program object of PLANKO: the map in memory, the view, the flags,
// the pointing devices and the screen state, with the platform and the
// console it reaches the machine and the operator through. Routines take
// it by reference; nothing else holds mutable state.
#pragma once

#include <filesystem>
#include <string>

#include "common/console.h"
#include "common/platform/platform.h"
#include "editor/devices.h"
#include "editor/edit_map.h"
#include "editor/tool_state.h"
#include "editor/view.h"

namespace kv {

constexpr const char* kPlankoVersion = "1.6";
constexpr int kEditorRows = 43;
constexpr int kPromptRow = 43;
constexpr int kTextPage = 0;  // help and text screens
constexpr int kMapPage = 1;

struct EditorFlags {
  bool redraw = true;        // redraw after edits
  bool autocenter = false;   // follow the map pointer off the screen's middle
  bool labels = true;        // labels drawn
  bool allLabels = false;    // S: every label, whatever its range
  bool compressed = false;   // save in the compressed form
  bool slowTrack = false;    // F5, for the track overlay
};

// What the screen shows and what is drawn on the map page.
struct ScreenState {
  bool onMap = false;        // the map page is shown
  bool mapIntact = false;    // the map page holds the current picture
  int helpPage = 0;          // 1 after H, 2 after H H
  bool cursorShown = false;  // the cursor image is xor-drawn at cursorX, cursorY
  int cursorX = 0, cursorY = 0;
  bool pointerShown = false;
  int pointerX = 0, pointerY = 0;
  PixelBlock cursorImage;
  int lastMouseButtons = 0;  // the window's mouse, for press edges
  bool redrawHeld = false;   // after a USGS overlay or load: full redraws wait for Space
};

struct Planko {
  explicit Planko(Platform& platform) : io(platform), con(platform) {}
  Planko(const Planko&) = delete;
  Planko& operator=(const Planko&) = delete;

  Platform& io;
  Console con;
  EditMap map;
  View view;
  EditorFlags flags;
  ScreenState scr;
  DeviceState dev;
  ToolState tools;
  std::string fileName;           // the map's name as the operator knows it
  std::filesystem::path filePath; // where it is read from and saved to
  bool loaded = false;
  double loadTime = 0;            // seconds the last load took
  std::string loadNote;           // what the last load skipped, for the prompt row
  int lastStep = +1;              // direction of the last pointer move
};

}  // namespace kv
