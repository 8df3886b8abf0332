#include "radio/tnc.h"

#include <cmath>
#include <string>
#include <utility>

#include "common/console.h"
#include "common/locator.h"
#include "common/platform/files.h"
#include "common/program.h"
#include "common/text.h"
#include "radio/pacing.h"
#include "radio/port_errors.h"
#include "radio/receive.h"
#include "radio/tnc_path.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

constexpr double kCommandPause = 0.02;  // between the lines of a command sequence
constexpr int kMaxCommandFileLines = 200;  // lines of a set-up or restore file, comments included

std::string OwnCall(const Kivo& k) {
  return k.st.PList.empty() ? RTrim(k.cfg.Callsign) : RTrim(Mid(k.st.PList[0], plist::CallSign));
}

const std::string& OwnBeaconRecord(const Kivo& k) {
  static const std::string kNone;
  return k.st.LList.empty() ? kNone : k.st.LList[0];
}

// The first own outgoing message line, or empty.
std::string FirstOwnMessage(const Kivo& k) {
  return k.proto.Outgoing.empty() ? std::string() : k.proto.Outgoing[0].text;
}

// Sends the command lines of a TNC file. A set-up is a few dozen lines;
// a file past kMaxCommandFileLines is no set-up (each line costs a pause),
// so only its first lines go, and the status row says so.
void WriteLines(Kivo& k, TextReader& file, const std::string& name, bool skipFirst) {
  std::string line;
  bool first = true;
  int read = 0;
  while (file.ReadLine(line)) {
    if (++read > kMaxCommandFileLines) {
      StatusRow(k.con,
                " " + name + " is too long: only its first " + std::to_string(kMaxCommandFileLines) + " lines were sent",
                kYellow);
      return;
    }
    if (std::exchange(first, false) && skipFirst) continue;
    if (StartsWith(line, "*")) continue;
    WriteTncCommand(k, line, kCommandPause);
  }
}

// Beacon text of the own LList entry from a column on, trailing blanks off.
std::string OwnBeaconFrom(const Kivo& k, Field from) { return RTrim(Mid(OwnBeaconRecord(k), Onward(from))); }

// The Amtor beacon: a plain-text line the keyboard modes can read.
void AmtorBeacon(Kivo& k) {
  const std::string& rec = OwnBeaconRecord(k);
  std::string text = "\r";
  text += "KIVO DE " + Left(rec, 6) + Mid(rec, 8, 1);
  text += "/" + Mid(rec, llist::BeaconDayTime) + " " + OwnBeaconFrom(k, llist::BeaconText) + "\r";
  TncWrite(k, text);
  TncWrite(k, std::string{kCtrlC, 'T', kCtrlC, 'E'});
}

}  // namespace

bool TncReceiveOnly(const Kivo& k) { return k.radio.Tnc && k.radio.Tnc->ReceiveOnly(); }

bool TncWrite(Kivo& k, std::string_view bytes) {
  RadioState& r = k.radio;
  if (!r.Tnc || r.Tnc->ReceiveOnly()) return false;
  if (r.Tnc->LinkDown()) {
    if (!r.LinkLostShown) {
      r.LinkLostShown = true;
      StatusField(k.con, " TNC link lost ", kLightRed);
    }
    return false;
  }
  PortWrite(k, *r.Tnc, bytes);
  return true;
}

void WriteTncCommand(Kivo& k, const std::string& line, double pause) {
  TncWrite(k, line + "\r");
  TncDelay(k, pause);
}

void TncDelay(Kivo& k, double seconds) {
  if (seconds < 0.1) {
    const std::string& rate = k.cfg.TncBaud;
    double factor = 1;
    if (rate == "4800") factor = 2;
    else if (rate == "2400") factor = 4;
    else if (rate <= "1200") factor = 8;  // as text: "1200" and anything sorting before it
    // Short pauses grow as the line slows: 0.02 s becomes 0.16 s at 1200 baud, while a pause of
    // 0.1 s or more stays as given.
    seconds *= factor;
  }
  if (!k.con.QuitRequested) {
    Delay(k.con, seconds);
    return;
  }
  // Ending: prompts and delays return at once then, but the TNC still
  // needs its pause between commands.
  const double start = k.io.clock.Timer();
  while (k.io.clock.Timer() - start < seconds && k.io.clock.Timer() >= start) k.io.clock.Sleep(seconds / 4);
}

void FlushTnc(Kivo& k) {
  // The short wait lets bytes still on their way come in before the loop drops what is waiting.
  // Lines already in PartialLine are left alone.
  TncDelay(k, 0.02);
  SerialPort* port = k.radio.Tnc.get();
  if (!port) return;
  while (port->Waiting() > 0) port->Read(port->Waiting());
}

std::string UnprotoCommand(const Kivo& k) {
  const Settings& c = k.cfg;
  std::string un = "UN KIVO";
  // Later tests override earlier ones, so their order is the priority: GameMode wins over the
  // rest, and a grid locator replaces the address set by GridMode.
  if (c.SpecialMode) un = "UN SPCL";
  if (c.AltNetMode) un = "UN ALTNET";
  if (c.GridMode) un = "UN QTH";
  if (c.SpaceMode || c.MeteorScatter) {
    const RecordPos own = k.st.PList.empty() ? RecordPos{} : RecordPosition(k.st.PList[0]);
    un = "UN " + GridLocator(own.lat, own.lon);
    const std::string message = FirstOwnMessage(k);
    if (c.MeteorScatter && !message.empty()) un = "UN " + Mid(message, 4, 6);
  }
  if (c.GameMode) un = "UN GAME";
  return un;
}

void InitTnc(Kivo& k) {
  Settings& c = k.cfg;
  RadioState& r = k.radio;
  r.Unproto = UnprotoCommand(k);
  // A feed has no TNC to set up.
  if (TncReceiveOnly(k)) return;
  StatusField(k.con, " * Initializing TNC *", kYellow);

  TncWrite(k, std::string(3, kCtrlC));
  TncDelay(k, 1.2);

  const std::string initFile = c.AeaTnc ? "SYSTEM\\initAEA.tnc" : "SYSTEM\\initTAPR.tnc";
  TextReader file;
  if (file.Open(k.io.files.Resolve(initFile))) {
    WriteLines(k, file, initFile, false);
    file.Close();
  } else {
    ReportMissingFile(k.con, ErrorFieldsOf(k.exec), initFile);
  }

  WriteTncCommand(k, r.Unproto + r.PathInTnc);
  WriteTncCommand(k, "MYCALL " + OwnCall(k));

  if (c.HfBand) {
    if (c.KamTnc) TncWrite(k, "~a");
    if (c.AeaTnc) {
      WriteTncCommand(k, "HBAUD 300");
      WriteTncCommand(k, "VHF off");
    }
    WriteTncCommand(k, "MAX 1");
    WriteTncCommand(k, "AX25 off");
    WriteTncCommand(k, "TXD 50");
    if (c.RelayAlias != "ECHO/WIDE") c.RelayAlias = c.KamTnc ? "ECHO/RELAY" : "ECHO";
  } else {
    if (c.KamTnc) TncWrite(k, "|a");
    if (c.AeaTnc) {
      WriteTncCommand(k, "HBAUD 1200");
      WriteTncCommand(k, "VHF on");
    }
  }
  if (c.MeteorScatter) WriteTncCommand(k, "FULL ON\r");

  WriteTncCommand(k, "MYA " + c.RelayAlias);
  WriteTncCommand(k, "conv");
  StatusField(k.con, "", kBlack);

  // A station that is itself a relay does not ask for WIDE digipeating of
  // its own reports.
  if ((c.RelayAlias == "RELAY" || c.RelayAlias == "ECHO" || c.RelayAlias == "ECHO/RELAY") && !k.st.PList.empty()) {
    std::string& own = k.st.PList[0];
    for (int col : {45, 53}) {
      if (Upper(Mid(own, col, 4)) == "WIDE") SetMid(own, col, "....");
    }
  }
}

void SendBeacon(Kivo& k) {
  RadioState& r = k.radio;
  const Settings& c = k.cfg;
  if (TncReceiveOnly(k)) {
    // Refused, and not counted as sent: the beacon stays due.
    if (c.MasterSlave != -1) RefuseTransmission(k);
    return;
  }
  if (c.AmtorMode) {
    AmtorBeacon(k);
  } else if (c.MasterSlave == -1) {
    // A slave station leaves the beacon to its master.
  } else if (c.SpaceMode) {
    SendPacket(k, OwnBeaconFrom(k, llist::BeaconText), 1);
  } else {
    // What the TNC had already delivered is monitor traffic, not its
    // answer: it is kept for the receive loop, the answers are dropped.
    std::string held = std::exchange(r.PartialLine, {});
    if (r.Tnc) held += PortRead(k, *r.Tnc, PortWaiting(k, *r.Tnc));
    TncWrite(k, std::string(1, kCtrlC));
    TncDelay(k, 0.02);
    std::string reply = ReadTncLine(k);
    if (reply.empty()) {
      TncWrite(k, "\r");
      TncDelay(k, 0.02);
      reply = ReadTncLine(k);
    }
    r.TncAnswered = Right(reply, 4) == "cmd:";
    if (!r.TncAnswered) StatusField(k.con, " TNC not responding ", kLightRed);
    TncWrite(k, "MYCALL " + OwnCall(k) + "\r");
    ReadTncLine(k);
    TncWrite(k, "D\r");
    TncDelay(k, 0.02);
    ReadTncLine(k);
    // A command the TNC did not take waits for the next beacon.
    if (!r.PendingCommand.empty() && TncWrite(k, r.PendingCommand + "\r")) {
      r.PendingCommand.clear();
      ReadTncLine(k);
    }
    WriteTncCommand(k, r.Unproto + c.DigiPath, 0.05);
    r.PathInTnc = c.DigiPath;
    WriteTncCommand(k, "conv", 0.1);
    r.PartialLine = std::move(held);
    SendPacket(k, OwnBeaconFrom(k, llist::Text), 2);
  }
  if (!k.radio.TransmitForced) NextBeacon(k);
}

void RefuseTransmission(Kivo& k) {
  // One note, not one every scheduler pass; a forced transmission (XMT)
  // is answered again.
  if (k.radio.ReceiveOnlyNoted && k.con.KeyCode != "X") return;
  k.radio.ReceiveOnlyNoted = true;
  NoticeField(k.con, kReceiveOnlyNote, kLightRed);
}

bool SendPacket(Kivo& k, const std::string& text, int packetClass) {
  const Settings& c = k.cfg;
  if (TncReceiveOnly(k)) {
    RefuseTransmission(k);
    return false;
  }
  if (packetClass == 2) PathCheck(k);
  const std::string line = RTrim(text) + "\r";
  const bool sent = TncWrite(k, line);
  TncDelay(k, 0.02);
  if (packetClass > 1 && c.DoubleXmit) {
    TncWrite(k, c.HfBand ? "|a" : "~a");
    TncWrite(k, line);
    TncDelay(k, 0.02);
    TncWrite(k, c.HfBand ? "~a" : "|a");
  }
  if (sent) k.radio.LastTransmitTime = k.io.clock.Timer();
  return sent;
}

void RestoreTnc(Kivo& k, bool ask) {
  const Settings& c = k.cfg;
  if (!k.radio.Tnc || k.radio.TncRestored || TncReceiveOnly(k)) return;
  k.radio.TncRestored = true;
  TncWrite(k, std::string(1, kCtrlC));
  Beep(k.con, Alert::Done);
  std::string answer;
  if (ask && !k.con.QuitRequested) {
    BottomLine(k.con, "KIVO has enabled your TNC BEACON (with your position) every 20 mins (B E 120)", kYellow);
    AskLine(k.con, answer, "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
  }
  answer = Trim(answer);
  if (answer.empty()) answer = "120";
  if (c.KamTnc && answer == "120") answer = "20";
  WriteTncCommand(k, "B E " + answer);
  if (c.DigiPath.find("GATE") != std::string::npos) WriteTncCommand(k, "UN KIVO VIA RELAY");

  if (!k.con.QuitRequested) {
    static const char* const kNotes[] = {
        " KIVO  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ",
        " HEADERLINE, LFADD, SCRN plus any other ones you add to the SYSTEM\\InitTAPR.TNC ",
        " file.   It will restore the ones that YOU set in the  SYSTEM\\RESTORE.TNC file. ",
        " For AEA TNC's,  use InitAEA.TNC  and be sure to read the  README\\AEA.txt file. ",
    };
    int row = 10;
    for (const char* note : kNotes) {
      k.io.screen.Locate(row++, 1);
      k.io.screen.Print(note);
    }
  }

  TextReader restore;
  if (restore.Open(k.io.files.Resolve("SYSTEM\\RESTORE.TNC"))) WriteLines(k, restore, "SYSTEM\\RESTORE.TNC", true);
  WriteTncCommand(k, c.AeaTnc ? "ALFD ON" : "AUTOLF ON");
}

}  // namespace kv
