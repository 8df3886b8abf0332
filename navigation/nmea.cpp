#include "navigation/nmea.h"

namespace kv {

void DecodeNmea(Kivo&, const std::string&, const std::string&) {}
void ReadArnav(Kivo&, const std::string&, int) {}

}  // namespace kv
