// Test fixture of the label commands: a drawing target that records what
// it is asked to draw, and a small command loop that runs a plot file
// through the label commands.  The loop itself knows IN (the label reset),
// PA (a pen move that plots a vertex) and IP (P1 and P2).
#ifndef QORDA_TESTING_LABEL_FIXTURE_H_
#define QORDA_TESTING_LABEL_FIXTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "print/interp/full/drawing_target.h"
#include "print/interp/full/label_commands.h"
#include "print/interp/plot_file_reader.h"
#include "print/interp/scanner.h"
#include "testing/mnemonic_loop.h"
#include "testing/point_text.h"

namespace qorda {

namespace testing {

using Stroke = std::vector<PlotPoint>;

class RecordingTarget : public DrawingTarget {
 public:
  PlotPoint penPosition() const override { return pen; }
  void movePen(PlotPoint to) override {
    pen = to;
    ++moves;
  }
  void drawStroke(const std::vector<PlotPoint>& points) override { strokes.push_back(points); }
  PlotPoint scalingPoint1() const override { return p1; }
  PlotPoint scalingPoint2() const override { return p2; }
  double plotterUnitsPerMm() const override { return unitsPerMm; }

  PlotPoint pen;
  PlotPoint p1{0, 0};
  PlotPoint p2{10000, 8000};
  double unitsPerMm = 40;
  std::vector<Stroke> strokes;
  int moves = 0;
};

class LabelFixture {
 public:
  void run(const std::string& hpgl) {
    loop.run(hpgl, reader, scanner, [this](uint8_t a, uint8_t b) { command(a, b); });
  }

  RecordingTarget target;
  PlotFileReader reader;
  ParamScanner scanner{reader};
  LabelCommands labels{scanner, target};

 private:
  void command(uint8_t a, uint8_t b) {
    if (a == 'I' && b == 'N') {
      skipParameters(scanner);
      labels.reset();
    } else if (a == 'P' && b == 'A') {
      while (scanNumber(scanner)) {
        double x = scanner.lastNumber;
        double y = nextNumber(scanner);
        target.pen = {x, y};
        labels.symbolAtVertex(target.pen);
      }
      skipParameters(scanner);
    } else if (a == 'I' && b == 'P') {
      target.p1.x = nextNumber(scanner);
      target.p1.y = nextNumber(scanner);
      target.p2.x = nextNumber(scanner);
      target.p2.y = nextNumber(scanner);
      skipParameters(scanner);
    } else if (!labels.execute(a, b)) {
      skipParameters(scanner);
    }
  }

  MnemonicLoop loop;
};

}  // namespace testing
}  // namespace qorda

#endif  // QORDA_TESTING_LABEL_FIXTURE_H_
