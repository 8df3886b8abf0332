// Build-time converter: two PSF console fonts (8x14 and 8x8, gzipped or
// plain) into a C++ source holding 256 glyphs each, in code page 437 order.
//
// This is a host tool run by the build, not part of any library; it keeps
// the .cc extension so the library's *.cpp glob leaves it out.
//
// Usage: font_convert OUT.cpp FONT14.psf[.gz] FONT8.psf[.gz]
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode of each code page 437 character; 0 for the blank at code 0.
const uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// Look-alikes for characters a console font often lacks.
const std::map<uint16_t, uint16_t> kFallback = {
    {0x2219, 0x00B7}, {0x00A0, 0x0020}, {0x2022, 0x00B7}, {0x03B5, 0x2208}, {0x00DF, 0x03B2},
    {0x00B5, 0x03BC}, {0x03A9, 0x2126}, {0x25AC, 0x2586}, {0x25BA, 0x25B6}, {0x25C4, 0x25C0}};

struct Font {
  int height = 0;
  std::vector<uint8_t> glyphs;     // count x height bytes
  std::map<uint32_t, int> byCode;  // Unicode -> glyph index
  int count = 0;
};

bool ReadAll(const char* path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path, "rb");  // reads plain files too
  if (!f) return false;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  return n == 0;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

// Decodes one UTF-8 sequence of the PSF2 table; returns false at its end.
bool NextUtf8(const std::vector<uint8_t>& d, size_t& at, size_t end, uint32_t& cp) {
  if (at >= end) return false;
  uint8_t c = d[at++];
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  cp = more == 3 ? c & 7 : more == 2 ? c & 15 : more == 1 ? c & 31 : c;
  for (; more > 0 && at < end; --more) cp = cp << 6 | (d[at++] & 63);
  return true;
}

bool Parse(const std::vector<uint8_t>& d, Font& font, std::string& error) {
  bool unicode = false;
  size_t at = 0, tableAt = 0;
  int width = 8;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1
    font.count = (d[2] & 1) ? 512 : 256;
    unicode = d[2] & 2;
    font.height = d[3];
    at = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {  // PSF2
    at = Le32(d, 8);
    unicode = Le32(d, 12) & 1;
    font.count = int(Le32(d, 16));
    if (Le32(d, 20) != Le32(d, 24)) {
      error = "glyph size mismatch";
      return false;
    }
    font.height = int(Le32(d, 24));
    width = int(Le32(d, 28));
  } else {
    error = "not a PSF font";
    return false;
  }
  if (width != 8) {
    error = "font is not 8 pixels wide";
    return false;
  }
  size_t bytes = size_t(font.count) * font.height;
  if (font.height <= 0 || at + bytes > d.size()) {
    error = "truncated font";
    return false;
  }
  font.glyphs.assign(d.begin() + at, d.begin() + at + bytes);
  tableAt = at + bytes;
  if (!unicode) {
    for (int i = 0; i < 256 && i < font.count; ++i) font.byCode[kCp437[i]] = i;
    return true;
  }
  bool psf1 = d[0] == 0x36;
  size_t p = tableAt;
  for (int g = 0; g < font.count && p < d.size(); ++g) {
    bool inSequence = false;  // code sequences (combining forms) are skipped
    if (psf1) {
      while (p + 1 < d.size()) {
        uint16_t u = d[p] | d[p + 1] << 8;
        p += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) inSequence = true;
        else if (!inSequence) font.byCode.emplace(u, g);
      }
    } else {
      size_t end = p;
      while (end < d.size() && d[end] != 0xFF) ++end;
      size_t q = p;
      uint32_t cp;
      while (q < end) {
        if (d[q] == 0xFE) {
          inSequence = true;
          ++q;
          continue;
        }
        if (!NextUtf8(d, q, end, cp)) break;
        if (!inSequence) font.byCode.emplace(cp, g);
      }
      p = end + 1;
    }
  }
  return true;
}

int GlyphFor(const Font& font, int c) {
  uint16_t u = kCp437[c];
  if (c == 0) return -1;
  auto it = font.byCode.find(u);
  if (it != font.byCode.end()) return it->second;
  auto fb = kFallback.find(u);
  if (fb != kFallback.end()) {
    it = font.byCode.find(fb->second);
    if (it != font.byCode.end()) return it->second;
  }
  return -1;
}

bool Emit(std::ofstream& out, const char* name, const Font& font, int height, const char* path) {
  if (font.height != height) {
    std::fprintf(stderr, "font_convert: %s is %d pixels high, want %d\n", path, font.height, height);
    return false;
  }
  out << "const uint8_t " << name << "[256][" << height << "] = {\n";
  int missing = 0;
  for (int c = 0; c < 256; ++c) {
    int g = GlyphFor(font, c);
    if (g < 0 && c != 0 && c != 32) ++missing;
    out << "  {";
    for (int r = 0; r < height; ++r) {
      int v = g < 0 ? 0 : font.glyphs[size_t(g) * height + r];
      out << (r ? "," : "") << v;
    }
    out << "},  // " << c << "\n";
  }
  out << "};\n";
  // ASCII must be complete; a few of the pictures may be missing.
  for (int c = 33; c < 127; ++c) {
    if (GlyphFor(font, c) < 0) {
      std::fprintf(stderr, "font_convert: %s lacks ASCII %d\n", path, c);
      return false;
    }
  }
  if (missing) std::fprintf(stderr, "font_convert: %s: %d characters drawn blank\n", path, missing);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: font_convert OUT.cpp FONT14 FONT8\n");
    return 2;
  }
  Font f14, f8;
  for (int i = 2; i <= 3; ++i) {
    std::vector<uint8_t> data;
    std::string error;
    if (!ReadAll(argv[i], data) || !Parse(data, i == 2 ? f14 : f8, error)) {
      std::fprintf(stderr, "font_convert: %s: %s\n", argv[i], error.empty() ? "cannot read" : error.c_str());
      return 1;
    }
  }
  std::ofstream out(argv[1]);
  out << "// Generated by font_convert from the console fonts; do not edit.\n"
      << "#include \"common/platform/font.h\"\n\nnamespace kv::font {\n\n";
  if (!Emit(out, "kGlyphs14", f14, 14, argv[2]) || !Emit(out, "kGlyphs8", f8, 8, argv[3])) return 1;
  out << "\n}  // namespace kv::font\n";
  out.close();
  return out ? 0 : 1;
}
