// KIVO's two status lines above the status row: the mode line (devices,
// rates, filters) and the flag line (switches and the digipeater path).
#pragma once

#include <string>

#include "common/console.h"
#include "common/settings.h"

namespace kv {

// The texts the two status lines show for the current settings.
std::string ModeLineText(const Console& c, const Settings& cfg);
std::string FlagLineText(const Settings& cfg);
// The mode line's device field (6 characters from this column) marks a
// link that is down: "|NOTNC" for the TNC port, "|NOGPS" or "|NOAUX" for
// the second port, in red; empty when every link is up.
constexpr int kDeviceFieldColumn = 6;
std::string LinkDownMark(const Console& c, const Settings& cfg);
// Redraws the mode line and then the flag line.
void ModeLine(Console& c, Settings& cfg);
// Redraws the flag line. Without a TNC port nothing can be sent, so
// Transmit is switched off here, not only shown off.
void FlagLine(Console& c, Settings& cfg);

}  // namespace kv
