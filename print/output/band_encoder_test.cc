#include "print/output/band_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "print/output/printer_table.h"
#include "testing/fakes.h"

namespace qorda {
namespace {

std::string rep(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string zeros(int n) { return std::string(static_cast<size_t>(n), '\0'); }

const std::string kLfeed = "\x0D\x0A";

// A small printer whose commands show every number: SEND "S", AFTER "A",
// BITROW "R" and SKIP "K", each with the width as two bytes, low first.
PrinterDef tinyPrinter(uint8_t flags, uint16_t vSize, uint16_t maxData, uint16_t maxDot) {
  PrinterDef def;
  def.name = "TINY";
  def.maxDot = maxDot;
  def.maxData = maxData;
  def.vSize = vSize;
  def.send = "S\xFF\x80";
  def.after = "A\xFF\x80";
  def.bitRow = "R\xFF\x80";
  def.skip = "K\xFF\x80";
  def.lfeed = "\n";
  def.flags = flags;
  return def;
}

struct Dot {
  int row;
  int column;
};

struct EncodeCase {
  const char* what;
  PrinterDef def;
  std::vector<Dot> dots;
  uint16_t maxUnitRow;
  int16_t currentBand;
  std::string expected;
};

// Dots in row 0, one at the left edge of each group from `first` on.
std::vector<Dot> leftDots(int first, int groups) {
  std::vector<Dot> dots;
  for (int g = first; g < first + groups; ++g) dots.push_back({0, 8 * g});
  return dots;
}

// Printer 1's data for a group whose leftmost column has only the top row
// set (DIRECTION 1: top row in bit 7).
const std::string kP1LeftTop = std::string("\x80\x00\x00", 3) + zeros(21);
// Printer 2's (DIRECTION 0: top row in bit 0).
const std::string kP2LeftTop = std::string("\x01\x00\x00", 3) + zeros(21);

std::vector<EncodeCase> encodeCases() {
  auto printers = builtInPrinters();
  const PrinterDef& p1 = printers[0];
  const PrinterDef& p2 = printers[1];
  std::vector<EncodeCase> cases;

  // No dots: each of the band's four passes is only LFEED.
  cases.push_back({"empty band", p1, {}, 500, 0, rep(4, kLfeed)});

  // Printer 1, one dot at column 0 in row 0: SEND with the width 8 as two
  // bytes, 8 columns of 3 bytes (top third first), LFEED.
  cases.push_back({"printer 1 one dot",
                   p1,
                   {{0, 0}},
                   0,
                   0,
                   std::string("\x1B\x2A\x27\x08\x00", 5) + kP1LeftTop + kLfeed});

  // Printer 2, 10 groups = MAXDATA / 8: one command, the width 80 as four
  // decimal digits.
  cases.push_back({"printer 2 run of MAXDATA", p2, leftDots(0, 10), 0, 0,
                   "\x1B\x4A"
                   "0080" +
                       rep(10, kP2LeftTop) + kLfeed});

  // Printer 2, 12 groups: cut after 10, the rest a command of 2 (16 dots).
  cases.push_back({"printer 2 run cut at MAXDATA", p2, leftDots(0, 12), 0, 0,
                   "\x1B\x4A"
                   "0080" +
                       rep(10, kP2LeftTop) +
                       "\x1B\x4A"
                       "0016" +
                       rep(2, kP2LeftTop) + kLfeed});

  // Blank at the left edge and between runs: one SKIP each of its whole
  // width; the blank right of the last run is not sent.
  cases.push_back({"printer 1 skips",
                   p1,
                   {{0, 16}, {0, 40}},
                   0,
                   0,
                   std::string("\x1B\x5C\x10\x00", 4) + std::string("\x1B\x2A\x27\x08\x00", 5) +
                       kP1LeftTop + std::string("\x1B\x5C\x10\x00", 4) +
                       std::string("\x1B\x2A\x27\x08\x00", 5) + kP1LeftTop + kLfeed});

  // maxUnitRow 20: the pass from row 24 lies at maxUnitRow + 4 and is not
  // sent, not even its LFEED.
  cases.push_back({"stop at maxUnitRow + 4", p1, {}, 20, 0, kLfeed});
  // One row further down and the second pass goes out as well.
  cases.push_back({"second pass below maxUnitRow + 4", p1, {}, 21, 0, rep(2, kLfeed)});
  // Band 1 starts at row 96: only its first pass is above row 104.
  cases.push_back({"stop in a later band", p1, {}, 100, 1, kLfeed});

  // FIX on an empty pass: one command over MAXDOT / 8 groups of zeros (the
  // MAXDATA cut waits for a dot), BITROW before each row.
  cases.push_back({"FIX empty pass",
                   tinyPrinter(0x08 | 2, 4, 2, 32),
                   {},
                   0,
                   0,
                   std::string("S\x20\x00", 3) + rep(4, std::string("R\x20\x00", 3) + zeros(4)) +
                       std::string("A\x20\x00", 3) + "\n"});

  // FIX with a cut ending at the right edge: a final SEND, BITROW for each
  // row and AFTER, all of width 0.
  cases.push_back({"FIX cut at the right edge",
                   tinyPrinter(0x08 | 2, 4, 2, 32),
                   {{0, 0}},
                   0,
                   0,
                   std::string("S\x10\x00", 3) + std::string("R\x10\x00\x80\x00", 5) +
                       rep(3, std::string("R\x10\x00\x00\x00", 5)) + std::string("A\x10\x00", 3) +
                       std::string("S\x10\x00", 3) + rep(4, std::string("R\x10\x00\x00\x00", 5)) +
                       std::string("A\x10\x00", 3) + std::string("S\x00\x00", 3) +
                       rep(4, std::string("R\x00\x00", 3)) + std::string("A\x00\x00", 3) + "\n"});

  // With VSIZE 1, maxUnitRow 0 still lets rows 0 to 3 out: the pass with
  // the dot and three empty ones, each ended by LFEED.
  const std::string kFourLfeeds = "\n\n\n\n";

  // DIRECTION 3: the stored 80h (leftmost dot) goes out as 01h.
  cases.push_back(
      {"DIRECTION 3 reverses",
       tinyPrinter(3, 1, 10, 5120),
       {{0, 0}},
       0,
       0,
       std::string("S\x08\x00R\x08\x00\x01", 7) + std::string("A\x08\x00", 3) + kFourLfeeds});

  // DIRECTION 2: the stored byte as it is, the run as wide as the last used
  // group.
  cases.push_back(
      {"DIRECTION 2 as stored",
       tinyPrinter(2, 1, 10, 5120),
       {{0, 1}, {0, 15}},
       0,
       0,
       std::string("S\x10\x00R\x10\x00\x40\x01", 8) + std::string("A\x10\x00", 3) + kFourLfeeds});

  // NONMOVE: each run is followed by SKIP over its width.
  cases.push_back({"NONMOVE skips back",
                   tinyPrinter(0x04 | 2, 1, 10, 5120),
                   {{0, 0}},
                   0,
                   0,
                   std::string("S\x08\x00R\x08\x00\x80", 7) + std::string("A\x08\x00", 3) +
                       std::string("K\x08\x00", 3) + kFourLfeeds});

  // SKIP empty: blank groups are data, and the leading blank stretch rides
  // in the first command beyond MAXDATA (2 groups) because no dot had been
  // seen when it would have been cut.
  {
    PrinterDef def = tinyPrinter(2, 1, 2, 5120);
    def.skip.clear();
    cases.push_back({"no SKIP sends blanks",
                     def,
                     {{0, 24}},
                     0,
                     0,
                     std::string("S\x20\x00R\x20\x00", 6) + zeros(3) + "\x80" +
                         std::string("A\x20\x00", 3) + kFourLfeeds});
  }

  // VSIZE 12 in column direction: two bytes per column, the second holding
  // pass rows 8 to 11 and zeros; row 24 belongs to the third pass and must
  // not leak into the second.
  cases.push_back({"VSIZE 12 columns",
                   tinyPrinter(0, 12, 10, 5120),
                   {{12, 0}, {23, 0}, {24, 0}},
                   20,
                   0,
                   "\n" + std::string("S\x08\x00\x01\x08", 5) + zeros(14) +
                       std::string("A\x08\x00", 3) + "\n"});
  return cases;
}

TEST(EncodeBandTest, GoldenBytes) {
  for (const EncodeCase& c : encodeCases()) {
    SCOPED_TRACE(c.what);
    auto band = std::make_unique<BandBuffer>();
    for (const Dot& d : c.dots) {
      band->at(static_cast<size_t>(d.column / 8), static_cast<size_t>(d.row)) |=
          static_cast<uint8_t>(0x80 >> (d.column % 8));
    }
    BandState run;
    run.currentBand = c.currentBand;
    run.maxUnitRow = c.maxUnitRow;
    RunSettings settings;
    settings.bandHeight = bandHeightFor(c.def.vSize);
    testing::FakePrinter out;
    EncodeBand(out, c.def, *band, run, settings);
    EXPECT_EQ(c.expected, out.bytes);
  }
}

TEST(EncodeBandTest, PinCountsTheCompilerRefusesStillEndInsideTheBand) {
  auto band = std::make_unique<BandBuffer>();
  band->at(639, 95) = 0x01;
  BandState run;
  run.maxUnitRow = 1000;
  RunSettings settings;
  settings.bandHeight = 96;
  for (uint16_t vSize : {uint16_t{0}, uint16_t{97}, uint16_t{65535}}) {
    SCOPED_TRACE(vSize);
    PrinterDef def = builtInPrinters()[1];
    def.vSize = vSize;
    testing::FakePrinter out;
    EncodeBand(out, def, *band, run, settings);
    EXPECT_FALSE(out.bytes.empty());
  }
}

// Each write a channel receives, as it came.
class WritesChannel : public OutputChannel {
 public:
  void send(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// A band encoded ahead (on a band worker) goes out in exactly the writes
// of one encoded as it is sent: the golden cases, and every built-in
// printer on a random band of the page's middle and of its last rows.
TEST(EncodeBandAheadTest, SendsTheWritesOfTheBandEncodedAsSent) {
  struct Sample {
    std::string what;
    PrinterDef def;
    std::unique_ptr<BandBuffer> band = std::make_unique<BandBuffer>();
    BandState run;
  };
  std::vector<Sample> samples;
  for (const EncodeCase& c : encodeCases()) {
    Sample& s = samples.emplace_back();
    s.what = c.what;
    s.def = c.def;
    for (const Dot& d : c.dots) {
      s.band->at(static_cast<size_t>(d.column / 8), static_cast<size_t>(d.row)) |=
          static_cast<uint8_t>(0x80 >> (d.column % 8));
    }
    s.run.currentBand = c.currentBand;
    s.run.maxUnitRow = c.maxUnitRow;
  }
  std::mt19937 rng(7);
  for (size_t p = 0; p < kPrinterCount; ++p) {
    for (uint16_t maxUnitRow : {uint16_t{1000}, uint16_t{130}}) {
      Sample& s = samples.emplace_back();
      s.what = "printer " + std::to_string(p + 1) + " to row " + std::to_string(maxUnitRow);
      s.def = builtInPrinters()[p];
      for (uint8_t& b : s.band->bytes) b = rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : 0;
      s.run.currentBand = 1;
      s.run.maxUnitRow = maxUnitRow;
    }
  }
  EncodedBand encoded;  // reused, as a band slot is
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.what);
    RunSettings settings;
    settings.bandHeight = bandHeightFor(s.def.vSize);
    WritesChannel asSent, ahead;
    EncodeBand(asSent, s.def, *s.band, s.run, settings);
    ASSERT_TRUE(EncodeBandAhead(encoded, s.def, *s.band, s.run, settings));
    SendEncodedBand(ahead, encoded);
    EXPECT_TRUE(asSent.writes == ahead.writes);
  }
}

// Definitions of every kind the encoder meets: the built-in printers, and
// printers defined with every direction, pin counts that are and are not a
// multiple of 8, FIX, NONMOVE, no SKIP, MAXDATA of 0 and 1 and wide, and
// commands with decimal numbers, several numbers or a number at the end.
std::vector<std::pair<std::string, PrinterDef>> definitionsOfEveryKind() {
  std::vector<std::pair<std::string, PrinterDef>> defs;
  for (size_t p = 0; p < kPrinterCount; ++p) {
    defs.emplace_back("printer " + std::to_string(p + 1), builtInPrinters()[p]);
  }
  const uint16_t pins[] = {1, 7, 8, 12, 16, 20, 24, 40, 48, 50, 96};
  const uint16_t maxData[] = {0, 1, 3, 10, 32, 640};
  const uint8_t flags[] = {0, kFlagFix, kFlagNonMove, kFlagFix | kFlagNonMove};
  int i = 0;
  for (int direction = 0; direction < 4; ++direction) {
    for (uint16_t vSize : pins) {
      for (uint8_t flag : flags) {
        ++i;
        PrinterDef def = tinyPrinter(static_cast<uint8_t>(flag | direction), vSize,
                                     maxData[static_cast<size_t>(i) % 6],
                                     static_cast<uint16_t>(i % 3 == 0 ? 5120 : 8 * (i % 640)));
        if (i % 5 == 0) def.skip.clear();
        if (i % 7 == 0) {
          def.send = "s\xFF\x44-\xFF\x91";  // data bytes as digits, then two bytes high first
          def.after = "a\xFF";              // a number with no format
          def.skip = "k\xFF\x72\xFF\x03";   // seven digits, then the dots div 8
          def.bitRow = "";
        }
        if (i % 11 == 0) {
          def.send = "\x1B*\xFF\x83";  // two bytes of the dots div 8
          def.skip = "\xFF\x84";       // two bytes of the data bytes
          def.bitRow = "r\xFF\x82x";   // two bytes and a byte behind
        }
        defs.emplace_back("direction " + std::to_string(direction) + " pins " +
                              std::to_string(vSize) + " flags " + std::to_string(flag) + " #" +
                              std::to_string(i),
                          def);
      }
    }
  }
  return defs;
}

// Bands blank, sparse (a few dots, short spans and a long row), dense, and
// of runs of whole groups, so that runs are cut at MAXDATA and end at the
// pass's edge.
void fillBand(BandBuffer& band, int kind, std::mt19937& rng) {
  ClearBand(band);
  if (kind == 0) return;
  if (kind == 1) {
    for (int dot = 0; dot < 40; ++dot) {
      band.bytes[rng() % (kPassGroups * kBandRows)] = static_cast<uint8_t>(1u << (rng() % 8));
    }
    const size_t row = rng() % kBandRows;
    for (size_t g = rng() % 100; g < 300; ++g) band.at(g, row) = 0xFF;
    return;
  }
  if (kind == 2) {
    for (uint8_t& b : band.bytes) b = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : 0;
    return;
  }
  for (size_t g = 0; g < kPassGroups; ++g) {
    if (rng() % 4 != 0) continue;
    const size_t stretch = std::min<size_t>(kPassGroups - g, 1 + rng() % 40);
    const size_t row = rng() % kBandRows;
    for (size_t k = 0; k < stretch; ++k) band.at(g + k, row) = 0x81;
    g += stretch;
  }
  if (rng() % 2 == 0) band.at(kPassGroups - 1, rng() % kBandRows) = 1;
}

// The fast encoding sends the bytes of the algorithm as it stands, in the
// same writes, for every kind of definition on every kind of band: in the
// page's middle and its last rows, with bands of the printer's height and
// of 96 rows whatever its pins (whose last pass reads past the band's rows).
TEST(EncodeBandTest, FastSendsTheLiteralBytes) {
  std::mt19937 rng(180);
  auto band = std::make_unique<BandBuffer>();
  EncodedBand fast, literal;
  for (const auto& [what, def] : definitionsOfEveryKind()) {
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(what + " band " + std::to_string(kind));
      fillBand(*band, kind, rng);
      BandState run;
      run.currentBand = static_cast<int16_t>(rng() % 3);
      run.maxUnitRow = static_cast<uint16_t>(rng() % 2 == 0 ? 1000 : rng() % 300);
      RunSettings settings;
      settings.bandHeight = rng() % 4 == 0 ? int16_t{96} : bandHeightFor(heldToBand(def).vSize);
      WritesChannel fastWrites, literalWrites;
      EncodeBand(fastWrites, def, *band, run, settings, EncoderPath::kFast);
      EncodeBand(literalWrites, def, *band, run, settings, EncoderPath::kLiteral);
      ASSERT_TRUE(fastWrites.writes == literalWrites.writes);
      const bool kept = EncodeBandAhead(fast, def, *band, run, settings, EncoderPath::kFast);
      ASSERT_EQ(kept, EncodeBandAhead(literal, def, *band, run, settings, EncoderPath::kLiteral));
      EXPECT_EQ(fast.bytes, literal.bytes);
      EXPECT_EQ(fast.passEnds, literal.passEnds);
    }
  }
}

// A definition of one-group runs in long command strings: a busy band's
// commands pass the bytes kept ahead, so it is left to be encoded as sent.
TEST(EncodeBandAheadTest, ABandPastTheBytesKeptIsLeftToTheBandLoop) {
  PrinterDef def = builtInPrinters()[0];
  def.maxData = 1;
  def.send = std::string(80, 'S');
  def.after = std::string(80, 'A');
  auto band = std::make_unique<BandBuffer>();
  for (uint8_t& b : band->bytes) b = 0x81;
  BandState run;
  run.currentBand = 0;
  run.maxUnitRow = 1000;
  RunSettings settings;
  settings.bandHeight = bandHeightFor(def.vSize);
  testing::FakePrinter asSent;
  EncodeBand(asSent, def, *band, run, settings);
  ASSERT_GT(asSent.bytes.size(), kMostEncodedBytes);
  EncodedBand encoded;
  encoded.bytes = "left from the band before";
  EXPECT_FALSE(EncodeBandAhead(encoded, def, *band, run, settings));
  EXPECT_TRUE(encoded.bytes.empty());
  EXPECT_LT(encoded.bytes.capacity(), size_t{64});  // its memory given back
  EXPECT_TRUE(encoded.passEnds.empty());
}

std::string number(uint32_t n, uint8_t format, uint16_t vSize = 24) {
  PrinterDef def;
  def.vSize = vSize;
  std::string bytes;
  SendNumber(bytes, def, n, format);
  return bytes;
}

// The column bytes of a group, all eight at once, against the bit by bit
// reading, on random bands, for every pass start and length.
TEST(ColumnBytesTest, EqualTheBitByBitColumnBytes) {
  std::mt19937 rng(96);
  auto band = std::make_unique<BandBuffer>();
  for (int trial = 0; trial < 200; ++trial) {
    for (uint8_t& b : band->bytes) b = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : 0;
    const int g = static_cast<int>(rng() % kBandGroups);
    const int first = static_cast<int>(rng() % kBandRows);
    const int r1 = first + static_cast<int>(rng() % (kBandRows - static_cast<size_t>(first)));
    for (bool top : {false, true}) {
      const uint64_t all = columnBytes(*band, g, first, r1, top);
      for (int bit = 7; bit >= 0; --bit) {
        ASSERT_EQ(columnByte(*band, g, bit, first, r1, top),
                  static_cast<uint8_t>(all >> (8 * (7 - bit))))
            << "group " << g << " rows " << first << " to " << r1 << " bit " << bit;
      }
    }
  }
}

// Every kernel lays out a run's column bytes as the bit by bit reading
// does, on random bands, for runs of every pass start and pin count, up to
// the pass's last group.
TEST(ColumnBytesTest, EveryKernelLaysOutTheBitByBitBytes) {
  std::vector<EncoderKernel> kernels;
  for (EncoderKernel kernel :
       {EncoderKernel::kPortable, EncoderKernel::kSse2, EncoderKernel::kAvx2}) {
    if (encoderKernelRuns(kernel)) kernels.push_back(kernel);
  }
  ASSERT_TRUE(encoderKernelRuns(EncoderKernel::kPortable));
  std::mt19937 rng(48);
  auto band = std::make_unique<BandBuffer>();
  for (int trial = 0; trial < 400; ++trial) {
    for (uint8_t& b : band->bytes) b = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : 0;
    const int r0 = static_cast<int>(rng() % kBandRows);
    const int r1 = r0 + static_cast<int>(rng() % kBandRows);  // up to 95 rows past the band's
    const int count = 1 + static_cast<int>(rng() % 20);
    const int start =
        trial % 4 == 0 ? kPassGroups - count
                       : static_cast<int>(rng() % static_cast<unsigned>(kPassGroups - count + 1));
    const bool top = rng() % 2 == 0;
    std::string expected;
    for (int g = start; g < start + count; ++g) {
      for (int bit = 7; bit >= 0; --bit) {
        for (int first = r0; first <= r1; first += 8) {
          expected.push_back(static_cast<char>(columnByte(*band, g, bit, first, r1, top)));
        }
      }
    }
    for (EncoderKernel kernel : kernels) {
      std::string out(expected.size() + 16, '\x55');
      char* end = putColumnBytes(out.data(), *band, start, count, r0, r1, top, kernel);
      ASSERT_EQ(expected.size(), static_cast<size_t>(end - out.data()));
      out.resize(expected.size());
      ASSERT_EQ(expected, out) << "kernel " << static_cast<int>(kernel) << " groups " << start
                               << " + " << count << " rows " << r0 << " to " << r1;
    }
  }
}

// The blank test of the passes against the row by row one, on bands of a
// few dots, for every group and rows of every start and length.
TEST(GroupBlankTest, WordsGiveTheRowByRowAnswer) {
  std::mt19937 rng(24);
  auto band = std::make_unique<BandBuffer>();
  for (int trial = 0; trial < 20; ++trial) {
    ClearBand(*band);
    for (int dot = 0; dot < 300; ++dot) band->bytes[rng() % kBandBufferSize] = 1;
    for (int g = 0; g < static_cast<int>(kBandGroups); ++g) {
      const int r0 = static_cast<int>(rng() % kBandRows);
      const int r1 = r0 + static_cast<int>(rng() % (kBandRows - static_cast<size_t>(r0)));
      ASSERT_EQ(GroupBlank(*band, g, r0, r1), groupBlankWords(*band, g, r0, r1))
          << "group " << g << " rows " << r0 << " to " << r1;
    }
  }
}

// A pass's non-blank groups, found by every kernel, are the groups that
// are not blank row by row, up to the band's last used group: bands of a
// few dots, for passes of every start and pin count (some reading past the
// band's last row into the next group).
TEST(GroupBlankTest, EveryKernelFindsTheNonBlankGroupsOfAPass) {
  std::mt19937 rng(641);
  auto band = std::make_unique<BandBuffer>();
  for (int trial = 0; trial < 200; ++trial) {
    ClearBand(*band);
    const int dots = static_cast<int>(rng() % 400);
    for (int dot = 0; dot < dots; ++dot) {
      band->bytes[rng() % (kPassGroups * kBandRows)] = static_cast<uint8_t>(1u << (rng() % 8));
    }
    if (trial % 8 == 0) band->at(kPassGroups - 1, rng() % kBandRows) = 0x10;
    const int used = LastUsedGroupOfBand(*band);
    const int r0 = static_cast<int>(rng() % kBandRows);
    const int r1 = r0 + static_cast<int>(rng() % kBandRows);
    for (EncoderKernel kernel :
         {EncoderKernel::kPortable, EncoderKernel::kSse2, EncoderKernel::kAvx2}) {
      if (!encoderKernelRuns(kernel)) continue;
      GroupBits bits;
      bits.fill(~uint64_t{0});  // left from the pass before
      const int width = findNonBlankGroups(*band, r0, r1, used, bits, kernel);
      ASSERT_EQ(LastUsedGroup(*band, r0, r1), width) << "rows " << r0 << " to " << r1;
      for (int g = 0; g < static_cast<int>(64 * bits.size()); ++g) {
        const bool set = (bits[static_cast<size_t>(g / 64)] >> (g % 64)) & 1;
        ASSERT_EQ(g < kPassGroups && !GroupBlank(*band, g, r0, r1), set)
            << "kernel " << static_cast<int>(kernel) << " group " << g << " rows " << r0 << " to "
            << r1;
      }
    }
  }
}

TEST(SendNumberTest, FormatBits) {
  EXPECT_EQ(std::string("\x08\x00", 2), number(8, 0x80));       // two bytes, low first
  EXPECT_EQ(std::string("\x12\x34", 2), number(0x1234, 0x90));  // high first
  EXPECT_EQ("0096", number(96, 0x40));                          // four digits
  EXPECT_EQ("96", number(96, 0x00));                            // no fill
  EXPECT_EQ("12345", number(12345, 0x30));                      // longer than its field
  EXPECT_EQ(std::string("\xC8\x04", 2), number(2448, 0x81));    // halved: 1224
  EXPECT_EQ("306", number(2448, 0x03));                         // divided by 8
  EXPECT_EQ(std::string("\xB0\x1C", 2), number(2448, 0x84));    // 2448 x 24 / 8 = 7344
  EXPECT_EQ("61440", number(5120, 0x04, 96));                   // no 16-bit overflow
}

std::string command(std::string_view s, uint32_t n) {
  PrinterDef def;
  std::string bytes;
  SendCommand(bytes, def, s, n);
  return bytes;
}

TEST(SendCommandTest, NumberPlaces) {
  // Every NUMCODE takes the number in its own format.
  EXPECT_EQ(std::string("a\x10\x00"
                        "b0016",
                        8),
            command("a\xFF\x80"
                    "b\xFF\x40",
                    16));
  // A NUMCODE as the last byte has no format: nothing for the number.
  EXPECT_EQ("AB", command("AB\xFF", 16));
  // Only the first 80 bytes of a string count.
  EXPECT_EQ(std::string(80, 'x'), command(std::string(81, 'x'), 0));
}

// Each pass's width swept for below the band's last used group, by every
// kernel, is the width found over every group: bands blank, of a few dots,
// of one dot in the last pass group or past it, for passes of every start
// and length (those past the band's last row read on into the next group).
TEST(LastUsedGroupTest, BelowTheBandsLastGivesTheWidthOfEveryGroup) {
  std::mt19937 rng(640);
  auto band = std::make_unique<BandBuffer>();
  for (int trial = 0; trial < 60; ++trial) {
    ClearBand(*band);
    if (trial == 1) band->at(639, 95) = 1;
    if (trial == 2) band->at(640, 0) = 0x80;
    if (trial == 3) band->at(640, 95) = 1;
    if (trial >= 4) {
      const int dots = static_cast<int>(rng() % 20);
      const size_t reach = rng() % kBandBufferSize + 1;
      for (int d = 0; d < dots; ++d) band->bytes[rng() % reach] = static_cast<uint8_t>(rng() | 1);
    }
    const int used = LastUsedGroupOfBand(*band);
    for (int r0 = 0; r0 < static_cast<int>(kBandRows); r0 += 1 + static_cast<int>(rng() % 7)) {
      for (int pins : {1, 8, 24, 50, 96}) {
        const int r1 = r0 + pins - 1;
        for (EncoderKernel kernel :
             {EncoderKernel::kPortable, EncoderKernel::kSse2, EncoderKernel::kAvx2}) {
          if (!encoderKernelRuns(kernel)) continue;
          GroupBits bits;
          ASSERT_EQ(LastUsedGroup(*band, r0, r1),
                    findNonBlankGroups(*band, r0, r1, used, bits, kernel))
              << "kernel " << static_cast<int>(kernel) << " trial " << trial << " rows " << r0
              << " to " << r1;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qorda
