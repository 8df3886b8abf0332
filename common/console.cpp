// Screen fields, prompts, delays and alert sounds.
#include "common/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <array>
#include <span>
#include <vector>

#include "common/text.h"

namespace kv {

namespace {

// One step of an alert: Beep hands both values to the speaker as they stand, so a rest is an entry
// too, with kRestFrequency as its frequency.
struct Tone {
  double frequency;
  double ticks;
};

// The tones of part, times times over.
template <size_t times, size_t n>
constexpr std::array<Tone, times * n> Repeated(const std::array<Tone, n>& part) {
  // The index wraps with i % n: Repeated<3>(kTones8) has 9 entries, and entry 4 is part[1], the
  // 700 tone.
  std::array<Tone, times * n> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = part[i % n];
  return all;
}

// A 0.1 s rest, in ticks.
constexpr double kPause = 0.1 * kTicksPerSecond;

constexpr std::array<Tone, 1> kWarning{{{700, 1}}};
constexpr std::array<Tone, 2> kTones3{{{800, 3}, {400, 3}}};
constexpr std::array<Tone, 2> kTones4{{{800, 1}, {600, 1}}};
constexpr std::array<Tone, 4> kTones5{{{1000, 0.8}, {2500, 0.8}, {1500, 0.8}, {3000, 1}}};
constexpr std::array<Tone, 2> kTones6{{{1000, 0.8}, {1500, 0.8}}};
constexpr std::array<Tone, 3> kTones7{{{1000, 1}, {1500, 1}, {2250, 1}}};
constexpr std::array<Tone, 3> kTones8{{{200, 3}, {700, 3}, {1500, 3}}};
constexpr auto kTones9 = Repeated<3>(kTones8);
constexpr auto kTones10 = Repeated<5>(std::array<Tone, 2>{{{800, 3}, {1600, 3}}});
constexpr std::array<Tone, 3> kTones11{{{1200, 4}, {2200, 5}, {700, 4}}};
constexpr std::array<Tone, 3> kTones12{{{800, 2}, {1900, 2}, {500, 2}}};
constexpr std::array<Tone, 1> kTones13{{{3000, 1}}};
// Sixteen entries, eight tones each followed by a rest. The last rest keeps the alarm's tones
// apart when it is played again straight away.
constexpr auto kTones14 = Repeated<8>(std::array<Tone, 2>{{{2000, 1}, {kRestFrequency, kPause}}});

// The tones of one alert code, in the order they play.
std::span<const Tone> BeepTones(int code) {
  // The spans point into the namespace-scope arrays above, so they stay valid after the return. An
  // unknown code gives an empty span, and Beep's loop then plays nothing.
  switch (code) {
    case 1:
    case 2: return kWarning;
    case 3: return kTones3;
    case 4: return kTones4;
    case 5: return kTones5;
    case 6: return kTones6;
    case 7: return kTones7;
    case 8: return kTones8;
    case 9: return kTones9;
    case 10: return kTones10;
    case 11: return kTones11;
    case 12: return kTones12;
    case 13: return kTones13;
    case 14: return kTones14;
    default: return {};
  }
}

void PrintAt(Console& c, int row, int col, const std::string& text) {
  c.io.screen.Locate(row, col);
  c.io.screen.Print(text);
}

}  // namespace

int RowTop(const Console& c, int row) {
  return static_cast<int>(std::lround((row - 1) * c.RowHeight));
}

void FrameRow(Console& c, int row, int colour) {
  // The lower edge lies on the first pixel line of the next row: with RowHeight 14, row 2 is
  // framed from y 14 to y 28.
  c.io.screen.Box(0, RowTop(c, row), kScreenWidth - 1, RowTop(c, row + 1), colour);
}

namespace {

// The window closes and end signals asked for so far.
int EndAsks(const Console& c) { return c.io.display.CloseRequests() + (c.io.EndRequested() ? 1 : 0); }

}  // namespace

bool StopRequested(Console& c) {
  if (c.QuitRequested) return true;
  if (c.EndEpoch > 0 && c.io.clock.EpochSeconds() >= c.EndEpoch) {
    RequestEnd(c);
    return true;
  }
  // With AskBeforeEnd this stays true on every call until TakeUpEndAsk records the request, so
  // nested waits all return. QuitRequested stays false meanwhile.
  if (EndAsks(c) > c.EndAsksTakenUp) {
    // What waits returns; the main loop asks its question.
    if (c.AskBeforeEnd) return true;
    RequestEnd(c);
  }
  return c.QuitRequested;
}

bool TakeUpEndAsk(Console& c) {
  if (c.QuitRequested) return false;
  const int asks = EndAsks(c);
  if (asks <= c.EndAsksTakenUp) return false;
  // Records the total instead of adding one, so requests that arrived together are taken up by a
  // single true: from 0 to 2 in one call.
  c.EndAsksTakenUp = asks;
  return true;
}

void TakeEndScreen(Console& c) {
  c.EndScreen = c.io.screen;
  c.EndRows = c.Rows;
}

void RequestEnd(Console& c) {
  // Must come before the flag is set: only the first request takes the picture, and later ones,
  // made after end notes may have been drawn, leave it alone.
  if (!c.QuitRequested && !c.EndScreen) TakeEndScreen(c);
  c.QuitRequested = true;
}

void EndForFault(Console& c, const std::string& why) {
  // The first fault's reason is kept; a later one, perhaps a consequence of it, does not replace
  // it.
  if (c.EndFault.empty()) c.EndFault = why;
  RequestEnd(c);
}

void WaitStep(Console& c, double seconds) {
  c.io.Idle();
  c.io.clock.Sleep(seconds);
}

void Beep(Console& c, int code) {
  if (c.Dozing) return;
  if (c.BeepsOff) {
    // Only code 1 passes, for 0.3 ticks instead of 1. Code 2 stays silent here although it shares
    // the warning's tone.
    if (code == static_cast<int>(Alert::Warning)) c.io.speaker.Sound(700, 0.3);
    return;
  }
  for (const Tone& t : BeepTones(code)) c.io.speaker.Sound(t.frequency, t.ticks);
}

void Beep(Console& c, Alert alert) { Beep(c, static_cast<int>(alert)); }

void StatusField(Console& c, const std::string& text, int colour) {
  if (c.Dozing) return;
  PrintAt(c, 1, 60, Pad(text, 20));
  c.io.screen.Box(404, 0, 639, RowTop(c, 2), colour);
}

void NoticeField(Console& c, const std::string& text, int colour) {
  if (c.Dozing) return;
  // The 34 columns from 17 end at column 50, short of the status field's frame, which starts at x
  // 404.
  PrintAt(c, 1, 17, Pad(" " + text, 34));
  // Black draws nothing, so a frame already there is not erased by the box.
  if (colour != kBlack) c.io.screen.Box(132, 0, 402, RowTop(c, 2), colour);
}

namespace {

// The row blanked and the n parts printed from column col, one after the
// other (see ClearRowAndPrint). The row is composed first and printed in
// one piece: the cells come out as printing the blanks, the parts and the
// rest of the blanks would leave them, and the cursor stands after the
// parts.
void PrintOnClearedRow(Console& c, int row, int col, const std::string_view* parts, size_t n) {
  char cells[kTextColumns];
  std::memset(cells, ' ', sizeof cells);
  // From here on a 0-based cell index, always inside the row: column 5 gives 4, and column 0 or
  // less gives 0.
  size_t at = size_t(std::clamp(col, 1, kTextColumns) - 1);
  for (size_t i = 0; i < n && at < sizeof cells; ++i) {
    const std::string_view part = parts[i];
    if (part.find('\a') == std::string_view::npos) {
      const size_t take = std::min(part.size(), sizeof cells - at);
      std::memcpy(cells + at, part.data(), take);
      at += take;
      continue;
    }
    // Bell characters print nothing and take no column.
    for (char ch : part) {
      if (at == sizeof cells) break;
      if (ch != '\a') cells[at++] = ch;
    }
  }
  Screen& s = c.io.screen;
  s.Locate(row, 1);
  s.Print(std::string_view(cells, sizeof cells));
  // Puts the cursor behind the text: "Hello" from column 1 leaves at = 5 and the cursor in column
  // 6. For a full row there is no such column, and the cursor stays where Print left it.
  if (at < sizeof cells) s.Locate(row, int(at) + 1);
}

}  // namespace

void ClearRowAndPrint(Console& c, int row, int col, std::initializer_list<std::string_view> parts) {
  PrintOnClearedRow(c, row, col, parts.begin(), parts.size());
}

void ClearRowAndPrint(Console& c, int row, int col, std::string_view text) { PrintOnClearedRow(c, row, col, &text, 1); }

void BottomLine(Console& c, std::initializer_list<std::string_view> parts, int colour) {
  // At most 80 characters of the joined parts.
  std::string_view shown[8];
  // The parts are only viewed, not copied. Parts of 50 and 40 characters are shown as 50 and 30; a
  // ninth part is dropped.
  size_t n = 0, room = kTextColumns;
  for (std::string_view part : parts) {
    if (n == std::size(shown) || room == 0) break;
    shown[n] = part.substr(0, room);
    room -= shown[n++].size();
  }
  // With 25 rows this is row 24; InputRow uses row 23, and MenuPrompt and StatusRow use row 25.
  const int row = c.Rows - 1;
  PrintOnClearedRow(c, row, 1, shown, n);
  FrameRow(c, row, colour);
}

void BottomLine(Console& c, std::string_view text, int colour) { BottomLine(c, {text}, colour); }

void InputRow(Console& c) {
  const int row = c.Rows - 2;
  PrintAt(c, row, 1, Spaces(79));
  FrameRow(c, row, kYellow);
  c.io.screen.Locate(row, 2);
}

void AskLine(Console& c, std::string& answer, const std::string& question) {
  InputRow(c);
  c.io.screen.Print(question);
  // Otherwise the old answer is always replaced, by "" if Enter comes at once.
  if (answer == "X") return;
  answer = Upper(ReadAnswer(c));
}

std::string ReadAnswer(Console& c) {
  // The echo is placed relative to the cursor on entry, so the question must be printed before the
  // call.
  const int row = c.io.screen.CursorRow();
  const int startCol = c.io.screen.CursorCol();
  std::string typed;
  // A stop ends the loop like Enter does, and what was typed so far is returned; callers that care
  // must check StopRequested themselves.
  while (!StopRequested(c)) {
    std::string key = c.io.keyboard.ReadKey();
    if (key.empty()) {
      WaitStep(c);
      continue;
    }
    if (key == key::Enter) break;
    if (key == key::Backspace) {
      if (!typed.empty()) {
        typed.pop_back();
        // The size is already one less, so this is the removed character's cell: with startCol 10,
        // "ABC" becomes "AB" and column 12 is blanked. Printing moves the cursor on, hence the
        // second Locate.
        PrintAt(c, row, startCol + static_cast<int>(typed.size()), " ");
        c.io.screen.Locate(row, startCol + static_cast<int>(typed.size()));
      }
      continue;
    }
    // Extended keys and control characters are not part of an answer.
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 32) continue;
    typed += key;
    c.io.screen.Print(key);
  }
  return typed;
}

std::string MenuPrompt(Console& c, const std::string& prompt) {
  const int row = c.Rows;
  PrintAt(c, row, 1, Pad(" " + prompt + " ? _", 80));
  FrameRow(c, row, kYellow);
  const double start = c.io.clock.Timer();
  std::string key;
  while (!StopRequested(c)) {
    key = c.io.keyboard.ReadKey();
    if (!key.empty()) break;
    // The timer falls back at midnight, and the absolute difference turns that into a time-out:
    // from 86390 to 5 is 86385, so the prompt ends early instead of waiting on.
    if (std::fabs(c.io.clock.Timer() - start) >= 20) break;
    WaitStep(c);
  }
  key = Upper(key);
  if (key == key::Enter) key.clear();
  PrintAt(c, row, 1, Spaces(80));
  FrameRow(c, row, kBlack);
  c.KeyCode = key;
  return key;
}

void Delay(Console& c, double seconds) {
  double start = c.io.clock.Timer();
  while (!StopRequested(c)) {
    const double now = c.io.clock.Timer();
    // A 10 s delay that meets midnight after 6 s therefore lasts about 16 s.
    if (now < start) start = now;  // midnight: the wait starts again
    const double left = seconds - (now - start);
    // The clock's own rounding can leave a sliver that no sleep can pass.
    if (left <= 1e-6) break;
    c.io.Idle();
    // Short steps let a stop request be noticed within about 50 ms, and the last step is cut to
    // the time left.
    c.io.clock.Sleep(std::clamp(left, 0.001, 0.05));
  }
}

void LogNote(Console& c, const std::string& text) {
  if (c.io.notes) c.io.notes->Note(text);
}

void StatusRow(Console& c, const std::string& text, int colour) {
  const int row = c.Rows;
  PrintAt(c, row, 1, Spaces(80));
  PrintAt(c, row, 1, Left(text, 80));
  FrameRow(c, row, colour);
}

void TextPage(Console& c) {
  Screen& s = c.io.screen;
  if (c.Dozing) {
    c.Dozing = false;
    s.SetMode(c.ScreenMode);
    if (c.Rows != 25) s.SetTextRows(c.Rows);
  }
  if (c.TwoPages) {
    // While two pages are in use, page 0 is cleared with the shown page unchanged; the last
    // SetPages then brings the empty page into view.
    s.SetPages(0, s.ShownPage());
    c.VisiblePage = 0;
  }
  s.Cls();
  if (c.TwoPages) s.SetPages(0, 0);
}

}  // namespace kv
