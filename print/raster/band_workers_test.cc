#include "print/raster/band_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/expanded_memory.h"
#include "print/raster/arcs.h"
#include "print/raster/render.h"
#include "testing/raster_fixture.h"

namespace qorda {
namespace {

// A page of random lines and arcs, filed as the emitters file them, dashed
// and with every pen, stretched or not, in main memory or in `ems`.
void fillPage(testing::RasterFixture& f, uint32_t seed, bool stretched,
              ExpandedMemory* ems = nullptr) {
  if (ems == nullptr || !setUpExpandedStore(f.store, ems, true)) setUpMainStore(f.store, 4000);
  f.settings.LinePatternTable[3] = 0x0F0F00FF;
  f.settings.adjustUsed = stretched;
  f.settings.adjustX = stretched ? 1.5 : 1.0;
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto bandOf = [&](int lowestRow) {
    return static_cast<int16_t>(std::max(0, lowestRow - 9) / f.bandHeight);
  };
  auto appendArc = [&](int cr, int radius, uint16_t attr) {
    const auto a0 = static_cast<uint32_t>(uniform(0, 62831853));
    const auto a1 = static_cast<uint32_t>(uniform(0, 3 * 62831853));
    f.store.currentUnit = PlotUnit{0,
                                   static_cast<int16_t>(a0 & 0xFFFF),
                                   static_cast<int16_t>(a1 & 0xFFFF),
                                   static_cast<int16_t>(a0 >> 16),
                                   static_cast<int16_t>(a1 >> 16),
                                   -1};
    const int16_t band = bandOf(cr - std::max(radius, arcRowReach(f.settings, radius)));
    appendUnit(f.store, band);
    f.store.currentUnit = PlotUnit{static_cast<uint16_t>(attr | kArcFlag),
                                   static_cast<int16_t>(cr),
                                   static_cast<int16_t>(radius),
                                   static_cast<int16_t>(uniform(0, 3000)),
                                   0,
                                   -1};
    appendUnit(f.store, band);
  };
  for (int i = 0; i < 1500; ++i) {
    const auto attr = static_cast<uint16_t>(uniform(0, 0x1FFF));
    if (uniform(0, 4) != 0) {
      const int r1 = uniform(0, 2000),
                r2 = uniform(0, 1) ? uniform(0, 2000) : r1 + uniform(-30, 30);
      f.store.currentUnit = PlotUnit{attr,
                                     static_cast<int16_t>(r1),
                                     static_cast<int16_t>(r2),
                                     static_cast<int16_t>(uniform(0, 3000)),
                                     static_cast<int16_t>(uniform(0, 3000)),
                                     -1};
      appendUnit(f.store, bandOf(std::min(r1, r2)));
    } else {
      const int cr = uniform(0, 2000);
      appendArc(cr, uniform(0, 400), attr);
    }
  }
  // Large arcs, some of several turns: stretched, they draw through the
  // turns each drawing thread holds.
  for (int i = 0; i < 8; ++i) {
    const int cr = uniform(0, 2000);
    const int radius = uniform(400, 3000);
    appendArc(cr, radius, static_cast<uint16_t>(uniform(0, 0x1FFF)));
  }
  f.run.pendingUnits = f.store.unitCount;
}

struct PageBands {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<int32_t> pending;
  std::array<int32_t, kBandCount> heads;
  std::vector<int32_t> links;  // of every unit
};

void keepLists(const UnitStore& store, PageBands& page) {
  page.heads = store.bandHeads;
  for (int32_t n = 1; n <= store.unitCount; ++n) page.links.push_back(store.memory->load(n)->next);
}

constexpr int kLastBand = 25;

// Expanded memory for the page: its 4 pages hold 4681 units.
constexpr uint32_t kPagePages = 4;

PageBands renderedBandByBand(uint32_t seed, bool stretched, bool expanded) {
  ExpandedMemory ems(kPagePages);
  testing::RasterFixture f;
  fillPage(f, seed, stretched, expanded ? &ems : nullptr);
  PageBands page;
  for (int b = 0; b <= kLastBand; ++b) {
    ClearBand(*f.band);
    f.setBand(b);
    RenderBand(f.raster);
    page.bytes.emplace_back(f.band->bytes.begin(), f.band->bytes.end());
    page.pending.push_back(f.run.pendingUnits);
  }
  keepLists(f.store, page);
  return page;
}

// The band loop's part: enter each band in order, hand it in up to depth()
// ahead while there is room (in pieces of about `pieceElements` elements,
// or the default for 0), take the bands back in order and leave them.
PageBands renderedByWorkers(uint32_t seed, bool stretched, bool expanded, int threads,
                            int32_t pieceElements = 0, size_t farRoom = PageLists::kFarRoom,
                            int32_t threadsFrom = PageLists::kUnitsWalkedOnThreads,
                            int64_t worthAWorker = 0) {
  ExpandedMemory ems(kPagePages);
  testing::RasterFixture f;
  fillPage(f, seed, stretched, expanded ? &ems : nullptr);
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits, farRoom,
                  pieceElements == 0 ? PageLists::kPieceElements : pieceElements, threadsFrom);
  PageBands page;
  {
    BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, threads,
                        DrawingPath::kFast, nullptr, worthAWorker);
    int entered = 0;
    for (int b = 0; b <= kLastBand; ++b) {
      for (; entered <= std::min(kLastBand, b + workers.depth() - 1) &&
             (entered == b || lists.roomForAnother());
           ++entered) {
        BandState bands = f.run;
        enterBand(bands, entered, f.bandHeight);
        workers.submit(bands, lists.enter(entered));
      }
      int32_t pendingAfter = 0;
      const BandBuffer& band = workers.wait(b, pendingAfter);
      page.bytes.emplace_back(band.bytes.begin(), band.bytes.end());
      page.pending.push_back(pendingAfter);
      workers.release(b);
      lists.leave(b);
    }
  }
  lists.finish(kLastBand);
  EXPECT_EQ(0u, lists.held());
  keepLists(f.store, page);
  return page;
}

// Walking the lists in place on any number of threads gives every band the
// bytes the one-thread pass gives it, the same count of pending units after
// it and the same lists at the end, whether the units are read and relinked
// where they lie (expanded memory) or moved, and whatever room the far
// elements have.
TEST(BandWorkersTest, EveryThreadCountDrawsTheBandsOfTheOneThreadPass) {
  for (auto [stretched, expanded] :
       {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(::testing::Message() << "stretched " << stretched << " expanded " << expanded);
    const PageBands expected = renderedBandByBand(7, stretched, expanded);
    // Whole bands, bands in pieces of a few elements merged, no room for
    // far elements (every list walked whole), room for a few blocks, and
    // the lists walked on threads (0: for any store); workers from the
    // first band (worth 0), never (the band loop's thread draws every
    // piece), or once a piece takes the default's time.
    constexpr size_t kRoom = PageLists::kFarRoom;
    constexpr int32_t kFrom = PageLists::kUnitsWalkedOnThreads;
    constexpr int64_t kNever = INT64_MAX;
    constexpr int64_t kDefault = BandWorkers::kWorthAWorker;
    struct Case {
      int threads;
      int32_t pieceElements;
      size_t farRoom;
      int32_t threadsFrom;
      int64_t worthAWorker = 0;
    };
    for (Case c : {Case{1, 0, kRoom, kFrom}, Case{2, 0, kRoom, kFrom}, Case{8, 0, kRoom, kFrom},
                   Case{1, 5, kRoom, kFrom}, Case{8, 5, kRoom, kFrom}, Case{4, 5, 0, kFrom},
                   Case{4, 0, 1024, kFrom}, Case{3, 0, kRoom, 0}, Case{8, 5, 1024, 0},
                   Case{8, 5, kRoom, kFrom, kNever}, Case{15, 0, kRoom, kFrom, kDefault},
                   Case{15, 5, kRoom, kFrom, 1}}) {
      SCOPED_TRACE(::testing::Message()
                   << c.threads << " threads, pieces " << c.pieceElements << ", room " << c.farRoom
                   << ", threads from " << c.threadsFrom << ", worth " << c.worthAWorker);
      const PageBands got = renderedByWorkers(7, stretched, expanded, c.threads, c.pieceElements,
                                              c.farRoom, c.threadsFrom, c.worthAWorker);
      ASSERT_EQ(expected.bytes.size(), got.bytes.size());
      for (size_t b = 0; b < expected.bytes.size(); ++b)
        EXPECT_TRUE(expected.bytes[b] == got.bytes[b]) << "band " << b;
      EXPECT_EQ(expected.pending, got.pending);
      EXPECT_EQ(expected.heads, got.heads);
      EXPECT_EQ(expected.links, got.links);
    }
  }
}

// Workers start as bands wait for them: bands taken back one by one keep
// one worker, and no more start than the bands handed in at once.
TEST(BandWorkersTest, StartsWorkersOnlyForBandsWaiting) {
  testing::RasterFixture f;
  fillPage(f, 3, false);
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
  BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, 8, DrawingPath::kFast,
                      nullptr, 0);
  EXPECT_EQ(0, workers.workersStarted());
  auto submitBand = [&](int b) {
    BandState bands = f.run;
    enterBand(bands, b, f.bandHeight);
    workers.submit(bands, lists.enter(b));
  };
  int32_t pendingAfter = 0;
  for (int b = 0; b < 3; ++b) {
    submitBand(b);
    workers.wait(b, pendingAfter);
    workers.release(b);
  }
  EXPECT_EQ(1, workers.workersStarted());
  for (int b = 3; b < 6; ++b) submitBand(b);
  EXPECT_LE(workers.workersStarted(), 3);
  for (int b = 3; b < 6; ++b) workers.wait(b, pendingAfter);
}

// However many threads are asked for, no more workers start, and no more
// bands are in hand, than the memory of their buffers allows.
TEST(BandWorkersTest, StartsNoMoreWorkersThanTheirRoomHolds) {
  testing::RasterFixture f;
  fillPage(f, 5, false);
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits, PageLists::kFarRoom, 1);
  BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, 64, DrawingPath::kFast,
                      nullptr, 0);
  EXPECT_EQ(BandWorkers::kMostBandsInHand, workers.depth());
  for (int b = 0; b < workers.depth(); ++b) {
    BandState bands = f.run;
    enterBand(bands, b, f.bandHeight);
    workers.submit(bands, lists.enter(b));
  }
  EXPECT_EQ(BandWorkers::kMostWorkers, workers.workersStarted());
  int32_t pendingAfter = 0;
  for (int b = 0; b < workers.depth(); ++b) workers.wait(b, pendingAfter);
}

// Workers worth starting: a few before any piece is drawn, then as many as
// the drawing left keeps busy for the least work of each, at the time the
// pieces drawn took, up to the most that start.
TEST(BandWorkersTest, StartsAsManyWorkersAsTheDrawingLeftIsWorth) {
  struct Case {
    int64_t drawnNanos, piecesDrawn;
    double piecesLeft;
    size_t worth;
  };
  for (const Case& c : {
           Case{0, 0, 100, BandWorkers::kFirstWorkers},
           Case{250'000, 1, 21, 5},     // 21 bands of a quarter of a ms: 5 ms
           Case{500'000, 2, 3, 0},      // under a ms left
           Case{1'700'000, 1, 20, 14},  // 34 ms: every worker
           Case{1'000'000, 10, 1e12, 14},
           Case{1'000'000, 1, -3, 0},
       }) {
    EXPECT_EQ(c.worth, BandWorkers::workersWorth(c.drawnNanos, c.piecesDrawn, c.piecesLeft,
                                                 BandWorkers::kWorkOfAWorker))
        << c.drawnNanos << " " << c.piecesDrawn << " " << c.piecesLeft;
  }
  // On a page: a drawing that would keep a worker busy for hours starts
  // no more than the first few.
  testing::RasterFixture f;
  fillPage(f, 5, false);
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
  BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, 64, DrawingPath::kFast,
                      nullptr, 0, int64_t{1} << 50);
  int32_t pendingAfter = 0;
  int entered = 0;
  for (int b = 0; b <= kLastBand; ++b) {
    for (; entered <= kLastBand && entered < b + workers.depth(); ++entered) {
      BandState bands = f.run;
      enterBand(bands, entered, f.bandHeight);
      workers.submit(bands, lists.enter(entered));
    }
    workers.wait(b, pendingAfter);
    workers.release(b);
  }
  EXPECT_LE(static_cast<size_t>(workers.workersStarted()), BandWorkers::kFirstWorkers);
}

// Bands whose pieces take less than a worker is worth are drawn by the
// band loop's thread as it waits for them, and no worker starts; once two
// pieces in a row have taken that long, workers start for the bands
// waiting.
TEST(BandWorkersTest, StartsWorkersOnlyOnceAPieceIsWorthOne) {
  for (auto [worth, started] : {std::pair{INT64_MAX, false}, {int64_t{1}, true}}) {
    SCOPED_TRACE(worth);
    testing::RasterFixture f;
    fillPage(f, 3, false);
    PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
    BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, 8, DrawingPath::kFast,
                        nullptr, worth);
    for (int b = 0; b < workers.depth(); ++b) {
      BandState bands = f.run;
      enterBand(bands, b, f.bandHeight);
      workers.submit(bands, lists.enter(b));
    }
    EXPECT_EQ(0, workers.workersStarted());
    int32_t pendingAfter = 0;
    workers.wait(0, pendingAfter);
    EXPECT_EQ(0, workers.workersStarted());
    workers.wait(1, pendingAfter);
    EXPECT_EQ(started, workers.workersStarted() > 0);
    for (int b = 1; b < workers.depth(); ++b) workers.wait(b, pendingAfter);
    EXPECT_EQ(started, workers.workersStarted() > 0);
  }
}

// One band in hand more than the threads drawing, up to the most a store
// of its size may have.
TEST(BandWorkersTest, BandsInHandFollowTheThreadsAndTheStore) {
  constexpr int32_t kSmall = BandWorkers::kSmallStore - 1;
  constexpr int32_t kLarge = BandWorkers::kSmallStore;
  EXPECT_EQ(2, BandWorkers::bandsInHand(0, kSmall));
  EXPECT_EQ(2, BandWorkers::bandsInHand(1, kLarge));
  EXPECT_EQ(9, BandWorkers::bandsInHand(8, kSmall));
  EXPECT_EQ(BandWorkers::kMostBandsInHand, BandWorkers::bandsInHand(15, kSmall));
  EXPECT_EQ(BandWorkers::kMostBandsInHand, BandWorkers::bandsInHand(64, kSmall));
  EXPECT_EQ(9, BandWorkers::bandsInHand(8, kLarge));
  EXPECT_EQ(BandWorkers::kBandsInHandOfLargeStores, BandWorkers::bandsInHand(15, kLarge));
}

// A band loop that stops early drops what is handed in and not taken back.
TEST(BandWorkersTest, EndingWithBandsInHandDropsThem) {
  testing::RasterFixture f;
  fillPage(f, 11, false);
  PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
  BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, 4);
  for (int b = 0; b < workers.depth(); ++b) {
    BandState bands = f.run;
    enterBand(bands, b, f.bandHeight);
    workers.submit(bands, lists.enter(b));
  }
  int32_t pendingAfter = 0;
  workers.wait(0, pendingAfter);
  // The destructor returns with bands queued and being drawn.
}

// Workers ended one after another as soon as they start, while their
// threads are still starting or waiting for a piece: each goes without
// waiting for those threads, which later find the end and touch nothing
// of the workers gone (the sanitizers' runs catch a touch).
TEST(BandWorkersTest, EndingAsWorkersStartLeavesTheirThreadsAlone) {
  testing::RasterFixture f;
  fillPage(f, 13, false);
  for (int round = 0; round < 40; ++round) {
    PageLists lists(f.store, f.settings, kLastBand, f.run.pendingUnits);
    BandWorkers workers(f.settings, f.store, f.keyboard, lists, nullptr, 8, DrawingPath::kFast,
                        nullptr, 0);
    const int bands = round % 3;  // none, one or two handed in
    for (int b = 0; b < bands; ++b) {
      BandState state = f.run;
      enterBand(state, b, f.bandHeight);
      workers.submit(state, lists.enter(b));
    }
    int32_t pendingAfter = 0;
    if (bands > 0) workers.wait(0, pendingAfter);
  }
}

}  // namespace
}  // namespace qorda
