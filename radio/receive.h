// Serial line reception from the TNC and the second port.
#pragma once

namespace kv {

struct Kivo;

// Opens the TNC port and the second port with their settings.
void OpenPorts(Kivo& k);
// The receive loop: decodes every complete line waiting on the TNC port.
void ReceiveTnc(Kivo& k);

}  // namespace kv
