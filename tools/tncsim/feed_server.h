// Serving a traffic file as a network feed on a TCP port, as the servers
// of the feeds do: every connection sends its login line first, then
// hears the traffic's monitor lines (CR LF ended) with a comment line now
// and then.
#pragma once

namespace kv {

class Clock;
struct Traffic;

// Seconds of clock between two comment lines of a connection.
constexpr double kFeedCommentSeconds = 20;

// Accepts connections on listener until a signal arrives on sigfd. Each
// connection gets a banner comment, sends its login (printed as
// "login N: TEXT"; a login that does not start with "user " is answered
// with a comment and printed as "bad login N: TEXT"), and from then on
// the traffic plays to it from its start, startAt seconds in.
void ServeFeed(int listener, int sigfd, Clock& clock, const Traffic& traffic, double startAt, bool report);

}  // namespace kv
