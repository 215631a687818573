#include "print/interp/scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "print/interp/command_loop.h"
#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

// A reader over a file holding `bytes`, with its own buffer of `size`.
class ReaderFixture {
 public:
  explicit ReaderFixture(const std::string& bytes, size_t size = 9120) : buffer(size) {
    dir.write("plot", bytes);
    reader.setBuffer(buffer.data(), buffer.size());
    EXPECT_TRUE(reader.open(dir.file("plot")));
  }
  testing::TempDir dir;
  std::vector<uint8_t> buffer;
  PlotFileReader reader;
};

TEST(PlotFileReader, HandsOutBytesAcrossBlocksThenEndOfFileForever) {
  ReaderFixture f("abcde", 2);
  std::string got;
  for (int i = 0; i < 5; ++i) got.push_back(static_cast<char>(f.reader.nextByte()));
  EXPECT_EQ("abcde", got);
  EXPECT_EQ(kEndOfFile, f.reader.nextByte());
  EXPECT_EQ(kEndOfFile, f.reader.nextByte());
  EXPECT_FALSE(f.reader.open(f.dir.file("plot")));  // already open
  f.reader.close();
  EXPECT_TRUE(f.reader.open(f.dir.file("plot")));
  EXPECT_EQ('a', f.reader.nextByte());
}

TEST(PlotFileReader, SkipPastFindsTheByteInLaterBlocks) {
  ReaderFixture f("xxxxxxx:yz", 3);
  f.reader.skipPast(':');
  EXPECT_EQ('y', f.reader.nextByte());
  f.reader.skipPast('!');
  EXPECT_EQ(kEndOfFile, f.reader.nextByte());
}

TEST(PlotFileReader, PeekLeavesTheByteForNextByteAcrossBlocks) {
  ReaderFixture f("abc", 2);
  std::string got;
  for (int i = 0; i < 3; ++i) {
    int16_t peeked = f.reader.peekByte();
    EXPECT_EQ(peeked, f.reader.peekByte());
    int16_t b = f.reader.nextByte();
    EXPECT_EQ(peeked, b);
    got.push_back(static_cast<char>(b));
  }
  EXPECT_EQ("abc", got);
  EXPECT_EQ(kEndOfFile, f.reader.peekByte());
  EXPECT_EQ(kEndOfFile, f.reader.nextByte());
}

// Numbers found by scanNumber over `text`, with a skipParameters after the
// list, the way a command reads them.
std::vector<double> scanAll(const std::string& text) {
  ReaderFixture f(text);
  ParamScanner s(f.reader);
  std::vector<double> numbers;
  while (scanNumber(s)) numbers.push_back(s.lastNumber);
  return numbers;
}

TEST(ParamScanner, ReadsParameterListsTheWayCommandsSeeThem) {
  struct Case {
    const char* text;
    std::vector<double> numbers;
  } cases[] = {
      {"10,20;", {10, 20}},
      {" 10,20;", {10, 20}},  // blanks before a number are skipped
      {"10 ,20;", {10}},      // ... but a blank before the comma ends the list
      {"10,,20;", {10}},      // one comma per scan
      {"1-2,5;", {0, 5}},     // "1-2" is no number
      {".5,5.;", {0.5, 5}},
      {"-,3;", {0, 3}},
      {"+7,-.25;", {7, -0.25}},
      {"1e3;", {1}},                   // no exponent
      {"10,20,\r\n30,40;", {10, 20}},  // the line end ends the list
  };
  for (const Case& c : cases) EXPECT_EQ(c.numbers, scanAll(c.text)) << c.text;
}

TEST(ParamScanner, NextNumberRepeatsTheLastNumber) {
  ReaderFixture f("5;");
  ParamScanner s(f.reader);
  s.lastNumber = 9;
  EXPECT_EQ(5, nextNumber(s));
  EXPECT_EQ(5, nextNumber(s));
}

TEST(ConvertNumberText, AcceptsOnlySignDigitsAndOnePoint) {
  EXPECT_EQ(0, convertNumberText("."));
  EXPECT_EQ(0, convertNumberText("+-1"));
  EXPECT_EQ(0, convertNumberText("1.2.3"));
  EXPECT_EQ(0, convertNumberText("1+"));
  EXPECT_EQ(-3.5, convertNumberText("-3.5"));
}

// The scanner's own conversion against convertNumberText, bit for bit
// (so -0 stays -0): edge cases of form, length and rounding, then random
// texts of the number bytes.
TEST(NumberText, GivesConvertNumberTextsValueForEveryText) {
  auto fast = [](std::string_view text) {
    NumberText t;
    for (char c : text) t.add(c);
    return t.value();
  };
  auto same = [&](std::string_view text) {
    const double expected = convertNumberText(text.substr(0, NumberText::kMaxLength));
    const double got = fast(text);
    return std::memcmp(&expected, &got, sizeof got) == 0;
  };
  const std::string edges[] = {"0",
                               "-0",
                               "+0",
                               "-",
                               "+",
                               ".",
                               "-.",
                               "5.",
                               ".5",
                               "007",
                               "-0.0",
                               "1.2.3",
                               "1-2",
                               "+-1",
                               "--1",
                               "32767",
                               "-32768",
                               "4294967296",
                               "9007199254740992",
                               "9007199254740993",
                               "18446744073709551616",
                               "0.1",
                               "0.3",
                               "1.0000000000000002",
                               "123456789012345678901234",
                               "0.0000000000000000000001",
                               "0.00000000000000000000001",
                               "1.0000000000000000000000000001",
                               "2.5e3",
                               std::string(300, '9'),
                               "0." + std::string(254, '1'),
                               std::string(254, '0') + "12",
                               "-" + std::string(40, '0') + "." + std::string(30, '7')};
  for (const std::string& text : edges) EXPECT_TRUE(same(text)) << text;

  std::mt19937 rng(8128);
  const char alphabet[] = "0123456789.-+";
  for (int i = 0; i < 200000; ++i) {
    const size_t length = std::uniform_int_distribution<size_t>(1, 30)(rng);
    std::string text;
    // Mostly well formed: an optional sign, digits, at most one point.
    const bool wellFormed = rng() % 4 != 0;
    for (size_t k = 0; k < length; ++k) {
      char c = alphabet[rng() % (wellFormed ? 10 : 13)];
      if (wellFormed && k == 0 && rng() % 3 == 0) c = "-+"[rng() % 2];
      if (wellFormed && k == length / 2 && rng() % 2 == 0) c = '.';
      text.push_back(c);
    }
    ASSERT_TRUE(same(text)) << text;
  }
}

// Everything the scanner hands a command over `text`, read in blocks of
// `block` bytes: the bits of each number, then the byte that ended each
// list, with skipParameters after it.
std::vector<uint64_t> scanInBlocks(const std::string& text, size_t block) {
  ReaderFixture f(text, block);
  ParamScanner s(f.reader);
  std::vector<uint64_t> seen;
  for (;;) {
    while (scanNumber(s)) {
      uint64_t bits;
      std::memcpy(&bits, &s.lastNumber, sizeof bits);
      seen.push_back(bits);
    }
    seen.push_back(static_cast<uint64_t>(s.lookahead) | uint64_t{1} << 63);
    skipParameters(s);
    if (s.lookahead == kEndOfFile) return seen;
    s.lookahead = f.reader.nextByte();
  }
}

// Numbers that lie wholly in the block in hand are converted where they
// lie: the same bits and the same byte after them as read one byte at a
// time (blocks of one byte), wherever the blocks end.
TEST(ParamScanner, ReadsTheSameNumbersWhereverTheBlocksEnd) {
  std::mt19937 rng(4096);
  const char bytes[] = "0123456789.-+,; A";
  std::string text = "1,-0,+0,-,.,5.,.5,1.2.3,1-2,99999999999999,999999999999999,";
  text += "9999999999999999,123456.78901234,0.000000000000001,-7;";
  for (int i = 0; i < 6000; ++i) {
    // Mostly numbers of a few digits between commas, now and then anything.
    if (rng() % 8 == 0) {
      text.push_back(bytes[rng() % (sizeof bytes - 1)]);
      continue;
    }
    if (rng() % 3 == 0) text.push_back('-');
    for (size_t k = rng() % 18; k > 0; --k)
      text.push_back(bytes[rng() % (rng() % 6 == 0 ? 13 : 10)]);
    text.push_back(",,;"[rng() % 3]);
  }
  const std::vector<uint64_t> expected = scanInBlocks(text, 1);
  for (size_t block : {size_t{2}, size_t{7}, size_t{16}, size_t{100}, size_t{9120}})
    EXPECT_EQ(expected, scanInBlocks(text, block)) << block;
}

// A table that records each mnemonic with the numbers it reads.
class RecordingTable : public CommandTable {
 public:
  explicit RecordingTable(ParamScanner& s) : scanner(s) {}
  void startOfFile() override { ++starts; }
  bool execute(uint8_t a, uint8_t b) override {
    std::string m{static_cast<char>(a), static_cast<char>(b)};
    if (m != "PA" && m != "PD") return false;
    log += m;
    while (scanNumber(scanner)) log += " " + std::to_string(static_cast<int>(scanner.lastNumber));
    log += ";";
    skipParameters(scanner);
    return true;
  }
  ParamScanner& scanner;
  std::string log;
  int starts = 0;
};

struct LoopResult {
  std::string log;
  std::string console;
  int polls;
};

LoopResult runLoop(const std::string& text, testing::ScriptedKeys keys = {}) {
  ReaderFixture f(text);
  ParamScanner s(f.reader);
  RecordingTable table(s);
  testing::RecordingOutput console;
  UnitStore store;
  Keyboard keyboard(keys);
  CommandLoop loop{f.reader, s, table, store, console, keyboard};
  interpretPlotFile(loop);
  EXPECT_EQ(1, table.starts);
  return {table.log, console.text, keys.polls};
}

TEST(CommandLoop, FindsMnemonicsAndSkipsWhatItDoesNotKnow) {
  struct Case {
    const char* text;
    const char* log;
  } cases[] = {
      {"PA10,20;PD30,40;", "PA 10 20;PD 30 40;"},
      {"pa10,20;PD1;", "PD 1;"},  // lower case is unrecognised
      {"XX1;PA5,5;", "PA 5 5;"},
      {"XX1,PA5,5;", ""},                   // the comma pairs with the P
      {"\r\n PA1;\x01;PD2", "PA 1;PD 2;"},  // separators between commands
      {"## comment PA1;\nPD2;", "PD 2;"},   // a comment ends at the line feed
      {"## comment\rPD2;", "PD 2;"},
      {"\x1b.I81;;17:PA1;", "PA 1;"},  // device control up to the colon
      {"\x1b.(PA1;", "PA 1;"},         // three bytes and no more
      {"P", ""},                       // a lone letter executes nothing
  };
  for (const Case& c : cases) EXPECT_EQ(c.log, runLoop(c.text).log) << c.text;
  // A NUL as the second letter drops the pair.
  EXPECT_EQ("PD 3;", runLoop(std::string("P\0A1;PD3;", 9)).log);
}

TEST(CommandLoop, ShowsProgressEvery200PairsAndStopsOnEsc) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "PA1;";
  LoopResult all = runLoop(file);
  std::string figure = std::string(9, ' ') + "0" + std::string(10, '\b');
  std::string five;
  for (int i = 0; i < 5; ++i) five += figure;
  EXPECT_EQ(five, all.console);

  testing::ScriptedKeys keys;
  keys.push(0x1b, 1);  // ESC arrives at the second look at the keyboard
  LoopResult stopped = runLoop(file, keys);
  EXPECT_EQ(figure + figure, stopped.console);
  std::string first400;
  for (int i = 0; i < 400; ++i) first400 += "PA 1;";
  EXPECT_EQ(first400, stopped.log);
}

}  // namespace
}  // namespace qorda
