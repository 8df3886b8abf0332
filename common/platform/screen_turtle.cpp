// The turtle drawing strings of the screen (Draw).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>

#include "common/platform/screen.h"

namespace kv {

namespace {

// Reads the command letters and numbers of a drawing string, never past
// its end. Numbers are clamped so no text can overflow them.
class Commands {
 public:
  explicit Commands(std::string_view s) : s_(s) {}
  bool Done() {
    SkipBlanks();
    return at_ >= s_.size();
  }
  // Reads without a bounds check, so Done() must have returned false just before; that call also
  // skipped the blanks in front of the letter.
  char Letter() { return char(std::toupper(static_cast<unsigned char>(s_[at_++]))); }
  char Peek() {
    SkipBlanks();
    return at_ < s_.size() ? s_[at_] : '\0';
  }
  // Meant to follow a Peek() that matched, which proves there is a character to step over.
  void Skip() { ++at_; }
  // An optional signed integer; sign reports whether it had one.
  std::optional<long> Number(bool* sign = nullptr) {
    SkipBlanks();
    size_t p = at_;
    bool negative = false, hadSign = false;
    if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) {
      negative = s_[p] == '-';
      hadSign = true;
      ++p;
      while (p < s_.size() && s_[p] == ' ') ++p;
    }
    // at_ has not moved past the sign here, so in "U-" the U finds no number and the main loop
    // then skips the '-' as an unknown command.
    if (p >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[p]))) return std::nullopt;
    long v = 0;
    while (p < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p]))) {
      // Clamping at every digit keeps v * 10 small enough for a long, however many digits follow.
      v = std::min(v * 10 + (s_[p] - '0'), 1000000L);
      ++p;
    }
    at_ = p;
    if (sign) *sign = hadSign;
    return negative ? -v : v;
  }

 private:
  void SkipBlanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == ';')) ++at_;
  }
  std::string_view s_;
  size_t at_ = 0;
};

struct Step {
  char letter;
  int dx, dy;
};
constexpr Step kSteps[] = {{'U', 0, -1}, {'D', 0, 1},  {'L', -1, 0}, {'R', 1, 0},
                           {'E', 1, -1}, {'F', 1, 1},  {'G', -1, 1}, {'H', -1, -1}};

}  // namespace

// Colour, scale and angle are members and carry over to the next call, while a pending B or N is
// local and ends with the string.
void Screen::Draw(std::string_view text) {
  Commands cmd(text);
  bool noDraw = false, returnAfter = false;
  // A relative move (dx, dy) turned by the TA angle (counter-clockwise on
  // the screen, whose y grows downwards) and scaled by S.
  auto turned = [&](double dx, double dy, int& tx, int& ty) {
    const double a = drawAngle_ * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    // At 90 degrees c is 0 and s is 1, so U (0, -1) becomes (-1, 0), a move to the left.
    const double rx = (dx * c + dy * s) * drawScale_, ry = (-dx * s + dy * c) * drawScale_;
    auto clampRound = [](double v) { return int(std::lround(std::fmax(-1e8, std::fmin(1e8, v)))); };
    tx = int(std::clamp<long>(long(lastX_) + clampRound(rx), -1000000000L, 1000000000L));
    ty = int(std::clamp<long>(long(lastY_) + clampRound(ry), -1000000000L, 1000000000L));
  };
  auto moveTo = [&](int tx, int ty) {
    // The start is saved before SetLastPoint overwrites it, because N has to return there.
    const int fromX = lastX_, fromY = lastY_;
    if (!noDraw) {
      int phase = 0;
      PatternLine(fromX, fromY, tx, ty, uint8_t(MapColour(drawColour_)), 0xFFFF, phase);
    }
    SetLastPoint(tx, ty);
    if (returnAfter) SetLastPoint(fromX, fromY);
    // B and N hold for one move, so both are cleared once it is done.
    noDraw = returnAfter = false;
  };

  while (!cmd.Done()) {
    const char c = cmd.Letter();
    const Step* step = nullptr;
    for (const Step& s : kSteps)
      if (s.letter == c) step = &s;
    if (step) {
      // A missing number means one step, and a negative one reverses the direction: U-5 goes down
      // 5.
      const long n = cmd.Number().value_or(1);
      int tx, ty;
      turned(double(step->dx) * n, double(step->dy) * n, tx, ty);
      moveTo(tx, ty);
      continue;
    }
    switch (c) {
      case 'B':
        noDraw = true;
        break;
      case 'N':
        returnAfter = true;
        break;
      case 'M': {
        bool relative = false;
        // The sign on x alone decides for both coordinates: M+10,5 moves 10 right and 5 down,
        // while M10,-5 goes to the point (10, -5).
        const auto x = cmd.Number(&relative);
        if (!x) break;
        if (cmd.Peek() == ',') cmd.Skip();
        const long y = cmd.Number().value_or(0);
        int tx, ty;
        if (relative) {
          turned(double(*x), double(y), tx, ty);
        } else {
          // Absolute targets bypass turned(), so neither the angle nor the scale affects them.
          tx = int(*x);
          ty = int(y);
        }
        moveTo(tx, ty);
        break;
      }
      case 'C':
        drawColour_ = int(cmd.Number().value_or(drawColour_));
        break;
      case 'T':
        if (cmd.Peek() == 'A' || cmd.Peek() == 'a') {
          cmd.Skip();
          drawAngle_ = int(cmd.Number().value_or(0) % 360);
        }
        break;
      case 'A':
        // Quarter turns share the field TA sets, so the later command wins; A1 gives 90.
        drawAngle_ = int(cmd.Number().value_or(0) % 4) * 90;
        break;
      case 'S': {
        const long s = cmd.Number().value_or(4);
        // The scale is in quarters: S8 doubles moves and S4 is normal size. Zero or less resets it
        // to 1.
        drawScale_ = s > 0 ? s / 4.0 : 1;
        break;
      }
      case 'P': {
        const auto fill = cmd.Number();
        if (cmd.Peek() == ',') cmd.Skip();
        const auto border = cmd.Number();
        if (fill && border) Paint(lastX_, lastY_, int(*fill), int(*border));
        break;
      }
      default:
        break;  // unknown characters are skipped
    }
  }
  Touch();
}

}  // namespace kv
