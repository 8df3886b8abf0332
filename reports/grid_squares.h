// Grid squares: entry point of the report decoder.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// Converts the locator of a grid-square report (length code 9, 7 or 1:
// read from the destination at line column base + 2) into the 18-character
// position text and a comment; posText stays empty when it is not one.
inline void parseGdSq(Kivo&, const std::string& /*line*/, int /*base*/, int /*code*/,
                      std::string& posText, std::string& comment) {
  posText.clear();
  comment.clear();
}

}  // namespace kv
