/*
 * Reads two page pictures, finds the shift that lays one on the other, and counts the dots of each
 * that have no near partner in the other. Each picture becomes a map of distances to its nearest
 * black dot, so testing a dot at some shift is one lookup. Samples of the dots choose the shift,
 * then all dots are counted at it. The difference picture builds the maps again and relies on the
 * shift in the result, so it needs the same two pictures and limits.
 */
#include "tools/plot_compare.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace qorda::tools {
namespace {

// Chamfer distances in thirds of a dot: 3 along a row or column, 4 across
// a diagonal, within 8 per cent of the straight distance.
constexpr int kStraight = 3, kDiagonal = 4;
// The largest value a cell holds, and the answer for places off the canvas. The limit tested
// against it is 3 * tolerance, so the tolerance must stay at 84 or less for a far dot to count as
// far.
constexpr uint8_t kFar = 255;
constexpr size_t kSamples = 40000;  // dots of each side tried per shift

// The chamfer distance of every dot of a picture to its nearest black dot,
// on a canvas `pad` dots wider on every side; beyond it, far.
class DistanceMap {
 public:
  // Ink starts at 0 and everything else at kFar; two sweeps then lower each cell to the cheapest
  // chain of steps from ink. A cell two columns and one row from a lone dot gets 3 + 4 = 7.
  DistanceMap(const Bitmap& b, int pad)
      : pad_(pad),
        rows_(b.rows + 2 * pad),
        columns_(b.columns + 2 * pad),
        d_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), kFar) {
    for (int r = 0; r < b.rows; ++r)
      for (int c = 0; c < b.columns; ++c)
        if (b.at(r, c)) cell(r + pad, c + pad) = 0;
    // The sum is taken as an int, because 255 + 3 would wrap to 2 in a byte and make a far cell
    // look near.
    auto relax = [](uint8_t& v, uint8_t from, int step) {
      int t = from + step;
      if (t < v) v = static_cast<uint8_t>(t);
    };
    // This sweep carries distances right and down, reading just the neighbours it has already
    // passed.
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        uint8_t& v = cell(r, c);
        if (c > 0) relax(v, cell(r, c - 1), kStraight);
        if (r > 0) {
          relax(v, cell(r - 1, c), kStraight);
          if (c > 0) relax(v, cell(r - 1, c - 1), kDiagonal);
          if (c + 1 < columns_) relax(v, cell(r - 1, c + 1), kDiagonal);
        }
      }
    // The second sweep runs backwards to carry distances left and up. It must follow the first,
    // whose results it lowers further.
    for (int r = rows_ - 1; r >= 0; --r)
      for (int c = columns_ - 1; c >= 0; --c) {
        uint8_t& v = cell(r, c);
        if (c + 1 < columns_) relax(v, cell(r, c + 1), kStraight);
        if (r + 1 < rows_) {
          relax(v, cell(r + 1, c), kStraight);
          if (c + 1 < columns_) relax(v, cell(r + 1, c + 1), kDiagonal);
          if (c > 0) relax(v, cell(r + 1, c - 1), kDiagonal);
        }
      }
  }
  // At (r, c) of the picture.
  uint8_t at(int r, int c) const {
    r += pad_;
    c += pad_;
    if (r < 0 || c < 0 || r >= rows_ || c >= columns_) return kFar;
    return d_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)];
  }

 private:
  uint8_t& cell(int r, int c) {
    return d_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)];
  }
  int pad_, rows_, columns_;
  std::vector<uint8_t> d_;
};

struct Dot {
  int r, c;
};

struct Extent {
  int minRow = 0, minColumn = 0, maxRow = -1, maxColumn = -1;
  bool empty() const { return maxRow < 0; }
};

Extent extentOf(const Bitmap& b, int64_t& count) {
  Extent e;
  // The minima start past the last row and column so that the first dot lowers them. Without dots
  // maxRow stays at -1, which is what empty() tests.
  e.minRow = b.rows;
  e.minColumn = b.columns;
  count = 0;
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.columns; ++c)
      if (b.at(r, c)) {
        ++count;
        e.minRow = std::min(e.minRow, r);
        e.maxRow = std::max(e.maxRow, r);
        e.minColumn = std::min(e.minColumn, c);
        e.maxColumn = std::max(e.maxColumn, c);
      }
  return e;
}

// Every n-th black dot, at most about kSamples of them.
std::vector<Dot> sampleDots(const Bitmap& b, int64_t count) {
  // The division rounds down, so 79,999 dots give a step of 1 and are all kept, while 80,000 give
  // 2 and leave 40,000.
  int64_t every = std::max<int64_t>(1, count / static_cast<int64_t>(kSamples));
  std::vector<Dot> dots;
  int64_t seen = 0;
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.columns; ++c)
      if (b.at(r, c) && seen++ % every == 0) dots.push_back({r, c});
  return dots;
}

// The cost of a shift for the dots of `dots` (shifted by dr, dc): 1 for each
// one farther than `limit` from the other's, a share of 1 by its distance
// for the others, so that of the shifts that leave no dot far the closest
// wins.
double shiftCost(const std::vector<Dot>& dots, const DistanceMap& other, int dr, int dc,
                 int limit) {
  // With a limit of 9 a dot at distance 3 adds 3 and any far dot adds 10, so after the division a
  // far dot weighs 1 however far it is. `dots` must not be empty, as its size is a divisor.
  int64_t sum = 0;
  for (const Dot& d : dots) sum += std::min<int>(other.at(d.r + dr, d.c + dc), limit + 1);
  return static_cast<double>(sum) / (limit + 1) / static_cast<double>(dots.size());
}

int64_t farDots(const Bitmap& b, const DistanceMap& other, int dr, int dc, int limit) {
  int64_t n = 0;
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.columns; ++c)
      if (b.at(r, c) && other.at(r + dr, c + dc) > limit) ++n;
  return n;
}

bool readPbm(const std::string& bytes, Bitmap& out, std::string& error) {
  // Starts behind the two bytes "P4", which readBitmap has already matched.
  size_t at = 2;
  auto field = [&](int& v) {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) return false;
    v = 0;
    // Stopping once v reaches a million keeps it below ten million, so the int cannot overflow.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && v < 1000000)
      v = v * 10 + (bytes[at++] - '0');
    return true;
  };
  int width = 0, height = 0;
  if (!field(width) || !field(height) || at >= bytes.size()) {
    error = "a PBM header that cannot be read";
    return false;
  }
  // Just one byte is skipped, since a bit byte may itself have the value of a space. The header
  // check left at least this byte, so the subtraction below cannot go under zero.
  ++at;  // the one white-space byte before the bits
  // Rows are padded to whole bytes: a width of 10 takes 2.
  size_t stride = (static_cast<size_t>(width) + 7) / 8;
  if (bytes.size() - at < stride * static_cast<size_t>(height)) {
    error = "a PBM shorter than its header says";
    return false;
  }
  out = Bitmap(height, width);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto byte = static_cast<uint8_t>(
          bytes[at + static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]);
      // The leftmost dot is the high bit: x = 10 is mask 0x20 of the row's second byte.
      if (byte & (0x80 >> (x % 8))) out.set(y, x);
    }
  return true;
}

bool readPng(const std::string& bytes, Bitmap& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows without gaps, as the indexing by y * width below expects.
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  int height = static_cast<int>(image.height), width = static_cast<int>(image.width);
  out = Bitmap(height, width);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] < 128)
        out.set(y, x);
  return true;
}

}  // namespace

Bitmap fromPlotterPicture(const Bitmap& picture) {
  Bitmap out(picture.columns, picture.rows);
  // The bottom left pixel becomes row 0, column 0: in a picture of 3 rows, y = 2, x = 0 goes to
  // (0, 0) and y = 0, x = 5 to (5, 2).
  for (int y = 0; y < picture.rows; ++y)
    for (int x = 0; x < picture.columns; ++x)
      if (picture.at(y, x)) out.set(x, picture.rows - 1 - y);
  return out;
}

// The first bytes choose the reader, not the file's name. On failure `out` keeps what it held.
bool readBitmap(const std::string& path, Bitmap& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + " cannot be opened";
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  bool ok = false;
  if (bytes.compare(0, 2, "P4") == 0) {
    ok = readPbm(bytes, out, error);
  } else if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    ok = readPng(bytes, out, error);
  } else {
    error = "neither a PNG nor a binary PBM";
  }
  if (!ok) error = path + ": " + error;
  return ok;
}

CompareResult comparePictures(const Bitmap& a, const Bitmap& b, const CompareLimits& limits) {
  CompareResult result;
  Extent ea = extentOf(a, result.dotsA), eb = extentOf(b, result.dotsB);
  // Returning here keeps empty samples away from shiftCost. If one side has dots, all of them
  // count as outliers.
  if (ea.empty() || eb.empty()) {
    result.match = ea.empty() && eb.empty();
    result.outliersA = result.dotsA;
    result.outliersB = result.dotsB;
    return result;
  }
  int limit = kStraight * limits.tolerance;
  // A place beyond this margin is at least tolerance + 2 dots from the picture, hence over the
  // limit, so kFar is a true enough answer there.
  int pad = limits.tolerance + 1;
  DistanceMap da(a, pad), db(b, pad);
  std::vector<Dot> sa = sampleDots(a, result.dotsA), sb = sampleDots(b, result.dotsB);

  // Each start is a guess at b's offset on a: page corners together, then the first, last and
  // middle of the inked areas. A search of 8 tries 17 * 17 shifts around each.
  const std::array<Dot, 4> starts = {{
      {0, 0},
      {ea.minRow - eb.minRow, ea.minColumn - eb.minColumn},
      {ea.maxRow - eb.maxRow, ea.maxColumn - eb.maxColumn},
      {(ea.minRow + ea.maxRow - eb.minRow - eb.maxRow) / 2,
       (ea.minColumn + ea.maxColumn - eb.minColumn - eb.maxColumn) / 2},
  }};
  // Each of the two costs is at most 1, so the first shift tried always replaces this; a later tie
  // does not.
  double best = 3;
  Dot shift{0, 0};
  for (const Dot& s : starts)
    for (int dr = -limits.search; dr <= limits.search; ++dr)
      for (int dc = -limits.search; dc <= limits.search; ++dc) {
        int r = s.r + dr, c = s.c + dc;
        // The shift moves b onto a, so dots of a are looked up in b's map with the sign turned
        // round.
        double cost = shiftCost(sa, db, -r, -c, limit) + shiftCost(sb, da, r, c, limit);
        if (cost < best) {
          best = cost;
          shift = {r, c};
        }
      }
  result.shiftRows = shift.r;
  result.shiftColumns = shift.c;
  result.outliersA = farDots(a, db, -shift.r, -shift.c, limit);
  result.outliersB = farDots(b, da, shift.r, shift.c, limit);
  result.match = result.shareA() <= limits.outliers && result.shareB() <= limits.outliers;
  return result;
}

bool writeDifference(const std::string& path, const Bitmap& a, const Bitmap& b,
                     const CompareResult& result, const CompareLimits& limits) {
  int limit = kStraight * limits.tolerance, pad = limits.tolerance + 1;
  DistanceMap da(a, pad), db(b, pad);
  int sr = result.shiftRows, sc = result.shiftColumns;
  // The canvas keeps a's coordinates and grows to hold the shifted b. With sr = -2, top is -2 and
  // a's row 0 is the canvas's row 2.
  int top = std::min(0, sr), left = std::min(0, sc);
  int rows = std::max(a.rows, b.rows + sr) - top,
      columns = std::max(a.columns, b.columns + sc) - left;
  std::vector<uint8_t> rgb(static_cast<size_t>(rows) * static_cast<size_t>(columns) * 3, 255);
  auto pixel = [&](int r, int c) {
    return &rgb[(static_cast<size_t>(r - top) * static_cast<size_t>(columns) +
                 static_cast<size_t>(c - left)) *
                3];
  };
  auto paint = [](uint8_t* p, uint8_t red, uint8_t green, uint8_t blue) {
    p[0] = red, p[1] = green, p[2] = blue;
  };
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.columns; ++c)
      if (a.at(r, c)) {
        if (db.at(r - sr, c - sc) > limit) {
          paint(pixel(r, c), 255, 0, 0);
        } else {
          paint(pixel(r, c), 160, 160, 160);
        }
      }
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.columns; ++c)
      if (b.at(r, c)) {
        uint8_t* p = pixel(r + sr, c + sc);
        if (da.at(r + sr, c + sc) > limit) {
          paint(p, 0, 0, 255);
        } else if (p[0] == 255 && p[1] == 255) {
          paint(p, 160, 160, 160);
        }
      }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // As the plot lies on the plotter: x (qorda's rows) to the right, y (its
  // columns) up.
  std::fprintf(f, "P6\n%d %d\n255\n", rows, columns);
  bool ok = true;
  std::vector<uint8_t> line(static_cast<size_t>(rows) * 3);
  for (int c = columns - 1; c >= 0 && ok; --c) {
    for (int r = 0; r < rows; ++r)
      for (size_t k = 0; k < 3; ++k)
        line[static_cast<size_t>(r) * 3 + k] =
            rgb[(static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)) *
                    3 +
                k];
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  }
  // fclose stands first so that it runs even after a failed write; it also reports an error in
  // flushing the last bytes.
  return std::fclose(f) == 0 && ok;
}

std::string resultLine(const std::string& name, const CompareResult& r, const Bitmap& a,
                       const Bitmap& b) {
  // A name too long for the buffer cuts the line short, and snprintf still ends the text.
  char text[320];
  std::snprintf(text, sizeof text,
                "%s: %s  qorda %lld dots, %.1f%% off; hp2xx %lld dots, %.1f%% off; "
                "shift %d,%d; pages %dx%d and %dx%d",
                name.c_str(), r.match ? "match" : "DIFFER", static_cast<long long>(r.dotsA),
                100 * r.shareA(), static_cast<long long>(r.dotsB), 100 * r.shareB(), r.shiftRows,
                r.shiftColumns, a.rows, a.columns, b.rows, b.columns);
  return text;
}

}  // namespace qorda::tools
