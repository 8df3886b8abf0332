// Small PNG reading and writing over libpng, for screenshots and the
// golden-image tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Writes width x height colour indexes as a paletted PNG; palette holds the
// 0xRRGGBB of each index used. False (with error set) on any failure.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint32_t>& palette, std::string* error = nullptr);

// The same PNG into memory.
bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const std::vector<uint32_t>& palette,
                      std::string* out, std::string* error = nullptr);

// Reads any PNG as 0xRRGGBB pixels, row-major (alpha is dropped).
bool ReadPngRgb(const std::string& path, int* width, int* height, std::vector<uint32_t>* rgb,
                std::string* error = nullptr);

}  // namespace kv
