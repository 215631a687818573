// The screen preview of printer 0 as the user sees it: the screenshot the
// program writes at its end, and, on a virtual X display, the window itself
// and the key that ends the final wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen_window.h"
#include "testing/png_read.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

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

struct Child {
  pid_t pid = -1;
  int in = -1;   // our end of its standard input
  int out = -1;  // our end of its standard output
};

// Starts `argv` with `env` set, standard error to /dev/null (or with
// standard output).  Descriptors of ours without close-on-exec stay open in
// it.
Child spawn(const std::vector<std::string>& argv,
            const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& cwd = "", bool errorsToOut = false) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(errorsToOut ? 1 : devNull, 2);
    for (int fd : {in[0], in[1], out[0], out[1], devNull}) close(fd);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  child.in = in[1];
  child.out = out[0];
  return child;
}

// Reads from `fd` into `got` until it holds `want`; false after `millis`.
bool readUntil(int fd, std::string& got, const std::string& want, int millis) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (got.find(want) == std::string::npos) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    end - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// The exit status, or -1 when the child is still running after `millis`.
int waitExit(pid_t pid, int millis) {
  for (int waited = 0; waited <= millis; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (waitExit(pid, 3000) == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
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
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    // The server picks a free display number and writes it to `ready`.
    server = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "640x400x24",
                    "-nolisten", "tcp"},
                   {});
    close(ready[1]);
    std::string number;
    bool got = readUntil(ready[0], number, "\n", 10000);
    close(ready[0]);
    ASSERT_TRUE(got) << "Xvfb did not start";
    display = ":" + number.substr(0, number.find('\n'));
  }
  void TearDown() override {
    stop(program.pid);
    stop(server.pid);
    for (int fd : {program.in, program.out, server.in, server.out}) {
      if (fd >= 0) close(fd);
    }
  }

  TempDir dir;
  Child server, program;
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
  std::string out;
  ASSERT_TRUE(readUntil(program.out, out, "Push any key.", 20000)) << out;
  EXPECT_EQ(std::string::npos, out.find("without a window")) << out;

  // Standard input stays open: only the window can end the wait now.
  EXPECT_EQ(-1, waitExit(program.pid, 300));

  std::string command =
      "xwd -root -silent -display " + display + " -out '" + dir.file("root.xwd") + "'";
  ASSERT_EQ(0, std::system(command.c_str()));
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
  EXPECT_EQ(0, waitExit(program.pid, 10000));
  program.pid = -1;
}

TEST_F(VirtualDisplay, ACoveredWindowIsRepaintedAndClosingItEndsTheWait) {
  if (!onPath("xclock")) GTEST_SKIP() << "xclock is not installed";
  dir.write("draw.plt", kDrawing);
  program = spawn({QORDA_BIN, "-PRINTER=0", "draw.plt"},
                  {{"QORDA_DIR", dir.path}, {"DISPLAY", display}, {"LC_ALL", "C"}}, dir.path);
  std::string out;
  ASSERT_TRUE(readUntil(program.out, out, "Push any key.", 20000)) << out;

  auto dumpPixel = [&](uint32_t x, uint32_t y) {
    std::string command =
        "xwd -root -silent -display " + display + " -out '" + dir.file("root.xwd") + "'";
    if (std::system(command.c_str()) != 0) return -1;
    WindowDump dump = readWindowDump(dir.file("root.xwd"));
    return dump.ok ? dump.colourBits(x, y) : -1;
  };
  ASSERT_EQ(7, dumpPixel(304, 76));

  // Another window over ours, then gone again: ours is exposed and must
  // paint itself anew.
  Child cover =
      spawn({"xclock", "-display", display, "-geometry", "640x400+0+0", "-bg", "red"}, {});
  int covered = -1;
  for (int i = 0; i < 100 && covered != 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    covered = dumpPixel(304, 76);
  }
  stop(cover.pid);
  close(cover.in);
  close(cover.out);
  ASSERT_EQ(2, covered) << "the cover did not show";
  int shown = -1;
  for (int i = 0; i < 100 && shown != 7; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = dumpPixel(304, 76);
  }
  EXPECT_EQ(7, shown);
  EXPECT_EQ(-1, waitExit(program.pid, 100));

  ASSERT_TRUE(sendCloseToWindow(display, "draw.plt"));
  EXPECT_EQ(0, waitExit(program.pid, 10000));
  program.pid = -1;
}

TEST_F(VirtualDisplay, ALostDisplayEndsTheRunWithItsReport) {
  dir.write("draw.plt", kDrawing);
  program = spawn({QORDA_BIN, "-PRINTER=0", "draw.plt"},
                  {{"QORDA_DIR", dir.path}, {"DISPLAY", display}, {"LC_ALL", "C"}}, dir.path, true);
  std::string out;
  ASSERT_TRUE(readUntil(program.out, out, "Push any key.", 20000)) << out;
  stop(server.pid);
  server.pid = -1;
  ASSERT_TRUE(readUntil(program.out, out, "qorda: X display connection: ", 10000)) << out;
  int status = waitExit(program.pid, 10000);
  program.pid = -1;
  EXPECT_GT(status, 0);
}

}  // namespace
}  // namespace qorda
