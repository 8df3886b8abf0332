// Serving a shared radio channel on a TCP port: every connection is one
// station's TNC on the channel.
#pragma once

namespace kv {

class RadioChannel;

// Accepts connections on listener and moves bytes between each and its
// TNC until a signal arrives on sigfd. With report, the frames each TNC
// sends are printed as "sent: " + monitor line, and connections come and
// go with a line each.
void ServeChannel(int listener, int sigfd, RadioChannel& channel, bool report);

}  // namespace kv
