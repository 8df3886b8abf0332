// The main loop's steps over the second port: the GPS and its single-port
// switch, the weather or DF unit, and the deferred second-GPS update.
#pragma once

namespace kv {

struct Kivo;

// The second GPS-tracked station's waiting record, once its VTG is late.
void DeferredTrackedUpdate(Kivo& k);
// The waiting record written now, without course and speed, and the
// waiting index and time cleared.
void WritePendingFix(Kivo& k);
// The GPS on its own port, or the single-port switch.
void GpsPortStep(Kivo& k);
// Weather station or DF unit on the second port, DFSP.
void AuxUnitStep(Kivo& k);

}  // namespace kv
