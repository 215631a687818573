// Reads a PNG back for the tests: its header fields and resolution as the
// file holds them, and its pixels decoded by libpng (which also checks every
// chunk and the compressed data).  Link libpng to use it.
#ifndef QORDA_TESTING_PNG_READ_H_
#define QORDA_TESTING_PNG_READ_H_

#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qorda::testing {

struct PngPicture {
  bool ok = false;
  std::string error;
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  bool hasPhys = false;
  uint32_t physX = 0, physY = 0;  // pixels per unit
  int physUnit = -1;              // 1: metre
  std::vector<uint8_t> rgb;       // 3 bytes a pixel, rows top down

  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(size_t{y} * width + x) * 3]; }
  bool black(uint32_t x, uint32_t y) const {
    const uint8_t* p = at(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  // 1 blue, 2 red, 4 green, from full channels.
  int colourBits(uint32_t x, uint32_t y) const {
    const uint8_t* p = at(x, y);
    return (p[2] == 255 ? 1 : 0) | (p[0] == 255 ? 2 : 0) | (p[1] == 255 ? 4 : 0);
  }
};

inline uint32_t bigEndian32(const std::string& b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) |
         (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) |
         uint32_t{static_cast<uint8_t>(b[at + 3])};
}

inline PngPicture readPng(const std::string& path) {
  PngPicture pic;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    pic.error = "not a PNG: " + path;
    return pic;
  }
  pic.width = bigEndian32(bytes, 16);
  pic.height = bigEndian32(bytes, 20);
  pic.bitDepth = static_cast<uint8_t>(bytes[24]);
  pic.colourType = static_cast<uint8_t>(bytes[25]);
  for (size_t at = 8; at + 12 <= bytes.size();) {
    uint32_t length = bigEndian32(bytes, at);
    if (bytes.compare(at + 4, 4, "pHYs") == 0 && length == 9 && at + 17 <= bytes.size()) {
      pic.hasPhys = true;
      pic.physX = bigEndian32(bytes, at + 8);
      pic.physY = bigEndian32(bytes, at + 12);
      pic.physUnit = static_cast<uint8_t>(bytes[at + 16]);
    }
    at += 12 + size_t{length};
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    pic.error = image.message;
    return pic;
  }
  image.format = PNG_FORMAT_RGB;
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr) ||
      PNG_IMAGE_FAILED(image)) {
    pic.error = image.message;
    png_image_free(&image);
    return pic;
  }
  pic.ok = true;
  return pic;
}

}  // namespace qorda::testing

#endif  // QORDA_TESTING_PNG_READ_H_
