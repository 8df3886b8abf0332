// libpng reports errors by longjmp. The functions that call setjmp own no
// C++ objects, so a jump never skips a destructor nor leaves a changed
// local in an unknown state: all buffers belong to the callers.
#include "common/platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

// FileCloser drops the result of fclose, so a writer that must notice a late disk error has to
// flush before the file goes out of scope.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Callers may pass null when they want only the true or false result.
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// libpng errors are reported through our return values, not on stderr.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are swallowed and leave the result alone: a file that libpng merely warns about still
// counts as good.
void QuietWarning(png_structp, png_const_charp) {}

// libpng hands over the encoded file in pieces, in order. The io pointer is the string that
// WriteRows registered.
void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Memory needs no flush, but a null flush function would make libpng fall back to its stdio one,
// which would take the string for a FILE.
void NoFlush(png_structp) {}

// Writes prepared rows to a file, or to memory when file is null; false on
// any libpng error.
bool WriteRows(FILE* file, std::string* memory, int width, int height, const png_color* colours, int colourCount,
               png_bytep const* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the first pass and 1 when QuietError jumps back from any libpng call below.
  // Both ways of failing end here, so the structs are freed in one place. Neither png nor info is
  // assigned after this point, so both still hold their values after a jump.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (file) {
    png_init_io(png, file);
  } else {
    png_set_write_fn(png, memory, AppendBytes, NoFlush);
  }
  // Eight bits per index means one byte per pixel, so a row is exactly width bytes, as IndexedRows
  // lays them out.
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, colourCount);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The reader in two steps so the caller can size the buffers in between.
struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Copes with members that are still null, so a Reader that was only half set up can be dropped
  // on an early return.
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Reads the header and sets the transforms to 8-bit RGB.
bool ReadHeader(Reader* r, FILE* file, png_uint_32* w, png_uint_32* h, size_t* rowBytes, int* channels) {
  // A jump may only land in a function that is still running, so each step that calls libpng sets
  // its own target.
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_init_io(r->png, file);
  // A larger picture already fails in png_read_info. This also bounds the caller's buffer: 4096 x
  // 4096 x 3 bytes is 48 MiB.
  png_set_user_limits(r->png, 4096, 4096);  // far above any page
  png_read_info(r->png, r->info);
  png_set_expand(r->png);  // palette and low bit depths to 8-bit RGB
  png_set_strip_16(r->png);
  // Expanding can turn palette transparency into an alpha channel; stripping it here brings every
  // picture down to three channels.
  png_set_strip_alpha(r->png);
  png_set_gray_to_rgb(r->png);
  png_set_interlace_handling(r->png);
  // Needed before the queries below, which then describe the transformed rows and not the stored
  // ones: a 640 pixel wide palette picture reports 1920 bytes a row, not 640.
  png_read_update_info(r->png, r->info);
  *w = png_get_image_width(r->png, r->info);
  *h = png_get_image_height(r->png, r->info);
  *rowBytes = png_get_rowbytes(r->png, r->info);
  *channels = png_get_channels(r->png, r->info);
  return true;
}

bool ReadRows(Reader* r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_read_image(r->png, rows);
  // Reads on to the end of the file's chunks, so a file cut off after its pixels fails too.
  png_read_end(r->png, nullptr);
  return true;
}

}  // namespace

namespace {

// The palette and rows libpng wants, indexes beyond the palette made 0 (they
// would make an invalid file).
struct IndexedRows {
  std::vector<png_color> colours;
  std::vector<png_byte> data;
  // Points into data, so a copy of the object would still refer to the original's pixels.
  std::vector<png_bytep> rows;
  IndexedRows(int width, int height, const uint8_t* pixels, const std::vector<uint32_t>& palette)
      : colours(palette.size()), data(size_t(width) * size_t(height)), rows(static_cast<size_t>(height)) {
    for (size_t i = 0; i < palette.size(); ++i) {
      // The cast keeps the low eight bits: 0xAA5500 splits into 0xAA, 0x55 and 0x00.
      colours[i].red = png_byte(palette[i] >> 16);
      colours[i].green = png_byte(palette[i] >> 8);
      colours[i].blue = png_byte(palette[i]);
    }
    for (size_t i = 0; i < data.size(); ++i) data[i] = pixels[i] < palette.size() ? pixels[i] : 0;
    for (int y = 0; y < height; ++y) rows[size_t(y)] = data.data() + size_t(y) * width;
  }
};

// Must pass before IndexedRows is built, which turns the sizes into unsigned buffer lengths. A
// pixel is one byte, so no more than 256 colours can be addressed.
bool GoodPicture(int width, int height, const std::vector<uint32_t>& palette, std::string* error) {
  if (width > 0 && height > 0 && !palette.empty() && palette.size() <= 256) return true;
  SetError(error, "bad picture size or palette");
  return false;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint32_t>& palette, std::string* error) {
  if (!GoodPicture(width, height, palette, error)) return false;
  const IndexedRows p(width, height, pixels, palette);
  // Opened only after the arguments passed, so a bad size or palette does not truncate an existing
  // file.
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    SetError(error, "cannot create " + path);
    return false;
  }
  // Without the flush, bytes still held by stdio could fail to reach the disk at closing time,
  // unnoticed.
  if (!WriteRows(file.get(), nullptr, width, height, p.colours.data(), int(p.colours.size()), p.rows.data()) ||
      std::fflush(file.get()) != 0) {
    SetError(error, "write error on " + path);
    return false;
  }
  return true;
}

bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const std::vector<uint32_t>& palette,
                      std::string* out, std::string* error) {
  if (!GoodPicture(width, height, palette, error)) return false;
  const IndexedRows p(width, height, pixels, palette);
  // The string is emptied because AppendBytes only adds to it.
  out->clear();
  if (!WriteRows(nullptr, out, width, height, p.colours.data(), int(p.colours.size()), p.rows.data())) {
    SetError(error, "cannot encode the picture");
    return false;
  }
  return true;
}

// The width, height and pixels are stored only after the whole file has been decoded, so a failure
// leaves the caller's values as they were.
bool ReadPngRgb(const std::string& path, int* width, int* height, std::vector<uint32_t>* rgb,
                std::string* error) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    SetError(error, "cannot open " + path);
    return false;
  }
  // Declared after the file, so it is destroyed first, while the FILE that libpng reads from is
  // still open.
  Reader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  // The info pointer stays null when either create call fails, so one test covers both.
  if (!r.info) {
    SetError(error, "out of memory");
    return false;
  }
  png_uint_32 w = 0, h = 0;
  size_t rowBytes = 0;
  int channels = 0;
  if (!ReadHeader(&r, file.get(), &w, &h, &rowBytes, &channels)) {
    SetError(error, "not a readable PNG: " + path);
    return false;
  }
  // The conversion below steps three bytes per pixel and relies on this check to stay inside each
  // row.
  if (channels != 3 || rowBytes < size_t(w) * 3) {
    SetError(error, "unexpected PNG layout: " + path);
    return false;
  }
  std::vector<png_byte> buffer(rowBytes * h);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = buffer.data() + rowBytes * y;
  if (!ReadRows(&r, rows.data())) {
    SetError(error, "not a readable PNG: " + path);
    return false;
  }
  rgb->assign(size_t(w) * h, 0);
  for (png_uint_32 y = 0; y < h; ++y)
    for (png_uint_32 x = 0; x < w; ++x) {
      const png_byte* p = rows[y] + 3 * x;
      (*rgb)[size_t(y) * w + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  *width = int(w);
  *height = int(h);
  return true;
}

}  // namespace kv
