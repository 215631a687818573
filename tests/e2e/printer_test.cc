// The printer byte stream of each built-in printer, and the printer itself
// as a FIFO whose reader stalls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/run_program.h"
#include "testing/stalling_reader.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RunOptions;
using testing::runProgram;
using testing::RunResult;
using testing::TempDir;

RunResult qorda(const TempDir& dir, const std::vector<std::string>& args,
                const std::string& printer) {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.push_back({"QORDA_PRINTER", printer});
  return runProgram(QORDA_BIN, args, options);
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string zeros(int n) { return std::string(static_cast<size_t>(n), '\0'); }

// One short line along the paper feed, 90 plotter units across the print
// line, drawn with pen 1 (a single dot):
//   printers 1 and 2 (180 dpi): column 15, rows 0 to 17;
//   printer 3 (160 dpi): column 14, rows 0 to 15;
//   printer 4 (360 dpi): column 31, rows 0 to 35.
// The page is one band, and only its first pass lies above the drawing's
// last row + 4.  The pass skips the blank groups on the left, sends the
// line's group, and leaves everything right of it unsent.
const char kShortLine[] = "IN;SP1;PU0,90;PD100,90;PU;";

struct PrinterCase {
  const char* what;
  int printer;
  std::string expected;
};

std::vector<PrinterCase> printerCases() {
  const std::string lfeed = bytes({0x0D, 0x0A});
  return {
      // ESC/P24: SKIP 8 dots as two bytes, SEND 8; the line's column 15 is
      // three bytes, top row in bit 7: rows 16 and 17 give C0.
      {"ESC/P24(15)", 1,
       bytes({0x1B, 0x33, 0x18}) + bytes({0x1B, 0x5C, 0x08, 0x00}) +
           bytes({0x1B, 0x2A, 0x27, 0x08, 0x00}) + zeros(7 * 3) + bytes({0xFF, 0xFF, 0xC0}) +
           lfeed + bytes({0x0D, 0x1B, 0x32})},
      // NM24: widths as four digits, SKIP with three zero bytes; top row in
      // bit 0: rows 16 and 17 give 03.
      {"NM24(15)", 2,
       bytes({0x1A, 0x43, 0x1A, 0x46, 0x1B, 0x54, 0x31, 0x36, 0x1B, 0x3E}) +
           "\x1B\x55"
           "0008" +
           zeros(3) +
           "\x1B\x4A"
           "0008" +
           zeros(7 * 3) + bytes({0xFF, 0xFF, 0x03}) + lfeed +
           bytes({0x0D, 0x1B, 0x41, 0x1B, 0x5D})},
      // PR24: column 14 is the group's seventh column, rows 0 to 15 fill
      // two bytes; column 15 is empty.
      {"PR24(15)", 3,
       bytes({0x1B, 0x54, 0x31, 0x38, 0x1B, 0x3E}) +
           "\x1B\x55"
           "0008" +
           zeros(3) +
           "\x1B\x4A"
           "0008" +
           zeros(6 * 3) + bytes({0xFF, 0xFF, 0x00}) + zeros(3) + lfeed +
           bytes({0x0D, 0x1B, 0x41, 0x1B, 0x5D})},
      // ESC/P48: three blank groups skipped as 24 dots halved (0C 00); six
      // bytes a column, rows 32 to 35 give F0.
      {"ESC/P48(15)", 4,
       bytes({0x1B, 0x78, 0x31, 0x1B, 0x2B, 0x30}) + bytes({0x1B, 0x5C, 0x0C, 0x00}) +
           bytes({0x1B, 0x2A, 0x49, 0x08, 0x00}) + zeros(7 * 6) +
           bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00}) + lfeed + bytes({0x0D, 0x1B, 0x32})},
  };
}

TEST(PrinterStream, OneShortLineOnEachBuiltInPrinter) {
  for (const PrinterCase& c : printerCases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("line.plt", kShortLine);
    RunResult r =
        qorda(dir, {"-PRINTER=" + std::to_string(c.printer), "-OUTPUT=out.prn", "line.plt"},
              dir.file("printer"));
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ(c.expected, dir.read("out000.prn"));
    // Output to a file never looks at the printer.
    EXPECT_EQ(std::string::npos, r.out.find("Printer off line!"));
    EXPECT_FALSE(dir.exists("printer"));
  }
}

// A feed-direction line 50 bands long: every band sends a little, so the
// status line is written often while the stream flows.
const char kLongLine[] = "IN;SP1;PU0,0;PD27000,0;PU;";

class PrinterFifo : public ::testing::TestWithParam<bool> {};

TEST_P(PrinterFifo, OffLineWhileTheReaderStallsAndEveryByteArrivesOnce) {
  using namespace std::chrono_literals;
  TempDir dir;
  dir.write("long.plt", kLongLine);
  // The same stream to a file is what the printer must receive.
  RunResult toFile = qorda(dir, {"-PRINTER=1", "-OUTPUT=ref.prn", "long.plt"}, dir.file("unused"));
  ASSERT_EQ(0, toFile.status) << toFile.out << toFile.err;
  std::string expected = dir.read("ref000.prn");
  ASSERT_GT(expected.size(), 4000u);

  std::string fifo = dir.file("printer.fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  testing::StallingReader reader{fifo, 600, 1500ms, GetParam()};
  std::atomic<bool> finished{false};
  RunResult r;
  std::string got;
  if (reader.openLate) {
    std::thread program([&] {
      r = qorda(dir, {"-PRINTER=1", "long.plt"}, fifo);
      finished = true;
    });
    got = reader.run(finished);
    program.join();
  } else {
    // The reader is there before the program opens the printer.
    std::thread readerThread([&] { got = reader.run(finished); });
    std::this_thread::sleep_for(100ms);
    r = qorda(dir, {"-PRINTER=1", "long.plt"}, fifo);
    finished = true;
    readerThread.join();
  }
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_NE(std::string::npos, r.out.find("\nESC/P24(15)\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("Printer off line!\a")) << r.out;
  EXPECT_TRUE(got == expected) << "received " << got.size() << " bytes of " << expected.size();
}

// false: the reader stalls mid-stream; true: nobody reads at first.
INSTANTIATE_TEST_SUITE_P(Stalls, PrinterFifo, ::testing::Bool());

TEST(PrinterCommand, PipeReceivesTheStreamAndIsWaitedFor) {
  TempDir dir;
  dir.write("line.plt", kShortLine);
  RunResult toFile = qorda(dir, {"-PRINTER=2", "-OUTPUT=ref.prn", "line.plt"}, dir.file("unused"));
  ASSERT_EQ(0, toFile.status) << toFile.out << toFile.err;
  // The command runs once for the whole program, both files in one stream;
  // qorda ends only after the command has.
  RunResult r = qorda(dir, {"-PRINTER=2", "line.plt", "line.plt"},
                      "|sleep 0.2; cat > '" + dir.file("piped.prn") + "'");
  ASSERT_EQ(0, r.status) << r.out << r.err;
  std::string one = dir.read("ref000.prn");
  EXPECT_EQ(one + one, dir.read("piped.prn"));

  // A command that fails is reported, not taken for a printed page.
  RunResult failed = qorda(dir, {"-PRINTER=2", "line.plt"}, "|cat > /dev/null; exit 3");
  EXPECT_NE(0, failed.status);
  EXPECT_NE(std::string::npos, failed.err.find("ended with status 3")) << failed.err;
}

}  // namespace
}  // namespace qorda
