/*
 * Carries the text traffic of the station. DecodeMessage sorts received packets into bulletins,
 * traffic between others, acknowledgements and messages to store and acknowledge; EnterMessage
 * queues typed lines, which SendMsgs transmits and repeats at growing intervals, and
 * AcknowledgementIn marks a message as done. Incoming and Outgoing of k.proto share one line limit
 * and one block at the foot of the message screen, while bulletins live in the sorted table
 * k.st.BltnList. An outgoing line is a route (3 columns), addressee (9), colon, text, "{" and a
 * one-digit identifier, and the column arithmetic depends on that layout.
 */
#include "protocol/messages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "common/program.h"
#include "common/text.h"
#include "protocol/decode.h"
#include "protocol/queries.h"
#include "protocol/schedule.h"
#include "radio/pacing.h"
#include "radio/tnc.h"
#include "radio/tnc_path.h"
#include "stations/record_layout.h"
#include "stations/tables.h"
#include "stations/traffic.h"

namespace kv {

namespace {

// SendMsgs lengthens the interval before using it, so the first repeat comes 1.5 * 8 + 2 = 14
// seconds after the first transmission, unless MaxPacketInterval is lower.
constexpr float kFirstInterval = 8;
constexpr int kMaxMessageText = outmsg::MaxText;
constexpr double kNoRetry = 750;  // seconds: the next message time when nothing is pending sooner

std::string OwnCall(const Kivo& k) { return Trim(Mid(k.st.PList[0], plist::Call)); }

bool IsBulletin(const std::string& outgoing) { return StartsWith(Mid(outgoing, outmsg::Addressee), "BLN"); }

// A bulletin named by a letter ("BLNA") is sent on its own schedule,
// without the cap of the retry interval.
bool IsLetterBulletin(const std::string& outgoing) {
  // Letters sort after "@" and digits before it, so BLNA passes and BLN1 does not.
  return IsBulletin(outgoing) && Mid(outgoing, outmsg::Addressee.col + 3, 1) > "@";
}

// A line without its trailing "{" + identifier.
std::string WithoutId(const std::string& text) {
  const size_t n = text.size();
  return n >= 2 && text[n - 2] == '{' ? text.substr(0, n - 2) : text;
}

int TotalLines(const ProtocolState& p) { return static_cast<int>(p.Incoming.size() + p.Outgoing.size()); }

// The bulletin key: sender + ">" + "B" (long calls) or " " + the end of
// the addressee, 12 characters.
std::string BulletinKey(const std::string& sender, const std::string& addressee) {
  // N0CALL and BLN1 give "N0CALL> BLN1"; N0CALL-12 leaves room for one character of the addressee
  // and gives "N0CALL-12>B1".
  const std::string c = Left(Trim(sender), 9);
  const int n = static_cast<int>(c.size());
  return Pad(c + ">" + (n > 6 ? "B" : " ") + Right(Trim(addressee), std::max(0, 10 - n)), bulletin::Key.len);
}

// Makes room for a new outgoing line; false when there is none.
bool MakeRoom(Kivo& k) {
  auto& out = k.proto.Outgoing;
  // From nine lines on, one has to go: the first acknowledged line, else the first that is not a
  // bulletin.
  if (out.size() < 9) return true;
  auto acked = std::find_if(out.begin(), out.end(), [](const auto& l) { return IsAcknowledged(l.text); });
  if (acked != out.end()) {
    out.erase(acked);
    return true;
  }
  auto message = std::find_if(out.begin(), out.end(), [](const auto& l) { return !IsBulletin(l.text); });
  if (message != out.end()) {
    out.erase(message);
    return true;
  }
  // All bulletins: the oldest goes and the next one is due at once, but
  // the new line does not get in this time.
  out.erase(out.begin());
  if (!out.empty()) out.front().due = k.io.clock.Timer() - 1;
  return false;
}

// BLN3 becomes BLN4, BLN9 becomes BLN0 and BLNZ becomes BLNA, so a following bulletin gets a new
// key and does not replace the previous one in StoreBulletin.
std::string NextBulletinName(std::string addressee) {
  if (!StartsWith(addressee, "BLN") || addressee.size() < 4) return addressee;
  char& c = addressee[3];
  if (c == '9') c = '0';
  else if (c == 'Z') c = 'A';
  else if (std::isalnum(static_cast<unsigned char>(c))) ++c;
  return addressee;
}

// The frame around the outgoing lines on the message screen.
void FrameOutgoing(Kivo& k, int colour) {
  const int rows = k.con.Rows;
  // The block ends on row rows - 2, outgoing lines above incoming ones. With 25 rows, 2 outgoing
  // and 3 incoming lines, the frame runs from row 19 to the top of row 21, where the incoming
  // lines start.
  const int first = rows - 1 - TotalLines(k.proto);
  const int out = static_cast<int>(k.proto.Outgoing.size());
  if (out == 0) return;
  k.io.screen.Box(0, RowTop(k.con, first), kScreenWidth - 1, RowTop(k.con, first + out), colour);
}

}  // namespace

// The mark lies over the colon and the first five characters of the text, so an acknowledged line
// keeps its addressee and identifier but loses the start of its text.
bool IsAcknowledged(const std::string& outgoing) { return Upper(Mid(outgoing, outmsg::AckMark)) == "*ACK* "; }

std::string MessageAddressee(const std::string& info) {
  const int space = Instr(info, " ", 3);
  return space > 0 && space <= 10 ? Left(info, space - 1) : Mid(info, 1, 9);
}

void DecodeMessage(Kivo& k, const std::string& line, int colon) {
  ProtocolState& p = k.proto;
  const std::string info = Mid(line, colon + 1);
  const std::string addressee = Upper(Trim(MessageAddressee(info)));
  const std::string sender = p.SourceCall;
  if (addressee != Upper(OwnCall(k))) {
    if (StartsWith(info, "BLN")) {
      const std::string text = Mid(info, 10);
      const int brace = Instr(text, "{");
      StoreBulletin(k, sender, addressee, brace > 0 ? Left(text, brace - 1) : text);
    } else {
      // Acknowledgements between other stations are not worth keeping.
      if (Upper(Mid(info, 10, 4)) != ":ACK") StoreTraffic(k, sender, addressee, Mid(info, 10));
    }
    ViewMark(k, kMagenta);
    return;
  }
  // Column 10 holds the colon, so the text starts at column 11 and the identifier after "ack" is
  // at column 14.
  const std::string w = Upper(Mid(info, 11, 3));
  if (w == "?KI") {
    QueryReply(k, line, colon, false);
    if (info.size() < 16) return;
  }
  if (w == "ACK") {
    const std::string id = Mid(info, 14, 1);
    AcknowledgementIn(k, sender, id.empty() ? ' ' : id[0]);
  } else if (w == "REJ") {
    Beep(k.con, Alert::Rejected);
  } else {
    // The call fills nine columns and the colon stays with the text; EnterMessage later takes the
    // sender from these nine columns for a reply.
    const std::string text = Mid(sender, plist::CallSign) + Left(Mid(info, 10), kMaxMessageText);
    const std::string ack = StoreIncomingMessage(k, text, line);
    // Repeats are answered too, since the sender keeps repeating until an acknowledgement gets
    // through.
    if (k.cfg.MasterSlave != -1) SendPacket(k, Mid(sender, plist::CallSign) + ack, 3);
  }
}

std::string StoreIncomingMessage(Kivo& k, const std::string& text, const std::string& line) {
  ProtocolState& p = k.proto;
  const size_t n = line.size();
  const std::string id = n >= 2 && line[n - 2] == '{' ? line.substr(n - 1) : std::string();
  std::string ack = ":ack" + id;

  // Searched before the line limit is checked, so a repeat of a stored message still gets its ack
  // when the table is full. The identifier takes part in the comparison unless the text was cut,
  // so the same words under a new number count as a new message.
  auto match = std::find_if(p.Incoming.rbegin(), p.Incoming.rend(), [&](const auto& l) { return l.text == text; });
  if (match != p.Incoming.rend()) {
    const int repeats = ++match->repeats;
    p.HeardTag.Assign("DUPE[" + std::to_string(repeats) + "] " + Left(line, 70));
    p.DupeTime = k.io.clock.Timer();
    // The stored copy starts at 0 repeats, so the warning begins with the fourth repeat.
    if (repeats > 3 && !k.cfg.MeteorScatter) {
      Beep(k.con, Alert::Acked);
      StatusRow(k.con,
                " Your ACKS to " + RTrim(Left(text, 9)) + " may not be routed correctly.  Check your digipeater path",
                kLightRed);
      Beep(k.con, Alert::Acked);
    }
    return ack;
  }
  if (TotalLines(p) + 1 > kMessageLines) return ":rej" + id;
  p.Incoming.push_back({text, 0});
  MessageScreen(k);
  if (k.cfg.CwIdent) SendCw(k, Trim(Left(text, 9)));
  if (!k.cfg.DxMode) {
    std::string body = Mid(text, 10);
    if (StartsWith(body, ":")) body.erase(0, 1);
    AppendAll(k, Left(text, 9) + " " + Left(body, std::max(0, static_cast<int>(body.size()) - 2)));
  }
  Beep(k.con, Alert::Message);
  return ack;
}

void AcknowledgementIn(Kivo& k, const std::string& sender, char id) {
  auto& out = k.proto.Outgoing;
  const std::string from = Left(Pad(sender, 9), 9);
  for (size_t i = 0; i < out.size(); ++i) {
    std::string& line = out[i].text;
    // Passing over marked lines keeps a repeated ack from beeping and bringing the next line
    // forward again.
    if (Mid(line, outmsg::Addressee) != from || line.empty() || line.back() != id || IsAcknowledged(line)) continue;
    SetMid(line, outmsg::AckMark, "*ACK* ");
    // The reference line is not used from here on, because SendMsgs below may change the list.
    MessageScreen(k);
    Beep(k.con, Alert::Acked);
    for (size_t j = i + 1; j < out.size(); ++j) {
      if (Mid(out[j].text, outmsg::Addressee) != from) continue;
      // SendMsgs holds back later lines to a station while an earlier one is unacknowledged; a due
      // time in the past and a fresh interval let the next one go at once.
      out[j].due = k.io.clock.Timer() - 1;
      out[j].interval = kFirstInterval;
      SendMsgs(k, "");
      break;
    }
  }
}

void StoreBulletin(Kivo& k, const std::string& sender, const std::string& addressee, const std::string& text) {
  StationTables& t = k.st;
  // Slots are numbered from 1, so the list needs Slots + 1 elements; element 0 is not used.
  if (static_cast<int>(t.BltnList.size()) <= bulletin::Slots) return;
  const std::string key = BulletinKey(sender, addressee);
  const std::string line = Pad(Left(key + text, kPRecordWidth), kPRecordWidth);
  int replace = 0, sorted = 1;
  for (int i = 1; i <= t.BltnCount; ++i) {
    const std::string& stored = t.BltnList[static_cast<size_t>(i)];
    if (stored == line) return;  // already stored
    if (Mid(stored, bulletin::Key) == key) replace = i;
    // The lines ascend and begin with the sender's call, so one sender's bulletins stand together;
    // sorted ends up one past the last smaller line.
    if (stored < line) sorted = i + 1;
  }
  if (replace > 0) {
    t.BltnList[static_cast<size_t>(replace)] = line;
    t.NewBulletin = true;
    return;
  }
  if (sorted > bulletin::Slots) return;  // sorts after a full table: not stored, no news
  t.NewBulletin = true;
  t.BltnCount = std::min(t.BltnCount + 1, bulletin::Slots);
  for (int i = t.BltnCount; i > sorted; --i) t.BltnList[static_cast<size_t>(i)] = t.BltnList[static_cast<size_t>(i - 1)];
  t.BltnList[static_cast<size_t>(sorted)] = line;
}

void SendMsgs(Kivo& k, const std::string& choice) {
  ProtocolState& p = k.proto;
  const bool forced = XmtForced(k);
  if (!k.cfg.Transmit && !forced) return;
  const double now = k.io.clock.Timer();
  p.NextMessageTime = now + kNoRetry;
  std::vector<std::string> served;
  for (size_t i = 0; i < p.Outgoing.size(); ++i) {
    // A copy, because the list can change while the packet is being sent.
    const std::string line = p.Outgoing[i].text;
    const std::string to = Mid(line, outmsg::Addressee);
    if (IsAcknowledged(line) || Mid(line, outmsg::Addressee.col, 3) == "MSG") continue;
    // The first unacknowledged line to an addressee blocks the later ones even while it waits for
    // its time, so a station gets its lines in order. BLN1 and BLN2 are different addressees and
    // do not block each other.
    if (std::find(served.begin(), served.end(), to) != served.end()) continue;
    served.push_back(to);
    const double due = p.Outgoing[i].due;
    if (due > now && due < p.NextMessageTime) p.NextMessageTime = due;
    const bool bulletin = IsBulletin(line);
    if (!(due <= now || forced) || (choice == "U" && !bulletin) || (choice == "M" && bulletin)) continue;

    // A route other than "To " carries the code of a saved path; when that path cannot be used,
    // SetTncPath takes over as for a plain line.
    if (Mid(line, outmsg::Route) == "To " || !UseSavedPath(k, Mid(line, outmsg::PathCode))) SetTncPath(k, true);
    // A message a receive-only port refuses keeps its retry state.
    if (!SendPacket(k, Mid(line, outmsg::Wire), 2) && TncReceiveOnly(k)) continue;
    // The screen and the retry state are read again: a path change may
    // have let an acknowledgement in.
    if (i >= p.Outgoing.size()) break;
    auto& sent = p.Outgoing[i];
    if (!forced) {
      // The interval runs 8, 14, 23, 36.5 and so on up to the cap. A forced transmission leaves
      // interval and due time as they were.
      sent.interval = 1.5f * sent.interval + 2;
      if (!IsLetterBulletin(line)) sent.interval = std::min(sent.interval, k.cfg.MaxPacketInterval);
      sent.due = k.io.clock.Timer() + sent.interval;
      p.NextMessageTime = std::min(p.NextMessageTime, sent.due);
    }
    if (bulletin) {
      // Stored as a received one is: from the colon on, without the number.
      StoreBulletin(k, OwnCall(k), Trim(to), WithoutId(Mid(line, Onward(outmsg::AckMark))));
    }
  }
}

void MessageScreen(Kivo& k) {
  if (k.con.Dozing) return;
  ExecState& e = k.exec;
  Screen& s = k.io.screen;
  const int rows = k.con.Rows;
  // In screen mode 2 the page is kept. If that is the VIEW page, only the outgoing lines are
  // drawn, within the frame of the two status lines.
  if (e.PageName != page::Messages && k.con.ScreenMode != 2) {
    TextPage(k.con);
    e.PageName = page::Messages;
    s.Box(0, 0, kScreenWidth - 1, RowTop(k.con, rows + 1) - 1, kMagenta);
    s.Locate(2, 4);
    s.Print(" ALL MESSAGES TO/FROM YOU ");
    static const char* const kHints[] = {
        " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.",
        " Then msgs will be REJected.   Use E to erase your lines or  K to kill old msgs.",
        " For minimum QRM,  please choose the minimum  UNPROTO  path for real time chats.",
    };
    int row = 4;
    for (const char* hint : kHints) {
      s.Locate(row++, 1);
      s.Print(hint);
    }
  }
  const ProtocolState& p = k.proto;
  const int incoming = static_cast<int>(p.Incoming.size());
  int row = rows - 1 - TotalLines(p);
  for (const auto& line : p.Outgoing) {
    s.Locate(row++, 1);
    s.Print(Pad(Left(WithoutId(line.text), 80), 80));
  }
  if (e.PageName == page::View) {
    s.Box(0, RowTop(k.con, rows - 1), kScreenWidth - 1, RowTop(k.con, rows + 1) - 1, kLightMagenta);
    return;
  }
  row = rows - 1 - incoming;
  for (const auto& line : p.Incoming) {
    s.Locate(row++, 1);
    s.Print("Fm " + Pad(Left(WithoutId(line.text), 77), 77));
  }
  const int first = rows - 1 - TotalLines(p);
  s.Box(0, RowTop(k.con, first), kScreenWidth - 1, RowTop(k.con, rows - 1), kLightMagenta);
  FrameOutgoing(k, kLightMagenta);
  Beep(k.con, Alert::Done);
}

void EraseOwnMessages(Kivo& k) {
  auto& out = k.proto.Outgoing;
  if (!out.empty()) out.erase(out.begin());
  k.exec.PageName = page::Other;  // the whole screen is drawn again
  MessageScreen(k);
}

void KillOldMessages(Kivo& k) {
  auto& in = k.proto.Incoming;
  if (!in.empty()) in.erase(in.begin());
  k.exec.PageName = page::Other;
  MessageScreen(k);
}

void ShowStationMessages(Kivo& k) {
  k.exec.PageName = page::Other;
  MessageScreen(k);
}

void EnterMessage(Kivo& k) {
  ProtocolState& p = k.proto;
  const bool sendAgain = k.con.KeyCode == "S";
  // One more line must fit, so 21 lines in total are accepted and 22 refused.
  if (!MakeRoom(k) || TotalLines(p) > kMessageLines - 1) {
    Beep(k.con, Alert::Warning);
    BottomLine(k.con, " *** Outgoing MSG buffer full!   ", kLightRed);
    return;
  }

  std::string addressee;
  const int hooked = k.exec.HookedIndex;
  // Entry 0 is the station's own record and is not offered as an addressee.
  if (hooked > 0 && hooked < static_cast<int>(k.st.PList.size())) {
    addressee = Mid(k.st.PList[static_cast<size_t>(hooked)], plist::CallSign);
  } else {
    if (!p.Outgoing.empty()) addressee = Mid(p.Outgoing.back().text, outmsg::Addressee);
    // A reply goes to the newest sender, while S keeps the addressee of the last outgoing line.
    if (!sendAgain && !p.Incoming.empty()) addressee = Left(p.Incoming.back().text, 9);
  }
  addressee = NextBulletinName(Trim(addressee));

  std::string route = "To ";
  if (sendAgain || addressee.empty()) {
    std::string answer;
    AskLine(k.con, answer, "To:" + addressee + "  ");
    if (!answer.empty() && answer[0] == ' ') answer.erase(0, 1);
    if (!answer.empty()) {
      const size_t slash = answer.find('/');
      // "N0CALL/AB" has its slash at index 6 and 9 characters, which gives route "AB " and
      // addressee N0CALL. With fewer than two characters after it, the slash stays in the
      // addressee.
      if (slash != std::string::npos && answer.size() >= slash + 3) {
        route = Pad(answer.substr(slash + 1, 2), 2) + " ";
        answer.erase(slash);
      }
      addressee = answer;
    }
  } else {
    BottomLine(k.con, "To:" + addressee, kYellow);
  }
  addressee = Pad(Left(Upper(Trim(addressee)), 9), 9);
  if (Trim(addressee).empty()) return;

  if (k.exec.PageName == page::Messages) {
    FrameOutgoing(k, kYellow);
    Beep(k.con, Alert::Done);
  }
  std::string text;
  AskLine(k.con, text, "Entr MsgText:           ");
  // A single digit repeats the text of that outgoing line: "3" takes index 2. If there is no such
  // line, or its text was overwritten by the mark, the digit itself is sent.
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') {
    const size_t n = static_cast<size_t>(text[0] - '1');
    if (n < p.Outgoing.size() && Mid(p.Outgoing[n].text, outmsg::TextStart) != "ACK") {
      text = WithoutId(Mid(p.Outgoing[n].text, Onward(outmsg::Text)));
    }
  }
  if (addressee == "LOG      ") {
    if (!text.empty()) AppendAll(k, "LOG NOTE: " + text);
    return;
  }
  const bool bulletin = StartsWith(addressee, "BLN");
  if (text.empty() || (k.cfg.MasterSlave == -1 && !bulletin)) return;
  // The acknowledgement mark covers five text characters. Even a one-character text then has 1 + 4
  // = 5, so "{" and the identifier survive the mark.
  if (text.size() < 6) text += "    ";
  // Runs from 1 to 9 and back to 1; WithoutId and AcknowledgementIn rely on a single character.
  p.LastMessageId = p.LastMessageId % 9 + 1;
  const std::string line =
      route + addressee + ":" + Left(text, kMaxMessageText) + "{" + std::to_string(p.LastMessageId);
  p.Outgoing.push_back({line, k.io.clock.Timer(), kFirstInterval});
  SendMsgs(k, "");
  if (!k.cfg.DxMode) AppendAll(k, ">" + Mid(line, outmsg::Wire));
  if (k.cfg.MeteorScatter) {
    p.Outgoing.resize(1);
    InitTnc(k);
  }
  MessageScreen(k);
}

void BulletinPage(Kivo& k) {
  StationTables& t = k.st;
  Screen& s = k.io.screen;
  // Blank rows between blocks are drawn only if they fit: with 4 gaps from the last drawing, 18
  // bulletins make 22 and keep them, 19 lose them unless the screen has 43 rows.
  const bool separators = t.BltnGap + t.BltnCount <= 22 || k.con.Rows == 43;
  if (separators) t.BltnGap = 0;
  TextPage(k.con);
  k.exec.PageName = page::Bulletins;
  const int barBottom = static_cast<int>(std::lround(2.3 * k.con.RowHeight));
  s.Box(0, 0, kScreenWidth - 1, barBottom, kMagenta);
  s.FillBox(5, 5, kScreenWidth - 6, barBottom - 5, kGreen);
  s.Locate(2, 3);
  s.Print(" BULLETINS OF GENERAL INTEREST  ");
  s.Locate(2, 52);
  s.Print(" alt-E to ERASE Bltns ");
  int row = 4;
  std::string previous;
  for (int i = 1; i <= t.BltnCount && i < static_cast<int>(t.BltnList.size()); ++i) {
    const std::string& line = t.BltnList[static_cast<size_t>(i)];
    if (separators && Mid(line, bulletin::Block) != previous) {
      ++row;
      ++t.BltnGap;
    }
    previous = Mid(line, bulletin::Block);
    if (row >= k.con.Rows) break;
    s.Locate(row++, 1);
    s.Print(Left(line, 80));
  }
  t.NewBulletin = false;
}

void EraseBulletins(Kivo& k) {
  StationTables& t = k.st;
  // Lines are blanked rather than removed, as StoreBulletin stores nothing in a shorter list.
  for (size_t i = 1; i < t.BltnList.size(); ++i) t.BltnList[i] = Spaces(kPRecordWidth);
  t.BltnCount = 0;
  t.NewBulletin = false;
  BulletinPage(k);
}

void BulletinNotice(Kivo& k) {
  if (!k.st.NewBulletin) return;
  NoticeField(k.con, "NEW BULLETIN! CK B-PAGE", kLightMagenta);
  const double now = k.io.clock.Timer();
  // The notice is shown on every call, but the beep at most once in 10 seconds; the absolute
  // difference lets it sound again after the clock has jumped back.
  if (std::fabs(now - k.exec.LastBulletinBeep) <= 10) return;
  k.exec.LastBulletinBeep = now;
  Beep(k.con, Alert::Bulletin);
}

}  // namespace kv
