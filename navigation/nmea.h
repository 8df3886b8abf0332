// NMEA sentences and ARNAV records of remote and own navigation units.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Decodes one NMEA sentence for the station with the 10-character call
// (an empty call: the station whose fix is pending its VTG sentence).
void DecodeNmea(Kivo& k, const std::string& sentence, const std::string& call);
// Reads an ARNAV navigation record; line holds a header ending at colon.
void ReadArnav(Kivo& k, const std::string& line, int colon);

}  // namespace kv
