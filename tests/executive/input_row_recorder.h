// A display that notes every new text of the input row (row 23 of 25)
// while the program waits for keys: the questions asked, in order.
#pragma once

#include <string>
#include <vector>

#include "common/platform/display.h"
#include "common/platform/screen.h"
#include "common/text.h"

namespace kv::test {

class InputRowRecorder : public Display {
 public:
  void Idle(Screen& screen, Keyboard&, FedMouse&) override {
    std::string row = RTrim(screen.TextRow(23));
    if (!row.empty() && (rows.empty() || rows.back() != row)) rows.push_back(row);
  }
  int CloseRequests() const override { return 0; }
  std::vector<std::string> rows;
};

}  // namespace kv::test
