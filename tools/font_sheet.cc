// font_sheet: draws every glyph of the built-in stroke font on one sheet,
// sixteen to a line in code order (20h to 7Eh, then A0h to DFh), so that a
// developer can look the font over.  Writes a PNG, or a PBM when the name
// ends in ".pbm".
//
//   font_sheet OUT.png [PIXELS_PER_GRID_UNIT]
//
// Grey guide lines mark the top of the capitals (row 2), the x-height
// (row 6), the foot of the capitals (row 12) and the pen line (row 14).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "print/interp/stroke_font.h"

namespace {

constexpr int kPerLine = 16;
constexpr int kCellColumns = 10;  // grid units across a cell
constexpr int kCellRows = 17;     // grid units down a cell
constexpr int kMargin = 1;        // grid units left and above each glyph
constexpr uint8_t kWhite = 255, kGuide = 200, kInk = 0;

struct Sheet {
  int width, height;
  std::vector<uint8_t> pixels;
  void set(int x, int y, uint8_t v) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t& p = pixels[static_cast<size_t>(y * width + x)];
    if (v < p) p = v;
  }
  void dot(int x, int y, int pen, uint8_t v) {
    for (int dy = -pen / 2; dy <= pen / 2; ++dy)
      for (int dx = -pen / 2; dx <= pen / 2; ++dx) set(x + dx, y + dy, v);
  }
  void line(int x0, int y0, int x1, int y1, int pen, uint8_t v) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
      dot(x0, y0, pen, v);
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
};

bool writePbm(const Sheet& s, const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P1\n%d %d\n", s.width, s.height);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x)
      std::fputc(s.pixels[static_cast<size_t>(y * s.width + x)] < 128 ? '1' : '0', f);
    std::fputc('\n', f);
  }
  return std::fclose(f) == 0;
}

bool writePng(const Sheet& s, const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(s.pixels.data() + static_cast<size_t>(y) *
                                                                   static_cast<size_t>(s.width)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: font_sheet OUT.png|OUT.pbm [PIXELS_PER_GRID_UNIT]\n");
    return 2;
  }
  std::string name = argv[1];
  int scale = argc > 2 ? std::atoi(argv[2]) : 8;
  if (scale < 2 || scale > 64) scale = 8;
  const int pen = scale / 4 + 1;
  const int lines = (static_cast<int>(qorda::kGlyphCount) + kPerLine - 1) / kPerLine;
  Sheet sheet{kPerLine * kCellColumns * scale, lines * kCellRows * scale, {}};
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), kWhite);

  for (int k = 0; k < static_cast<int>(qorda::kGlyphCount); ++k) {
    int ox = (k % kPerLine) * kCellColumns * scale + kMargin * scale;
    int oy = (k / kPerLine) * kCellRows * scale + kMargin * scale;
    for (int guide : {2, 6, 12, qorda::kGlyphPenRow}) {
      sheet.line(ox - scale / 2, oy + guide * scale, ox + 6 * scale + scale / 2, oy + guide * scale,
                 1, kGuide);
    }
    qorda::GlyphRecord record = qorda::glyphRecord(k);
    int px = 0, py = qorda::kGlyphStartRow;
    for (uint8_t b : record) {
      if (b == 0) break;
      int gx = (b >> 4) & 7, gy = b & 0x0F;
      if (b & qorda::kStrokeDraw) {
        sheet.line(ox + px * scale, oy + py * scale, ox + gx * scale, oy + gy * scale, pen, kInk);
      }
      px = gx;
      py = gy;
    }
  }

  bool pbm = name.size() >= 4 && name.compare(name.size() - 4, 4, ".pbm") == 0;
  if (!(pbm ? writePbm(sheet, name) : writePng(sheet, name))) {
    std::perror(name.c_str());
    return 1;
  }
  return 0;
}
