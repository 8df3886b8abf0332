// Decoder, own-report schedule, messages and queries state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace kv {

// A text that may be absent. Unlike std::optional<std::string> it keeps
// its storage while absent, so setting it again on every line allocates
// nothing once it has grown.
class OptionalText {
 public:
  OptionalText& operator=(std::string_view text) {
    text_.assign(text);
    present_ = true;
    return *this;
  }
  void reset() {
    text_.clear();
    present_ = false;
  }
  bool has_value() const { return present_; }
  explicit operator bool() const { return present_; }
  // The text; empty while absent.
  const std::string& operator*() const { return text_; }
  const std::string* operator->() const { return &text_; }

 private:
  std::string text_;
  bool present_ = false;
};

struct ProtocolState {
  // What the decoder made of the last line ("Hrd:", "Pos:", "BCN:" ...).
  TagText HeardTag{"Hrd:"};

  // Symbol for a station without one, by SSID (character n for SSID n).
  std::string SsidSymbols = "aBfbYX's>SOjRkv";

  // Results of the header routine for the line being decoded.
  std::string SourceCall;  // 10 characters
  std::string DestPrefix;  // 2 characters
  int SourceEnd = 0;       // line column of the last source character
  int HeaderColon = 0;     // line column of the colon ending the header
  int AcceptCode = 0;      // 0 dropped, 1 accepted, 99 accepted compressed
  float GamePeer = 0;      // the other player's number (game mode)

  // Flags of one decoded line.
  bool PositionUpdated = false;  // WorkRec holds a record for PList entry PM
  bool ReportText = false;       // the status text store runs
  bool IsObject = false;         // the packet carried an object
  bool AlarmFromWeather = false; // the weather alarm test named this station
  std::string StatusComment;     // report time text + comment of a position
  OptionalText StoreText;        // the LList text to store (none = the information)

  // Deferred record updates of the receive loop, filled by the GPS
  // decoder: a displaced pending fix of another station, and the fix
  // completed by its VTG sentence (the LN2 flag).
  int DisplacedIndex = -1;
  std::string DisplacedRec;
  bool Ln2Flag = false;
  int Ln2Index = -1;
  std::string Ln2Rec;
  bool GpsFixPending = false;  // a GGA waits for its VTG sentence
  bool VtgSeen = false;        // a VTG or RMC sentence completed a fix

  // A second line left by the decoder (ARNAV input holding two records).
  std::string FollowUpLine;

  // Buffers kept from line to line so the decoder builds its texts
  // without allocating: the monitor line as the VIEW page shows it, a copy
  // of the information for readers that take a string, and the line an
  // object report is rewritten into.
  std::string ViewLine;
  std::string InfoCopy;
  std::string ObjectLine;

  // Times (seconds since midnight).
  double LastPingTime = -1e9;
  double OwnHeardTime = -1;      // own packet heard back
  double SpaceDigiHeardTime = -1;

  // The own position report's timer and the last report sent.
  float PositionPeriod = 30;
  double NextPositionTime = 0;
  std::string LastPositionText;
  // Own objects: the earliest due time seen on the last pass, and whether
  // the station keeps any (the " O" countdown).
  double NextObjectTime = 0;
  bool HasObjects = false;
  double SchedulerRunTime = 0;   // the clock at the previous pass (midnight test)
  double DigipeatCheckTime = 0;  // the digipeat check runs again after this
  double SpaceSuccessTime = 0;   // the Space-mode digipeat success (0 none)
  // The pending query: sent once per status-line pass while the count lasts.
  std::string QueryText = "?KIVO?";
  int QueryCount = 0;

  // Outgoing message lines (at most 10): "To " (or a two-letter path code
  // and a space) + addressee (9) + ":" + text + "{" + identifier, each
  // with its due time and retry interval. Line n of the screen and of the
  // operator's answers is Outgoing[n - 1].
  struct OutgoingLine {
    std::string text;
    double due = 0;
    float interval = 8;
  };
  std::vector<OutgoingLine> Outgoing;
  // Incoming message lines: sender (9) + ":" + text as received, with the
  // times each was heard again. They share 22 lines with the outgoing ones.
  struct IncomingLine {
    std::string text;
    int repeats = 0;
  };
  std::vector<IncomingLine> Incoming;
  int LastMessageId = 0;         // identifiers run 1..9 and round again
  double NextMessageTime = 0;    // the earliest retry due
  double DupeTime = 0;           // when a message was last heard again
};

}  // namespace kv
