// The band rendering pass: for the current band, walks every band list up
// to it, draws each stored element that can reach the band and takes out
// of its list each element that lies wholly before it.  Elements never move
// between lists; each stays under the band it was filed in until finished.
#ifndef QORDA_PRINT_RASTER_RENDER_H_
#define QORDA_PRINT_RASTER_RENDER_H_

#include <array>
#include <cstdint>
#include <vector>

#include "print/raster/raster.h"

namespace qorda {

// Draws band currentBand into the band buffer, which the band loop has
// cleared, with FirstRow and LastRow set.  Counts pendingUnits down for each
// element taken out.  Returns early when the stop key is pressed between
// two lists.
void RenderBand(Raster& r);

// Where one walk of a band list stands: list k, its current element, the
// unit that follows the element, and the unit before it (-1 while the
// element is the list's first).
struct BandWalk {
  int k = 0;
  int32_t current = -1;
  int32_t following = -1;
  int32_t previous = -1;
};

// Inner steps of the walk, with the element's first unit in currentUnit.
void DrawLineUnit(Raster& r, BandWalk& walk);
void DrawArcUnit(Raster& r, BandWalk& walk);
void UnlinkUnit(Raster& r, BandWalk& walk);

// The unit numbers of a piece of a band drawn on its own: enough work to
// outweigh a band buffer cleared and merged.
constexpr size_t kPieceNumbers = 8192;

// Stores of this many units or more have their band lists read on threads:
// below it, starting the threads costs more than they win.
constexpr int32_t kUnitsReadOnThreads = 1 << 16;

// RenderBand split in two, so that bands can be drawn on other threads
// while the band loop walks on.  The walker walks the lists band after band
// as RenderBand does, without drawing and without the stop key: it hands
// out the number of every element the band draws (an arc's head, then its
// angle unit), in walk order, and takes out of its list each element that
// lies wholly before the band, counting pendingUnits down.  It changes
// only links (writeNext).
//
// A list is read from the store once, a few bands before its first walk
// (the lists of the bands ahead are followed through the store side by
// side, so that their reads wait for memory together): the band in which
// each element leaves it follows from the element's last row, so later
// walks go over the list as remembered and touch the store only to relink,
// at the end of each walk.  A list is forgotten once empty.
class BandWalker {
 public:
  // A store of `threadsFrom` units or more has its lists read on threads.
  BandWalker(UnitStore& store, const RunSettings& settings, int32_t pendingUnits,
             int32_t threadsFrom = kUnitsReadOnThreads)
      : store_(store),
        settings_(settings),
        pendingUnits_(pendingUnits),
        threadsFrom_(threadsFrom) {}

  // Walks band `band` (the one after the band walked before, from 0),
  // appending to `units`.  With `pieces`, also appends where in `units`
  // the pieces of about `pieceNumbers` numbers start, each at an element
  // (the first at the band's first number), so that a band's elements can
  // be drawn in pieces side by side.
  void walk(int band, std::vector<int32_t>& units, std::vector<size_t>* pieces = nullptr,
            size_t pieceNumbers = kPieceNumbers);
  int32_t pendingUnits() const { return pendingUnits_; }

 private:
  struct Element {
    int32_t first;     // its unit (an arc's head)
    int32_t last;      // its last unit (an arc's angle unit)
    int32_t doneBand;  // the band whose walk takes it out
  };
  struct Relink {
    int32_t unit;
    int32_t next;
  };
  // Reads the lists of bands `band` on (the first not read yet) that are
  // not read yet, up to kListsReadTogether of them: side by side, or on
  // threads of their own for a large store.
  void loadLists(int band);
  // Reads list k whole.
  void loadList(int k);
  // The element of list k at `current`, which is read from the store
  // through `reg`, the register of this list's reading (a number outside
  // the store leaves it as it was); sets `current` to the element after it.
  Element loadElement(int k, int32_t& current, PlotUnit& reg);
  void relink();

  UnitStore& store_;
  const RunSettings& settings_;
  int32_t pendingUnits_;
  int32_t threadsFrom_;
  std::array<std::vector<Element>, kBandCount> lists_;
  std::array<bool, kBandCount> loaded_{};
  std::vector<Relink> relinks_;       // the links this walk changes
  const uint8_t* records_ = nullptr;  // the store's records in place, for this walk
};

// Draws the walked units of band r.run.currentBand into the band buffer,
// each element with a fresh pattern: the same dots RenderBand sets.  Reads
// the store with peekUnit only, and never the keyboard, so it may run
// beside later walks.
void DrawUnits(Raster& r, const UnitStore& store, const std::vector<int32_t>& units);
// The same for `count` walked numbers from `units`, which start at an
// element: one piece of a band.
void DrawUnits(Raster& r, const UnitStore& store, const int32_t* units, size_t count);

// The angle stored in an arc's angle unit: a signed 32-bit value of radians
// x kAngleScale, split into a low and a high word.
double storedAngle(int16_t lowWord, int16_t highWord);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_RENDER_H_
