// The 8x14 and 8x8 text fonts, 256 characters in code page 437 order.
//
// The glyphs are generated at build time from the console fonts of the
// system (see common/CMakeLists.txt); each byte is one pixel row, the most
// significant bit the leftmost pixel.
#pragma once

#include <cstdint>

namespace kv::font {

extern const uint8_t kGlyphs14[256][14];
extern const uint8_t kGlyphs8[256][8];

// Pixel rows of character c in a cell of height 14 or 8.
inline const uint8_t* Glyph(unsigned char c, int height) {
  return height == 14 ? kGlyphs14[c] : kGlyphs8[c];
}

}  // namespace kv::font
