// Writes one seeded benchmark drawing as HP-GL on standard output:
//   bench_workload KIND ELEMENTS SHEET [SEED]
// KIND is one of
//   cad     a CAD-like mix: polylines, rectangles, circles, arcs, labels, dashes
//   dense   short strokes all over the sheet
//   long    lines from one edge of the sheet to the other
//   circles large circles, a fifth to near half the sheet's width in radius
//   turns   arcs of two to ten turns, half of them dashed
//   labels  lines of text in many sizes
// SHEET is A4 or A1, the long side along the paper feed.  ELEMENTS counts
// drawing elements (a line, a circle, an arc); a label of 4 to 16
// characters counts as 10, a long line as 100, a large circle and an arc
// of many turns as 1000 each, so that every kind at one size asks for work
// of one order.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

struct Sheet {
  int x, y;  // plotter units, 40 per millimetre
};

class Writer {
 public:
  Writer(Sheet sheet, uint32_t seed) : sheet_(sheet), rng_(seed) {}

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  int x() { return uniform(0, sheet_.x); }
  int y() { return uniform(0, sheet_.y); }
  int clampX(int v) const { return v < 0 ? 0 : v > sheet_.x ? sheet_.x : v; }
  int clampY(int v) const { return v < 0 ? 0 : v > sheet_.y ? sheet_.y : v; }

  // printf's, its format checked by the compiler.
  __attribute__((format(printf, 2, 3))) void out(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
  }
  void pen() {
    if (uniform(0, 9) == 0) out("SP%d;", uniform(1, 8));
  }
  void lineType() {
    const int t = uniform(0, 19);
    if (t == 0) out("LT%d,%d;", uniform(1, 6), uniform(2, 8));
    if (t == 1) out("LT;");
  }
  void label() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -+/";
    out("SI%.2f,%.2f;PU%d,%d;LB", uniform(10, 60) / 100.0, uniform(15, 90) / 100.0, x(), y());
    const int n = uniform(4, 16);
    for (int i = 0; i < n; ++i) std::putchar(kLetters[uniform(0, sizeof kLetters - 2)]);
    out("\x03");
  }

  Sheet sheet_;
  std::mt19937 rng_;
};

void cad(Writer& w, int64_t n) {
  for (int64_t made = 0; made < n;) {
    w.pen();
    w.lineType();
    const int kind = w.uniform(0, 99);
    if (kind < 50) {  // a polyline of short steps
      int px = w.x(), py = w.y();
      const int steps = w.uniform(1, 6);
      w.out("PU%d,%d;PD", px, py);
      for (int i = 0; i < steps; ++i) {
        px = w.clampX(px + w.uniform(-400, 400));
        py = w.clampY(py + w.uniform(-400, 400));
        w.out(i ? ",%d,%d" : "%d,%d", px, py);
      }
      w.out(";\n");
      made += steps;
    } else if (kind < 65) {  // a rectangle
      const int px = w.x(), py = w.y();
      const int ex = w.clampX(px + w.uniform(50, 2000)), ey = w.clampY(py + w.uniform(50, 2000));
      w.out("PU%d,%d;PD%d,%d,%d,%d,%d,%d,%d,%d;\n", px, py, ex, py, ex, ey, px, ey, px, py);
      made += 4;
    } else if (kind < 75) {
      w.out("PU%d,%d;CI%d;\n", w.x(), w.y(), w.uniform(20, 1500));
      ++made;
    } else if (kind < 85) {
      const int px = w.x(), py = w.y();
      w.out("PU%d,%d;AA%d,%d,%d;\n", px, py, w.clampX(px + w.uniform(-800, 800)),
            w.clampY(py + w.uniform(-800, 800)), w.uniform(-300, 300));
      ++made;
    } else if (kind < 90) {
      w.label();
      w.out("\n");
      ++made;
    } else {  // a longer line
      const int px = w.x(), py = w.y();
      w.out("PU%d,%d;PD%d,%d;\n", px, py, w.clampX(px + w.uniform(-w.sheet_.x / 5, w.sheet_.x / 5)),
            w.clampY(py + w.uniform(-w.sheet_.y / 5, w.sheet_.y / 5)));
      ++made;
    }
  }
}

void dense(Writer& w, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    w.pen();
    const int px = w.x(), py = w.y();
    w.out("PU%d,%d;PD%d,%d;\n", px, py, w.clampX(px + w.uniform(-60, 60)),
          w.clampY(py + w.uniform(-60, 60)));
  }
}

void longLines(Writer& w, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    w.pen();
    w.lineType();
    // From the first rows to the last, or across the print line.
    if (w.uniform(0, 3) != 0) {
      w.out("PU%d,%d;PD%d,%d;\n", w.uniform(0, w.sheet_.x / 20), w.y(),
            w.sheet_.x - w.uniform(0, w.sheet_.x / 20), w.y());
    } else {
      w.out("PU%d,%d;PD%d,%d;\n", w.x(), 0, w.x(), w.sheet_.y);
    }
  }
}

void circles(Writer& w, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    w.pen();
    w.lineType();
    w.out("PA%d,%d;CI%d;\n", w.x(), w.y(), w.uniform(w.sheet_.y / 5, w.sheet_.y * 45 / 100));
  }
}

void turns(Writer& w, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    w.pen();
    w.out(w.uniform(0, 1) ? "LT;" : "LT%d,%d;", w.uniform(1, 6), w.uniform(2, 8));
    const int cx = w.x(), cy = w.y();
    const int r = w.uniform(w.sheet_.y / 50, w.sheet_.y / 5);
    w.out("PU%d,%d;PD;AA%d,%d,%d;PU;\n", w.clampX(cx + r), cy, cx, cy,
          w.uniform(2, 10) * 360 * (w.uniform(0, 1) ? 1 : -1));
  }
}

void labels(Writer& w, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    w.pen();
    // A slanted direction now and then (never 0,0, which has none).
    if (w.uniform(0, 7) == 0) w.out("DI%d,%d;", w.uniform(1, 10), w.uniform(-10, 10));
    w.label();
    w.out("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: bench_workload cad|dense|long|circles|turns|labels ELEMENTS A4|A1 [SEED]\n");
    return 2;
  }
  const std::string_view kind = argv[1];
  const int64_t elements = std::strtoll(argv[2], nullptr, 10);
  const std::string_view sheetName = argv[3];
  const uint32_t seed = argc > 4 ? static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)) : 1;
  Sheet sheet;
  if (sheetName == "A4") {
    sheet = {11880, 8400};
  } else if (sheetName == "A1") {
    sheet = {33640, 23760};
  } else {
    std::fprintf(stderr, "bench_workload: sheet %s is not A4 or A1\n", argv[3]);
    return 2;
  }
  Writer w(sheet, seed);
  // The frame of the sheet fixes the page size for both programs.
  w.out("IN;IW0,0,%d,%d;SP1;PU0,0;PD%d,0,%d,%d,0,%d,0,0;PU;\n", sheet.x, sheet.y, sheet.x, sheet.x,
        sheet.y, sheet.y);
  auto atLeast = [](int64_t v) { return v < 5 ? int64_t{5} : v; };
  if (kind == "cad") {
    cad(w, elements);
  } else if (kind == "dense") {
    dense(w, elements);
  } else if (kind == "long") {
    longLines(w, atLeast(elements / 100));
  } else if (kind == "circles") {
    circles(w, atLeast(elements / 1000));
  } else if (kind == "turns") {
    turns(w, atLeast(elements / 1000));
  } else if (kind == "labels") {
    labels(w, atLeast(elements / 10));
  } else {
    std::fprintf(stderr, "bench_workload: unknown kind %s\n", argv[1]);
    return 2;
  }
  w.out("PU;SP0;\n");
  return 0;
}
