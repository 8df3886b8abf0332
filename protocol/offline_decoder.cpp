/*
 * Prints a one-line notice and returns 1 without reading the input.
 */
#include "protocol/offline_decoder.h"

#include <ostream>

#include "executive/program.h"

namespace kv {

int RunOfflineDecoder(Kivo&, std::istream&, std::ostream& out) {
  out << "decoder not built yet\n";
  return 1;
}

}  // namespace kv
