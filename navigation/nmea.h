// NMEA and ARNAV input: entry points of the packet decoder.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Decodes one NMEA sentence for the station with the 10-character call
// (an empty call: the station whose fix is pending its VTG sentence).
inline void DecodeNmea(Kivo&, const std::string& /*sentence*/, const std::string& /*call*/) {}
// Reads an ARNAV navigation record; line holds a header ending at colon.
inline void ReadArnav(Kivo&, const std::string& /*line*/, int /*colon*/) {}

}  // namespace kv
