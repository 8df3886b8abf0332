#include "navigation/street_output.h"

namespace kv {

void StreetOutputStep(Kivo&) {}
void WriteStreetFile(Kivo&) {}

}  // namespace kv
