// A PNG file written row by row as the rows come, so no picture is ever
// held whole in memory.  Used for the page images and the screenshot of the
// preview.  A failed create or write throws HostError naming the file; a
// file destroyed before finish() is left as far as it was written.
#ifndef QORDA_PRINT_OUTPUT_PNG_FILE_H_
#define QORDA_PRINT_OUTPUT_PNG_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

namespace qorda {

enum class PngKind {
  kBilevel,  // 1 bit per pixel, 0 black, 1 white, eight pixels a byte, leftmost in bit 7
  kRgb,      // 8-bit red, green, blue per pixel
};

class PngFile {
 public:
  // Creates (or truncates) the file and writes the header: `width` x
  // `height` pixels (both at least 1), and the resolution when
  // `dotsPerInch` is above 0.
  PngFile(const std::string& path, PngKind kind, uint32_t width, uint32_t height,
          double dotsPerInch);
  ~PngFile();
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  // The next row: (width + 7) / 8 bytes for kBilevel, 3 x width for kRgb.
  void writeRow(const uint8_t* row);

  uint32_t rowsWritten() const { return rows_; }
  uint32_t height() const { return height_; }
  const std::string& path() const { return path_; }

  // Writes the rows still missing as `fill` (every byte of the row), then
  // the end of the file, and closes it.
  void finish(uint8_t fill);

  struct Impl;  // the libpng state and the file, reached by libpng's callbacks

 private:
  [[noreturn]] void throwFailure();

  std::unique_ptr<Impl> impl_;
  std::string path_;
  uint32_t height_;
  uint32_t rows_ = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PNG_FILE_H_
