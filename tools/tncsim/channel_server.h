// Serving a shared radio channel on TCP ports: every connection is one
// station on the channel, a text-mode TNC or a KISS client.
#pragma once

namespace kv {

class RadioChannel;

// Accepts connections on the listeners (-1 for none): on textListener
// each is a simulated text-mode TNC, on kissListener a KISS client.
// Moves bytes between each and its station until a signal arrives on
// sigfd. With report, the frames each station sends are printed as
// "sent N: " + monitor line, and connections come and go with a line each.
void ServeChannel(int textListener, int kissListener, int sigfd, RadioChannel& channel, bool report);

}  // namespace kv
