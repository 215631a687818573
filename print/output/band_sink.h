// An output of the band loop: it is told when a page begins, is handed each
// band as it is drawn, and is told when the page ends.  The printer stream,
// the screen preview and the page image are sinks; the band loop drives the
// ones chosen at start-up in their order and knows nothing of what they do.
//
// A sink writes no console lines itself: what it has to say about a page
// it returns, and the driver writes it where the file's lines stand.
#ifndef QORDA_PRINT_OUTPUT_BAND_SINK_H_
#define QORDA_PRINT_OUTPUT_BAND_SINK_H_

#include <cstdint>
#include <string>

#include "print/output/band_encoder.h"
#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"

namespace qorda {

// One page, as its sinks see it before the first band.
struct Page {
  std::string fileName;     // the input file, as the list gives it
  int lastBand = -1;        // the page is bands 0 to lastBand; none when negative
  uint16_t maxUnitRow = 0;  // the last row the drawing reaches
  // Another page of the same file follows (the full language's page
  // ends): the printer ejects this one whatever LFEED says.
  bool anotherPageFollows = false;
};

class BandSink {
 public:
  virtual ~BandSink() = default;

  // Before the first band.  Returns a console line (with its line end) or
  // nothing.
  virtual std::string beginPage(const Page& page) = 0;

  // Band bands.currentBand of the page, drawn.  The buffer is the loop's and
  // is cleared for the next band afterwards.
  virtual void band(const BandBuffer& band, const BandState& bands) = 0;

  // Whether this page's bands are worth preparing ahead: what the sink
  // makes of a band alone, made on the thread that drew it.  Asked after
  // beginPage.
  virtual bool preparesBands() const { return false; }

  // Makes into `prepared` what band() would make of the band and send.
  // Called on any thread, for several bands at once, each with a
  // `prepared` of its own; it reads only the sink's definitions, which the
  // band loop leaves alone during the page.  False when nothing was made:
  // the band then goes to band().
  virtual bool prepare(const BandBuffer& /*band*/, const BandState& /*bands*/,
                       EncodedBand& /*prepared*/) const {
    return false;
  }

  // In place of band(), in the same order: a band that prepare() made.
  virtual void bandPrepared(const EncodedBand& /*prepared*/, const BandState& /*bands*/) {}

  // After the last band, or after a stop (`completed` false: the band in
  // hand was not sent).  Returns a console line, written after the file's
  // own line, or nothing.
  virtual std::string endPage(bool completed) = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_BAND_SINK_H_
