// NMEA sentences and ARNAV records of remote and own navigation units.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// What one sentence gives, before it is turned into a station record.
struct NmeaFix {
  std::string type;         // "GGA", "GLL", "VTG", "RMC", "RMZ", "GLB"; empty: not a sentence taken
  bool bad = false;         // a position sentence whose position cannot be used
  std::string stamp;        // "@DDHHMMz", or "*******/" without a time field
  std::string position;     // "DDMM.mmN/DDDMM.mmW"
  std::string courseSpeed;  // "CCC/SSS" or one of the "GGA/NUL"-style markers
  std::string comment;      // "/good GGA FIX" ...
  std::string altitude;     // "/A=" + 6 digits, or empty
  std::string read;         // the position fields as read (for the bad-position notice)
  bool loran = false;       // talker "LC"
  int hour = -1, minute = -1, second = -1;  // the sentence's time, when it has one
};

// The sentence's own checks: printable text, a checksum that matches when
// one is given, at most 99 columns. false: the sentence is ignored.
bool NmeaSentenceSound(const std::string& sentence);
// Parses one sentence; the day of month is that of the program clock.
NmeaFix ParseNmea(Kivo& k, const std::string& sentence);

// Decodes one NMEA sentence for the station with the 10-character call
// (an empty call: the station whose fix is pending its VTG sentence).
// column is the line column before the sentence's "$" (0 for a line that
// is the sentence itself): a sentence found inside another station's
// packet is marked "/raw*", one of the own receiver "/KIVO".
void DecodeNmea(Kivo& k, const std::string& sentence, const std::string& call, int column);
// Track replay's converter: a GGA, VTG or RMC sentence as a position line
// (10 spaces + time heard + stamp + position + "/" + course/speed), or
// empty when the sentence gives no good position.
std::string NmeaToRecord(Kivo& k, const std::string& sentence);
// Reads the records of an ARNAV navigation receiver: line holds a header
// ending at colon and the first STX-framed record; the others are read
// from the TNC port. line becomes the header + a position report of them;
// a waypoint record leaves its own report as the decoder's follow-up line.
void ReadArnav(Kivo& k, std::string& line, int colon);
// Opens (on) or closes (off) the NMEA log of the NMEAlog option.
void SetNmeaLog(Kivo& k, bool on);

}  // namespace kv
