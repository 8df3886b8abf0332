// kivo --decode: monitor lines through the receive path, results as text.
#pragma once

#include <iosfwd>

namespace kv {

struct Kivo;

// Runs each line of in through the receive path and prints the decoded
// tables to out; returns the process exit status.
int RunOfflineDecoder(Kivo& k, std::istream& in, std::ostream& out);

}  // namespace kv
