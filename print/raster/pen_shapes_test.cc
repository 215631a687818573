/*
 * Checks the pen dot table against a second, readable description of the same shapes, then checks
 * that plotting a pen gives those dots. The row text of each shape is parsed into a set of (row,
 * column) dots, which is compared first with the decoded table entries and then with what a
 * fixture's raster holds after one stamp. The last test covers a pen cut by the band's edge, with
 * its dots written out by hand.
 */
#include "print/raster/pen_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "print/raster/lines.h"
#include "testing/raster_fixture.h"

namespace qorda {
namespace {

using testing::Dot;
using testing::Dots;

// The shapes as the pen table documents them: row offset, colon, first..last
// column offset; every row one unbroken run.
struct ShapeRows {
  size_t dots;
  // Index of the shape's first dot in kPenShapes.dots, which is the sum of the dots of the shapes
  // before it: 1 + 4 + 5 = 10 for shape 3.
  uint16_t start;
  const char* rows;
};
// Indexed by shape number, so the order matters and there must be an entry for each number below
// kPenShapeCount.
const ShapeRows kShapes[] = {
    {1, 0, "0:0..0"},
    {4, 1, "-1:-1..0, 0:-1..0"},
    {5, 5, "-1:0..0, 0:-1..1, 1:0..0"},
    {12, 10, "-2:-1..0, -1:-2..1, 0:-2..1, 1:-1..0"},
    {21, 22, "-2:-1..1, -1:-2..2, 0:-2..2, 1:-2..2, 2:-1..1"},
    {24, 43, "-3:-1..0, -2:-2..1, -1:-3..2, 0:-3..2, 1:-2..1, 2:-1..0"},
    {37, 67, "-3:-1..1, -2:-2..2, -1:-3..3, 0:-3..3, 1:-3..3, 2:-2..2, 3:-1..1"},
    {52, 104, "-4:-2..1, -3:-3..2, -2:-4..3, -1:-4..3, 0:-4..3, 1:-4..3, 2:-3..2, 3:-2..1"},
    {49, 156, "-4:0..0, -3:-2..2, -2:-3..3, -1:-3..3, 0:-4..4, 1:-3..3, 2:-3..3, 3:-2..2, 4:0..0"},
    {68, 205,
     "-5:-1..0, -4:-3..2, -3:-4..3, -2:-4..3, -1:-5..4, 0:-5..4, 1:-4..3, 2:-4..3, 3:-3..2, "
     "4:-1..0"},
    {89, 273,
     "-5:-1..1, -4:-3..3, -3:-4..4, -2:-4..4, -1:-5..5, 0:-5..5, 1:-5..5, 2:-4..4, 3:-4..4, "
     "4:-3..3, 5:-1..1"},
    {112, 362,
     "-6:-2..1, -5:-4..3, -4:-5..4, -3:-5..4, -2:-6..5, -1:-6..5, 0:-6..5, 1:-6..5, 2:-5..4, "
     "3:-5..4, 4:-4..3, 5:-2..1"},
    {136, 474,
     "-6:-2..2, -5:-4..4, -4:-5..5, -3:-5..5, -2:-6..6, -1:-6..6, 0:-6..6, 1:-6..6, 2:-6..6, "
     "3:-5..5, 4:-5..5, 5:-3..4, 6:-2..2"},
    {148, 610,
     "-7:-2..1, -6:-4..3, -5:-5..4, -4:-6..5, -3:-6..5, -2:-7..6, -1:-7..6, 0:-7..6, 1:-7..6, "
     "2:-6..5, 3:-6..5, 4:-5..4, 5:-4..3, 6:-2..1"},
    {177, 758,
     "-7:-2..2, -6:-4..4, -5:-5..5, -4:-6..6, -3:-6..6, -2:-7..7, -1:-7..7, 0:-7..7, 1:-7..7, "
     "2:-7..7, 3:-6..6, 4:-6..6, 5:-5..5, 6:-4..4, 7:-2..2"},
    {208, 935,
     "-8:-3..2, -7:-5..4, -6:-6..5, -5:-7..6, -4:-7..6, -3:-8..7, -2:-8..7, -1:-8..7, 0:-8..7, "
     "1:-8..7, 2:-8..7, 3:-7..6, 4:-7..6, 5:-6..5, 6:-5..4, 7:-3..2"},
};

// The offsets of a shape's documented rows, moved to (row, column).
Dots documentedDots(const ShapeRows& shape, int row, int column) {
  Dots out;
  std::istringstream in(shape.rows);
  std::string item;
  while (std::getline(in, item, ',')) {
    int r, first, last;
    // The leading blank in the format skips the space left after each comma.
    EXPECT_EQ(3, std::sscanf(item.c_str(), " %d:%d..%d", &r, &first, &last)) << item;
    for (int c = first; c <= last; ++c) out.insert({row + r, column + c});
  }
  return out;
}

TEST(PenShapeTableTest, ListsMatchTheDocumentedShapes) {
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    SCOPED_TRACE(s);
    const size_t begin = kPenShapes.start[s];
    const size_t end = penShapeEnd(kPenShapes, s);
    EXPECT_EQ(kShapes[s].start, begin);
    EXPECT_EQ(kShapes[s].dots, end - begin);
    EXPECT_EQ(kPenCentre, kPenShapes.dots[end - 1]);
    // The centre closes each list out of order, so the sorted check stops before it.
    EXPECT_TRUE(std::is_sorted(kPenShapes.dots.begin() + static_cast<ptrdiff_t>(begin),
                               kPenShapes.dots.begin() + static_cast<ptrdiff_t>(end - 1)));
    Dots listed;
    for (size_t i = begin; i < end; ++i)
      listed.insert({penDotRow(kPenShapes.dots[i]), penDotColumn(kPenShapes.dots[i])});
    // The set drops repeats, so a smaller size than the list's length reveals one.
    EXPECT_EQ(end - begin, listed.size()) << "a dot is listed twice";
    EXPECT_EQ(documentedDots(kShapes[s], 0, 0), listed);
  }
}

// The band margin is built on the reach: a pen that reached further would
// set rows of bands whose lists no longer hold its element.
TEST(PenShapeTableTest, TheLargestPenReachesExactlyThePenReach) {
  int reach = 0;
  for (uint8_t dot : kPenShapes.dots) {
    reach = std::max({reach, std::abs(penDotRow(dot)), std::abs(penDotColumn(dot))});
  }
  EXPECT_EQ(kPenReach, reach);
}

TEST(PenShapeTableTest, EachPenStampsExactlyItsShape) {
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    SCOPED_TRACE(s);
    // A fresh fixture for each shape keeps the previous stamp's dots out of the comparison.
    testing::RasterFixture f;
    f.settings.PenWidthTable[3] = static_cast<uint8_t>(s);
    // Centred here, the largest shape covers rows 32..47 and columns 92..107.
    PlotPenDot(f.raster, 40, 100, 0, 3, 1);
    EXPECT_EQ(documentedDots(kShapes[s], 40, 100), f.dots());
  }
}

TEST(PenShapeTableTest, PenCentredOutsideTheBandSetsOnlyItsRowsInside) {
  testing::RasterFixture f;
  f.settings.PenWidthTable[0] = 15;
  f.setBand(1);
  PlotPenDot(f.raster, 191 + 8, 100, 0, 0, 1);  // the centre 8 rows after the band
  // Shape 15's top row is 8 above its centre, so 199 - 8 = 191 is the one row inside; its columns
  // -3..2 become 97..102.
  EXPECT_EQ((Dots{{191, 97}, {191, 98}, {191, 99}, {191, 100}, {191, 101}, {191, 102}}), f.dots());
}

}  // namespace
}  // namespace qorda
