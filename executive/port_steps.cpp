#include "executive/port_steps.h"

namespace kv {

void DeferredTrackedUpdate(Kivo&) {}
void GpsPortStep(Kivo&) {}
void AuxUnitStep(Kivo&) {}

}  // namespace kv
