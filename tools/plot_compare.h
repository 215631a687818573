// Compares two renderings of one plot: a page image of qorda and a bitmap of
// another renderer at the same resolution.  Each black dot of either must
// lie within a small distance of a black dot of the other, after the two
// are aligned by a shift of a few dots; a small share of dots may lie
// farther (the outliers).
#ifndef QORDA_TOOLS_PLOT_COMPARE_H_
#define QORDA_TOOLS_PLOT_COMPARE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qorda::tools {

// Black dots, rows top down; in qorda's frame rows run along the paper feed
// (plotter x) and columns along the print line (plotter y).
struct Bitmap {
  int rows = 0;
  int columns = 0;
  std::vector<uint8_t> ink;  // 1 black, 0 white; rows * columns

  Bitmap() = default;
  Bitmap(int r, int c)
      : rows(r), columns(c), ink(static_cast<size_t>(r) * static_cast<size_t>(c)) {}
  bool at(int r, int c) const {
    return r >= 0 && c >= 0 && r < rows && c < columns &&
           ink[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] != 0;
  }
  void set(int r, int c) {
    if (r >= 0 && c >= 0 && r < rows && c < columns)
      ink[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = 1;
  }
};

// A picture as an image viewer shows it (x to the right, y down), for
// plotter x to the right and plotter y up, turned into qorda's frame.
Bitmap fromPlotterPicture(const Bitmap& picture);

// A PNG (any black pixel is ink) or a binary PBM (P4), in the file's own
// rows and columns.  False with `error` set when the file cannot be read.
bool readBitmap(const std::string& path, Bitmap& out, std::string& error);

struct CompareLimits {
  int tolerance = 3;       // dots a dot may lie from the other's nearest
  double outliers = 0.10;  // share of each side's dots allowed farther
  int search = 8;          // dots the alignment may shift either way
};

struct CompareResult {
  bool match = false;
  int64_t dotsA = 0, dotsB = 0;          // black dots of each
  int64_t outliersA = 0, outliersB = 0;  // of them, farther than the tolerance
  int shiftRows = 0, shiftColumns = 0;   // b's dot (r, c) lies on a's (r + rows, c + columns)
  double shareA() const {
    return dotsA ? static_cast<double>(outliersA) / static_cast<double>(dotsA) : 0;
  }
  double shareB() const {
    return dotsB ? static_cast<double>(outliersB) / static_cast<double>(dotsB) : 0;
  }
};

// Aligns `b` on `a` (from their top left corners and from the corners of
// their black dots, each refined by a shift within the search distance) and
// counts the outliers of both at the best shift.  Two empty pictures match;
// an empty one never matches one with dots.
CompareResult comparePictures(const Bitmap& a, const Bitmap& b, const CompareLimits& limits);

// Writes a colour PPM of both at the result's shift, as the plot lies on
// the plotter (x to the right, y up): dots of a far from b's red, dots of b
// far from a's blue, the others grey.
bool writeDifference(const std::string& path, const Bitmap& a, const Bitmap& b,
                     const CompareResult& result, const CompareLimits& limits);

// The line of one file: "NAME: match ..." or "NAME: DIFFER ...".
std::string resultLine(const std::string& name, const CompareResult& r, const Bitmap& a,
                       const Bitmap& b);

}  // namespace qorda::tools

#endif  // QORDA_TOOLS_PLOT_COMPARE_H_
