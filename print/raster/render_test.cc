#include "print/raster/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "testing/raster_fixture.h"

namespace qorda {
namespace {

using testing::Dots;

constexpr double kPi = std::numbers::pi;

struct RenderFixture : testing::RasterFixture {
  RenderFixture() { setUpMainStore(store, 100); }

  int32_t line(int16_t listBand, int r1, int c1, int r2, int c2, uint16_t attr = 0) {
    store.currentUnit = PlotUnit{attr,
                                 static_cast<int16_t>(r1),
                                 static_cast<int16_t>(r2),
                                 static_cast<int16_t>(c1),
                                 static_cast<int16_t>(c2),
                                 -1};
    appendUnit(store, listBand);
    ++run.pendingUnits;
    return store.unitCount;
  }

  // The angle unit first, then the head, as the arc emitter files them.
  // Returns the head's number; the angle unit's is one less.
  int32_t arc(int16_t listBand, int cr, int cc, int radius, double a0, double a1,
              uint16_t attr = 0) {
    const auto v0 = static_cast<uint32_t>(static_cast<int32_t>(a0 * 10000000));
    const auto v1 = static_cast<uint32_t>(static_cast<int32_t>(a1 * 10000000));
    store.currentUnit = PlotUnit{0,
                                 static_cast<int16_t>(v0 & 0xFFFF),
                                 static_cast<int16_t>(v1 & 0xFFFF),
                                 static_cast<int16_t>(v0 >> 16),
                                 static_cast<int16_t>(v1 >> 16),
                                 -1};
    appendUnit(store, listBand);
    store.currentUnit = PlotUnit{static_cast<uint16_t>(attr | kArcFlag),
                                 static_cast<int16_t>(cr),
                                 static_cast<int16_t>(radius),
                                 static_cast<int16_t>(cc),
                                 0,
                                 -1};
    appendUnit(store, listBand);
    ++run.pendingUnits;
    return store.unitCount;
  }

  // The band a unit is filed under: the one holding its lowest row - 9.
  int16_t bandOf(int lowestRow) const {
    return static_cast<int16_t>(std::max(0, lowestRow - 9) / bandHeight);
  }

  // Read past the register, which the walk under test must not see changed.
  int32_t next(int32_t n) { return store.memory->load(n)->next; }

  // The unit numbers of list k in walking order.
  std::vector<int32_t> list(int k) {
    std::vector<int32_t> out;
    for (int32_t n = store.bandHeads[static_cast<size_t>(k)]; n != -1; n = next(n))
      out.push_back(n);
    return out;
  }

  void render(int k) {
    ClearBand(*band);
    setBand(k);
    RenderBand(raster);
  }

  // Bands first..last rendered in turn, as the band loop does.
  Dots renderPage(int first, int last) {
    return page(first, last, [&] { RenderBand(raster); });
  }
};

TEST(RenderBandTest, EmptyStoreDrawsNothingAndChecksTheStopKeyPerList) {
  RenderFixture f;
  f.render(3);
  EXPECT_TRUE(f.dots().empty());
  EXPECT_EQ(4, f.keys.polls);
}

TEST(RenderBandTest, ListsUpToTheCurrentBandAreDrawn) {
  RenderFixture f;
  f.line(0, 10, 100, 150, 100);  // filed under band 0, reaches band 1
  f.line(1, 100, 200, 100, 210);
  f.line(2, 180, 300, 180, 310);  // a later band's list is not walked yet
  f.render(1);
  Dots expected;
  for (int row = 96; row <= 150; ++row) expected.insert({row, 100});
  for (int column = 200; column <= 210; ++column) expected.insert({100, column});
  EXPECT_EQ(expected, f.dots());
}

TEST(RenderBandTest, LineLeavesItsListWhenWhollyBeforeTheBandReach) {
  struct Case {
    int row1, row2;
    bool unlinked;
  };
  // Band 1: FirstRow - 9 = 87.
  const Case cases[] = {
      {0, 86, true}, {86, 0, true}, {0, 87, false}, {87, 3, false}, {50, 300, false}};
  for (const Case& c : cases) {
    RenderFixture f;
    f.line(0, c.row1, 10, c.row2, 20);
    f.render(1);
    EXPECT_EQ(c.unlinked, f.list(0).empty()) << c.row1 << " " << c.row2;
    EXPECT_EQ(c.unlinked ? 0 : 1, f.run.pendingUnits);
  }
}

TEST(RenderBandTest, UnlinkRewritesTheHeadOrThePredecessor) {
  struct Case {
    bool aDone, bDone, cDone;
    std::vector<char> left;
  };
  const Case cases[] = {
      {true, false, false, {'b', 'c'}}, {false, true, false, {'a', 'c'}},
      {false, false, true, {'a', 'b'}}, {true, true, false, {'c'}},
      {true, false, true, {'b'}},       {true, true, true, {}},
  };
  for (const Case& c : cases) {
    RenderFixture f;
    auto row = [](bool done) { return done ? 20 : 120; };
    const int32_t cn = f.line(0, row(c.cDone), 30, 0, 30);
    const int32_t bn = f.line(0, row(c.bDone), 20, 0, 20);
    const int32_t an = f.line(0, row(c.aDone), 10, 0, 10);
    f.render(1);
    std::vector<int32_t> expected;
    for (char name : c.left) expected.push_back(name == 'a' ? an : name == 'b' ? bn : cn);
    EXPECT_EQ(expected, f.list(0)) << c.aDone << c.bDone << c.cDone;
    EXPECT_EQ(static_cast<int>(expected.size()), f.run.pendingUnits);
  }
}

TEST(RenderBandTest, FinishedArcLeavesWithItsAngleUnitAndTheWalkGoesOn) {
  RenderFixture f;
  const int32_t last = f.line(0, 90, 50, 100, 50);
  const int32_t arc = f.arc(0, 10, 300, 20, 0, 2 * kPi);  // 10 + 20 < 87
  const int32_t first = f.line(0, 120, 60, 130, 60);
  ASSERT_EQ((std::vector<int32_t>{first, arc, arc - 1, last}), f.list(0));
  f.render(1);
  EXPECT_EQ((std::vector<int32_t>{first, last}), f.list(0));
  EXPECT_EQ(2, f.run.pendingUnits);
  EXPECT_EQ(1u, f.dots().count({96, 50}));
  EXPECT_EQ(1u, f.dots().count({120, 60}));

  // First in its list: the head of the list moves behind the angle unit.
  RenderFixture g;
  const int32_t line = g.line(0, 90, 50, 100, 50);
  g.arc(0, 10, 300, 20, 0, 2 * kPi);
  g.render(1);
  EXPECT_EQ((std::vector<int32_t>{line}), g.list(0));
  EXPECT_EQ(1u, g.dots().count({100, 50}));
}

TEST(RenderBandTest, KeptArcsAngleUnitIsThePredecessorOfWhatFollows) {
  RenderFixture f;
  f.line(0, 0, 50, 10, 50);  // finished in band 1
  const int32_t arc = f.arc(0, 100, 300, 20, 0, 2 * kPi);
  f.render(1);
  EXPECT_EQ((std::vector<int32_t>{arc, arc - 1}), f.list(0));
  EXPECT_EQ(-1, f.next(arc - 1));
  EXPECT_FALSE(f.dots().empty());
}

TEST(RenderBandTest, ArcIsDrawnFromItsStoredAnglesAndRadius) {
  RenderFixture f;
  f.arc(0, 50, 50, 5, kPi / 2, kPi / 2, 2 << 3);  // pen 3: shape 2, a plus sign
  f.render(0);
  EXPECT_EQ((Dots{{49, 55}, {50, 54}, {50, 55}, {50, 56}, {51, 55}}), f.dots());
}

// A circle stretched along the rows stays in its list until its lowest
// rows are drawn.  Radius 200 at row 0 with adjustX 2 reaches row 400;
// taken out by the radius alone it would leave in band 3 (rows 288 to 383).
TEST(RenderBandTest, StretchedArcStaysUntilItsLastRowsAreDrawn) {
  RenderFixture f;
  f.settings.adjustX = 2;
  f.settings.adjustUsed = true;
  f.arc(0, 0, 300, 200, 0, 2 * kPi);
  Dots page = f.renderPage(0, 4);
  EXPECT_EQ(1u, page.count({400, 300}));
  EXPECT_EQ(1, f.run.pendingUnits);
  f.render(5);  // 400 < 480 - 9
  EXPECT_TRUE(f.list(0).empty());
  EXPECT_EQ(0, f.run.pendingUnits);

  // Shrunk rows change nothing: the radius itself decides.
  RenderFixture g;
  g.settings.adjustX = 0.5;
  g.settings.adjustUsed = true;
  g.arc(0, 10, 300, 70, 0, 2 * kPi);  // 10 + 70 < 87
  g.render(1);
  EXPECT_TRUE(g.list(0).empty());
}

TEST(RenderBandTest, EveryElementStartsWithAFreshPattern) {
  RenderFixture f;
  f.settings.LinePatternTable[1] = 2;  // bit 1 only: the first step of each element
  f.line(0, 60, 100, 60, 110, 1);
  f.arc(0, 40, 200, 5, kPi / 2, kPi, 1);
  f.line(0, 50, 10, 50, 40, 1);
  f.render(0);
  EXPECT_EQ((Dots{{50, 10}, {40, 205}, {60, 100}}), f.dots());
}

TEST(RenderBandTest, StopKeyEndsTheWalkAfterTheCurrentList) {
  RenderFixture f;
  f.keys.push(kKeyEsc);
  f.line(0, 50, 10, 50, 20);
  f.line(1, 100, 10, 100, 20);
  f.render(1);
  EXPECT_EQ(1, f.keys.polls);
  EXPECT_TRUE(f.keyboard.stopFlag);
  EXPECT_EQ(0u, f.dots().count({100, 10}));
}

TEST(RenderBandTest, BandBeyondTheListTableWalksEveryList) {
  RenderFixture f;
  f.line(220, 22100, 10, 22100, 20);
  f.render(230);  // rows 22080 to 22175
  EXPECT_EQ(221, f.keys.polls);
  EXPECT_EQ(11u, f.dots().size());
}

// Band joints lose and double nothing: the page comes out the same in
// bands of 96, 24 and 8 rows.  (Dashed lines along the feed are left out:
// their cut restarts the pattern at each band's reach.)
TEST(RenderBandTest, PageIsTheSameWhateverTheBandHeight) {
  auto drawPage = [](int height, bool stretched) {
    RenderFixture f;
    f.bandHeight = height;
    f.settings.LinePatternTable[1] = 0x0F0F0F0F;
    if (stretched) {
      f.settings.adjustX = 1.5;
      f.settings.adjustUsed = true;
    }
    auto line = [&](int r1, int c1, int r2, int c2, uint16_t attr) {
      f.line(f.bandOf(std::min(r1, r2)), r1, c1, r2, c2, attr);
    };
    auto arc = [&](int cr, int cc, int radius, double a0, double a1, uint16_t attr) {
      // Filed as the emitter files it: by the stretched radius when longer.
      const int above =
          std::max(radius, static_cast<int>(std::lround(radius * f.settings.adjustX)));
      f.arc(f.bandOf(cr - above), cr, cc, radius, a0, a1, attr);
    };
    line(0, 20, 300, 20, 7 << 3);         // along the feed, widest pen
    line(5, 40, 290, 400, (2 << 6) | 1);  // dashed, slanted
    line(250, 500, 3, 30, 4 << 3);
    arc(150, 250, 100, 0, 2 * kPi, 6 << 3);  // crosses every joint
    arc(60, 420, 40, 5 * kPi / 4, kPi / 3, (1 << 6) | (3 << 3) | 1);
    arc(200, 100, 30, 3 * kPi, kPi / 2, 2 << 3);
    Dots page = f.renderPage(0, 400 / height);
    EXPECT_EQ(0, f.run.pendingUnits) << height;
    return page;
  };
  for (bool stretched : {false, true}) {
    const Dots tall = drawPage(96, stretched);
    EXPECT_GT(tall.size(), 2000u);
    EXPECT_EQ(tall, drawPage(24, stretched)) << stretched;
    EXPECT_EQ(tall, drawPage(8, stretched)) << stretched;
  }
}

TEST(RenderBandTest, StoredAnglesAreSignedRadiansTimesTenMillion) {
  auto angle = [](int32_t v) {
    const auto bits = static_cast<uint32_t>(v);
    return storedAngle(static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16));
  };
  EXPECT_DOUBLE_EQ(0, angle(0));
  EXPECT_DOUBLE_EQ(6.2831853, angle(62831853));
  EXPECT_DOUBLE_EQ(-1.5707963, angle(-15707963));
  EXPECT_DOUBLE_EQ(0.0032768, angle(32768));
}

// A full store with list 0 holding lines that reach further and further
// down the page, between short lines of later lists, so that far numbers
// lie up to the whole store apart.
void fillFarLines(RenderFixture& f) {
  setUpMainStore(f.store, 16000);
  for (int i = 0; i < 16000; ++i) {
    const int column = i % 3000;
    if (i % 7 == 0 || i == 15990) {
      const int lowest = 50 + (i * 13) % 1900;
      f.line(0, 2, column, lowest, column + 5);
    } else {
      const int row = 100 + (i * 31) % 1800;
      f.line(f.bandOf(row), row, column, row + 3, column + 40);
    }
  }
}

// Band after band without workers: the page lists give every band the
// bytes and pending count that RenderBand gives, keep within their room
// (with list 0 walked whole when it has too little), give the numbers of each
// band back once it is done, and leave the lists as RenderBand leaves them.
TEST(PageListsTest, DrawWhatRenderBandDrawsWithinTheirRoom) {
  constexpr int kLastBand = 20;
  RenderFixture expected;
  fillFarLines(expected);
  std::vector<std::vector<uint8_t>> bands;
  std::vector<int32_t> pending;
  for (int b = 0; b <= kLastBand; ++b) {
    expected.render(b);
    bands.emplace_back(expected.band->bytes.begin(), expected.band->bytes.end());
    pending.push_back(expected.run.pendingUnits);
  }
  // No room, room that runs out within list 0, room enough.
  for (size_t room : {size_t{0}, size_t{1} << 10, size_t{64} << 10, PageLists::kFarRoom}) {
    SCOPED_TRACE(room);
    const bool fits = room >= size_t{64} << 10;
    RenderFixture f;
    fillFarLines(f);
    PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits, room);
    size_t before = 0;
    for (int b = 0; b <= kLastBand; ++b) {
      const int32_t pendingAfter = lists.enter(b);
      EXPECT_LE(lists.held(), room);
      if (b == 0) {
        EXPECT_EQ(!fits, lists.walkedWhole(0));
        before = lists.held();
      }
      ClearBand(*f.band);
      f.setBand(b);
      lists.draw(f.raster);
      EXPECT_TRUE(bands[static_cast<size_t>(b)] ==
                  std::vector<uint8_t>(f.band->bytes.begin(), f.band->bytes.end()))
          << "band " << b;
      EXPECT_EQ(pending[static_cast<size_t>(b)], pendingAfter) << "band " << b;
      lists.leave(b);
    }
    if (fits) {
      EXPECT_GT(before, 0u);
    }
    EXPECT_LT(lists.held(), std::max<size_t>(before, 1));
    lists.finish(kLastBand);
    EXPECT_EQ(0u, lists.held());
    EXPECT_EQ(expected.store.bandHeads, f.store.bandHeads);
    for (int32_t n = 1; n <= f.store.unitCount; ++n) ASSERT_EQ(expected.next(n), f.next(n)) << n;
  }
}

// The lists are walked together from the store's end toward its start,
// which is their order as filed.  Lists linked otherwise, as a test or a
// fault may leave them, are walked along their links, so that the page
// lists still draw, count and relink what RenderBand does.
TEST(PageListsTest, ListsLinkedOutOfTheirFiledOrderAreWalkedAlongTheirLinks) {
  constexpr int kLastBand = 3;
  auto fill = [](RenderFixture& f) {
    // List 0 rising through the store (a line that stays, one that leaves
    // in band 1, one far, one that leaves in band 1), then lists 1 and 2
    // filed as usual.
    const int32_t a = f.line(0, 10, 10, 300, 40);
    const int32_t b = f.line(0, 20, 50, 30, 80);
    const int32_t c = f.line(0, 40, 90, 200, 95);
    const int32_t d = f.line(0, 60, 100, 70, 140);
    f.line(1, 100, 10, 120, 300);
    f.line(1, 150, 20, 110, 20);
    f.line(2, 200, 60, 290, 61);
    auto linkTo = [&](int32_t from, int32_t to) {
      readUnit(f.store, from);
      f.store.currentUnit.next = to;
      writeUnit(f.store, from);
    };
    f.store.bandHeads[0] = a;
    linkTo(a, c);
    linkTo(c, b);
    linkTo(b, d);
    linkTo(d, -1);
  };
  RenderFixture expected;
  fill(expected);
  RenderFixture f;
  fill(f);
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
  for (int b = 0; b <= kLastBand; ++b) {
    expected.render(b);
    const int32_t pendingAfter = lists.enter(b);
    ClearBand(*f.band);
    f.setBand(b);
    lists.draw(f.raster);
    EXPECT_EQ(expected.dots(), f.dots()) << "band " << b;
    EXPECT_EQ(expected.run.pendingUnits, pendingAfter) << "band " << b;
    lists.leave(b);
  }
  lists.finish(kLastBand);
  EXPECT_EQ(expected.store.bandHeads, f.store.bandHeads);
  for (int32_t n = 1; n <= f.store.unitCount; ++n) EXPECT_EQ(expected.next(n), f.next(n)) << n;
}

// A page whose lists are not read again keeps them as filed: the bands and
// counts are RenderBand's all the same.
TEST(PageListsTest, ListsKeptAsFiledDrawWhatRenderBandDraws) {
  constexpr int kLastBand = 20;
  RenderFixture expected;
  fillFarLines(expected);
  RenderFixture f;
  fillFarLines(f);
  const std::array<int32_t, kBandCount> heads = f.store.bandHeads;
  std::vector<int32_t> links;
  for (int32_t n = 1; n <= f.store.unitCount; ++n) links.push_back(f.next(n));
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
  lists.keepLinks();
  for (int b = 0; b <= kLastBand; ++b) {
    expected.render(b);
    const int32_t pendingAfter = lists.enter(b);
    ClearBand(*f.band);
    f.setBand(b);
    lists.draw(f.raster);
    EXPECT_TRUE(expected.band->bytes == f.band->bytes) << "band " << b;
    EXPECT_EQ(expected.run.pendingUnits, pendingAfter) << "band " << b;
    lists.leave(b);
  }
  lists.finish(kLastBand);
  EXPECT_EQ(0u, lists.held());
  EXPECT_EQ(heads, f.store.bandHeads);
  for (int32_t n = 1; n <= f.store.unitCount; ++n)
    ASSERT_EQ(links[static_cast<size_t>(n - 1)], f.next(n)) << n;
}

}  // namespace
}  // namespace qorda
