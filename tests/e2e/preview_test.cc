// The screen preview of printer 0 as the user sees it: the screenshot the
// program writes at its end, and, on a virtual X display, the window itself
// and the key that ends the final wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen_window.h"
#include "testing/child_process.h"
#include "testing/png_read.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::ChildErrors;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::PngPicture;
using testing::readPng;
using testing::RunOptions;
using testing::runProgram;
using testing::TempDir;

// At 77.4 dots per inch a plotter unit is 0.0762 dots.  Two lines: along
// the paper from row 0 to row 228 at column 0, and across it at row 76 from
// column 38 to column 304.  The page is three bands deep (rows 0 to 287).
const std::string kDrawing = "IN;SP1;PU0,0;PD3000,0;PU1000,500;PD1000,4000;";

testing::RunResult runPreview(const TempDir& dir, std::vector<std::string> args) {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.insert(options.env.end(),
                     {{"DISPLAY", ""}, {"QORDA_SCREENSHOT", dir.file("shot.png")}});
  return runProgram(QORDA_BIN, args, options);
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The screen shows the page image's first 640 columns, a band per slot,
// dots white on black.
void expectScreenShowsPage(const PngPicture& screen, const PngPicture& page) {
  ASSERT_EQ(640u, screen.width);
  ASSERT_EQ(400u, screen.height);
  for (uint32_t y = 0; y < 400; ++y) {
    for (uint32_t x = 0; x < 640; ++x) {
      int want = (y < page.height && page.black(x, y)) ? 7 : 0;
      ASSERT_EQ(want, screen.colourBits(x, y)) << "pixel " << x << "," << y;
    }
  }
}

TEST(Preview, TheScreenshotHoldsTheBandsInTheirSlots) {
  TempDir dir;
  dir.write("draw.plt", kDrawing);
  testing::RunResult r = runPreview(dir, {"-PRINTER=0", "-IMAGE=page.png", "draw.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_NE(std::string::npos, r.out.find("\nCRT output\n"));
  EXPECT_EQ(1u, count(r.out, "DISPLAY is not set: the screen preview runs without a window.\n"));
  EXPECT_NE(std::string::npos, r.out.find("\rPush any key.\n"));

  PngPicture screen = readPng(dir.file("shot.png"));
  ASSERT_TRUE(screen.ok) << screen.error;
  PngPicture page = readPng(dir.file("page000.png"));
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(5120u, page.width);
  EXPECT_EQ(3u * 96, page.height);

  // The lines' end points by hand.
  EXPECT_EQ(7, screen.colourBits(0, 0));
  EXPECT_EQ(7, screen.colourBits(0, 228));
  EXPECT_EQ(0, screen.colourBits(0, 229));
  EXPECT_EQ(7, screen.colourBits(38, 76));
  EXPECT_EQ(7, screen.colourBits(304, 76));
  EXPECT_EQ(0, screen.colourBits(305, 76));
  EXPECT_EQ(0, screen.colourBits(37, 75));
  expectScreenShowsPage(screen, page);
}

TEST(Preview, StartAndColorChooseTheColumnsAndThePlanes) {
  TempDir dir;
  dir.write("draw.plt", kDrawing);
  // START=256 shows columns 256 to 895; COLOR=2 only the red plane.
  testing::RunResult r = runPreview(dir, {"-PRINTER=0", "-START=256", "-COLOR=2", "draw.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  PngPicture screen = readPng(dir.file("shot.png"));
  ASSERT_TRUE(screen.ok) << screen.error;
  EXPECT_EQ(2, screen.colourBits(304 - 256, 76));
  EXPECT_EQ(0, screen.colourBits(305 - 256, 76));
  EXPECT_EQ(2, screen.colourBits(0, 76));
  EXPECT_EQ(0, screen.colourBits(0, 0));  // column 256 of row 0: nothing there
}

TEST(Preview, TheScreenWinsOverOutputButTheNumberedFilesAreStillMadeEmpty) {
  TempDir dir;
  dir.write("a.plt", kDrawing);
  dir.write("b.plt", kDrawing);
  testing::RunResult r = runPreview(dir, {"-PRINTER=0", "-OUTPUT=o.prn", "a.plt", "b.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_NE(std::string::npos, r.out.find("\nCRT output\n"));
  EXPECT_EQ(std::string::npos, r.out.find("o.prn output"));
  ASSERT_TRUE(dir.exists("o000.prn"));
  ASSERT_TRUE(dir.exists("o001.prn"));
  EXPECT_EQ("", dir.read("o000.prn"));
  EXPECT_EQ("", dir.read("o001.prn"));
  // The second file's band 0 cleared the first file's picture.
  PngPicture screen = readPng(dir.file("shot.png"));
  ASSERT_TRUE(screen.ok) << screen.error;
  EXPECT_EQ(7, screen.colourBits(304, 76));
}

TEST(Preview, AStoppedRunTakesTheScreenshotWithoutThePrompt) {
  TempDir dir;
  dir.write("draw.plt", kDrawing);
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.insert(options.env.end(),
                     {{"DISPLAY", ""}, {"QORDA_SCREENSHOT", dir.file("shot.png")}});
  options.input = "\x1b";
  testing::RunResult r = runProgram(QORDA_BIN, {"-PRINTER=0", "draw.plt"}, options);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("Push any key."));
  PngPicture screen = readPng(dir.file("shot.png"));
  ASSERT_TRUE(screen.ok) << screen.error;
  EXPECT_EQ(400u, screen.height);
}

// --- On a virtual display -------------------------------------------------

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A helper program of the test (the X server, xclock) or the print program
// with `env`, standard error discarded (or with the output), standard
// input open to the end.
std::unique_ptr<ChildProcess> spawn(const std::vector<std::string>& argv,
                                    const std::vector<std::pair<std::string, std::string>>& env,
                                    const std::string& cwd = "", bool errorsToOut = false) {
  ChildOptions options;
  options.cwd = cwd;
  options.env = env;
  options.searchPath = true;
  options.errors = errorsToOut ? ChildErrors::kToOutput : ChildErrors::kDiscard;
  return std::make_unique<ChildProcess>(
      argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), options);
}

// An X Window Dump of the whole display into `path`.
bool dumpDisplay(const std::string& display, const std::string& path) {
  return testing::runProgram(
             "/bin/sh", {"-c", "exec xwd -root -silent -display \"$0\" -out \"$1\"", display, path})
             .status == 0;
}

// A screen dump of xwd (X Window Dump, version 7): a header of 25
// big-endian words, the window name, the colour table, then the pixels.
struct WindowDump {
  bool ok = false;
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;

  int colourBits(uint32_t x, uint32_t y) const {
    uint32_t p = pixels[size_t{y} * width + x];
    return ((p & blueMask) == blueMask ? 1 : 0) | ((p & redMask) == redMask ? 2 : 0) |
           ((p & greenMask) == greenMask ? 4 : 0);
  }
};

WindowDump readWindowDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  WindowDump dump;
  if (b.size() < 100) return dump;
  auto word = [&](size_t i) { return testing::bigEndian32(b, i * 4); };
  uint32_t headerSize = word(0);
  uint32_t bitsPerPixel = word(11);
  uint32_t bytesPerLine = word(12);
  uint32_t byteOrder = word(7);  // 0 least significant byte first
  dump.width = word(4);
  dump.height = word(5);
  dump.redMask = word(14);
  dump.greenMask = word(15);
  dump.blueMask = word(16);
  uint32_t colours = word(19);
  size_t data = size_t{headerSize} + size_t{colours} * 12;
  if (bitsPerPixel != 32 || b.size() < data + size_t{bytesPerLine} * dump.height) return dump;
  dump.pixels.resize(size_t{dump.width} * dump.height);
  for (uint32_t y = 0; y < dump.height; ++y) {
    for (uint32_t x = 0; x < dump.width; ++x) {
      size_t at = data + size_t{y} * bytesPerLine + size_t{x} * 4;
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) {
        uint32_t byte = static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
        v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
      }
      dump.pixels[size_t{y} * dump.width + x] = v;
    }
  }
  dump.ok = true;
  return dump;
}

class VirtualDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("Xvfb") || !onPath("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed";
    // The server picks a free display number and writes it to its output.
    server =
        spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "640x400x24", "-nolisten", "tcp"}, {});
    ASSERT_TRUE(server->waitForOutput("\n", 10000)) << "Xvfb did not start";
    display = ":" + server->out.substr(0, server->out.find('\n'));
  }
  void TearDown() override {
    if (program) program->stop();
    if (server) server->stop();
  }

  TempDir dir;
  std::unique_ptr<ChildProcess> server, program;
  std::string display;
};

TEST_F(VirtualDisplay, TheWindowShowsTheDrawingAndAKeyInItEndsTheWait) {
  dir.write("draw.plt", kDrawing);
  // Red and green planes: yellow, which a mix-up of the planes would show.
  program = spawn({QORDA_BIN, "-PRINTER=0", "-COLOR=6", "draw.plt"},
                  {{"QORDA_DIR", dir.path},
                   {"DISPLAY", display},
                   {"QORDA_SCREENSHOT", dir.file("shot.png")},
                   {"LC_ALL", "C"}},
                  dir.path);
  ASSERT_TRUE(program->waitForOutput("Push any key.")) << program->out;
  EXPECT_EQ(std::string::npos, program->out.find("without a window")) << program->out;

  // Standard input stays open: only the window can end the wait now.
  EXPECT_EQ(-1, program->waitExit(300));

  ASSERT_TRUE(dumpDisplay(display, dir.file("root.xwd")));
  WindowDump dump = readWindowDump(dir.file("root.xwd"));
  ASSERT_TRUE(dump.ok);
  ASSERT_EQ(640u, dump.width);
  ASSERT_EQ(400u, dump.height);
  PngPicture screen = readPng(dir.file("shot.png"));
  ASSERT_TRUE(screen.ok) << screen.error;
  EXPECT_EQ(6, dump.colourBits(0, 0));
  EXPECT_EQ(6, dump.colourBits(304, 76));
  EXPECT_EQ(0, dump.colourBits(305, 76));
  for (uint32_t y = 0; y < 400; ++y) {
    for (uint32_t x = 0; x < 640; ++x) {
      ASSERT_EQ(screen.colourBits(x, y), dump.colourBits(x, y)) << "pixel " << x << "," << y;
    }
  }

  ASSERT_TRUE(sendKeyToWindow(display, "draw.plt", 'a'));
  EXPECT_EQ(0, program->waitExit(10000));
}

TEST_F(VirtualDisplay, ACoveredWindowIsRepaintedAndClosingItEndsTheWait) {
  if (!onPath("xclock")) GTEST_SKIP() << "xclock is not installed";
  dir.write("draw.plt", kDrawing);
  program = spawn({QORDA_BIN, "-PRINTER=0", "draw.plt"},
                  {{"QORDA_DIR", dir.path}, {"DISPLAY", display}, {"LC_ALL", "C"}}, dir.path);
  ASSERT_TRUE(program->waitForOutput("Push any key.")) << program->out;

  auto dumpPixel = [&](uint32_t x, uint32_t y) {
    if (!dumpDisplay(display, dir.file("root.xwd"))) return -1;
    WindowDump dump = readWindowDump(dir.file("root.xwd"));
    return dump.ok ? dump.colourBits(x, y) : -1;
  };
  ASSERT_EQ(7, dumpPixel(304, 76));

  // Another window over ours, then gone again: ours is exposed and must
  // paint itself anew.
  auto cover = spawn({"xclock", "-display", display, "-geometry", "640x400+0+0", "-bg", "red"}, {});
  int covered = -1;
  for (int i = 0; i < 100 && covered != 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    covered = dumpPixel(304, 76);
  }
  cover->stop();
  ASSERT_EQ(2, covered) << "the cover did not show";
  int shown = -1;
  for (int i = 0; i < 100 && shown != 7; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = dumpPixel(304, 76);
  }
  EXPECT_EQ(7, shown);
  EXPECT_EQ(-1, program->waitExit(100));

  ASSERT_TRUE(sendCloseToWindow(display, "draw.plt"));
  EXPECT_EQ(0, program->waitExit(10000));
}

TEST_F(VirtualDisplay, ALostDisplayEndsTheRunWithItsReport) {
  dir.write("draw.plt", kDrawing);
  program = spawn({QORDA_BIN, "-PRINTER=0", "draw.plt"},
                  {{"QORDA_DIR", dir.path}, {"DISPLAY", display}, {"LC_ALL", "C"}}, dir.path, true);
  ASSERT_TRUE(program->waitForOutput("Push any key.")) << program->out;
  server->stop();
  ASSERT_TRUE(program->waitForOutput("qorda: X display connection: ", 10000)) << program->out;
  EXPECT_GT(program->waitExit(10000), 0);
}

}  // namespace
}  // namespace qorda
