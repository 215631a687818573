// qorda in a pipe: the plot from standard input ("-"), the printer stream
// to standard output (OUTPUT=-) with the console on standard error, and
// the keyboard while standard input carries the plot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::ChildProcess;
using testing::ChildTerminal;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;

const std::string kBanner = "HP-GL plotter file print out program ver 0.21(94/ 8/25)\n";

std::string sample() {
  std::ifstream in(QORDA_SOURCE_DIR "/samples/sample.plt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

RunResult qorda(const TempDir& dir, const std::vector<std::string>& args,
                const std::string& input = "") {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.push_back({"DISPLAY", ""});  // the screen preview opens no window
  options.input = input;
  return testing::runProgram(QORDA_BIN, args, options);
}

// The stream qorda writes to a numbered file for these arguments.
std::string printed(const TempDir& dir, std::vector<std::string> args) {
  static int n = 0;
  const std::string base = "ref" + std::to_string(n++);
  args.push_back("-OUTPUT=" + base + ".prn");
  RunResult r = qorda(dir, args);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  return dir.read(base + "000.prn");
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Pipes, ThePlotFromStandardInputAndTheStreamToStandardOutput) {
  TempDir dir;
  dir.write("sample.plt", sample());
  dir.write("line.plt", "IN;SP1;PU0,90;PD100,90;PU;");
  for (const char* printer : {"-PRINTER=1", "-PRINTER=4"}) {
    const std::string expected = printed(dir, {"sample.plt", printer});
    RunResult r = qorda(dir, {"-", printer, "-OUTPUT=-"}, sample());
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(r.out == expected)
        << printer << ": " << r.out.size() << " bytes of " << expected.size();
    // Every console line went to standard error.
    EXPECT_EQ(0u, r.err.find(kBanner + dir.path + "/qorda.cfg not found.\n" +
                             "2396745 units acquired on EMS memory.\n- output\n"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "\r-            ")) << r.err;
    EXPECT_TRUE(contains(r.err, " unit use.  [")) << r.err;
  }

  // Every file's stream, in the order of the arguments, standard input's
  // where "-" stands.
  const std::string line = printed(dir, {"line.plt"});
  const std::string whole = printed(dir, {"sample.plt"});
  RunResult r = qorda(dir, {"line.plt", "-", "line.plt", "-OUTPUT=-"}, sample());
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(r.out == line + whole + line) << r.out.size();
  EXPECT_FALSE(dir.exists("-000"));
}

TEST(Pipes, StandardInputIsReadOncePerRunAndTwiceByTheFullLanguage) {
  TempDir dir;
  dir.write("sample.plt", sample());
  RunResult twice = qorda(dir, {"-", "-", "-OUTPUT=o.prn"}, sample());
  EXPECT_EQ(0, twice.status) << twice.out << twice.err;
  EXPECT_TRUE(contains(twice.out, "\n-: standard input is read once per run; skipped.\n"))
      << twice.out;
  EXPECT_TRUE(dir.exists("o000.prn"));
  EXPECT_FALSE(dir.exists("o001.prn"));
  EXPECT_EQ(printed(dir, {"sample.plt"}), dir.read("o000.prn"));

  // The full language reads its input twice (extent, then drawing).
  RunResult full = qorda(dir, {"-", "-FULL=1", "-OUTPUT=-"}, sample());
  EXPECT_EQ(0, full.status) << full.err;
  EXPECT_TRUE(full.out == printed(dir, {"sample.plt", "-FULL=1"})) << full.out.size();

  // An empty standard input is an empty plot, not a failure.
  RunResult empty = qorda(dir, {"-", "-OUTPUT=e.prn"});
  EXPECT_EQ(0, empty.status) << empty.out << empty.err;
  EXPECT_TRUE(contains(empty.out, "\r-               0 unit use.")) << empty.out;
}

TEST(Pipes, OutputToStandardOutputFromTheSettingsFileMovesTheConsoleToo) {
  TempDir dir;
  dir.write("sample.plt", sample());
  const std::string expected = printed(dir, {"sample.plt"});
  dir.write("pipe.cfg", "OUTPUT=-\r\n");
  RunResult r = qorda(dir, {"sample.plt", "=pipe.cfg"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(r.out == expected);
  EXPECT_EQ(0u, r.err.find(kBanner)) << r.err;
  // And a settings line about a missing file keeps its place after the
  // banner.
  RunResult missing = qorda(dir, {"sample.plt", "-OUTPUT=-", "=none.cfg"});
  EXPECT_TRUE(missing.out == expected);
  EXPECT_EQ(0u, missing.err.find(kBanner + dir.path + "/none.cfg not found.\n")) << missing.err;
}

// The screen preview without a display waits for a key at "Push any key."
// at the end: the test of where the keys come from.
TEST(Pipes, WithThePlotOnStandardInputTheKeysComeFromTheTerminal) {
  TempDir dir;
  dir.write("sample.plt", sample());
  RunResult fromFile = qorda(dir, {"sample.plt", "-PRINTER=0"});
  ASSERT_EQ(0, fromFile.status);
  const size_t use = fromFile.out.find(" unit use.");
  ASSERT_NE(std::string::npos, use);
  const std::string unitUse = fromFile.out.substr(use - 6, 16);

  // No terminal at all: no key is ever pending, and nothing waits.
  RunResult noTerminal = qorda(dir, {"-", "-PRINTER=0"}, sample());
  EXPECT_EQ(0, noTerminal.status);
  EXPECT_TRUE(contains(noTerminal.out, unitUse)) << noTerminal.out;
  EXPECT_TRUE(contains(noTerminal.out, "Push any key.")) << noTerminal.out;

  // A terminal beside the pipe: every byte of the pipe is plot, and the
  // program waits for a key typed on the terminal.
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.terminal = ChildTerminal::kControlling;
  options.env.push_back({"DISPLAY", ""});
  ChildProcess child(QORDA_BIN, {"-", "-PRINTER=0"}, options);
  child.send(sample());
  child.closeInput();
  ASSERT_TRUE(child.waitForOutput("Push any key.", 20000)) << child.out << child.err;
  EXPECT_TRUE(contains(child.out, unitUse)) << child.out;
  EXPECT_EQ(-1, child.waitExit(300));  // the pipe's end is no key
  child.type("x");
  EXPECT_EQ(0, child.waitExit(5000));
}

// A standard input or output closed by the caller (`<&-`, `>&-`) stays a
// failed stream: the files qorda opens never take its place, so "-" is a
// failed read, not the first file opened read as the plot.
TEST(Pipes, AClosedStandardStreamFailsAndNoFileTakesItsPlace) {
  TempDir dir;
  dir.write("sample.plt", sample());
  const std::string expected = printed(dir, {"sample.plt"});
  auto shell = [&](const std::string& redirections, const std::vector<std::string>& args) {
    std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" " + redirections, QORDA_BIN};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return testing::runProgram("/bin/sh", shellArgs, testing::qordaInDirectory(dir.path));
  };

  RunResult r = shell("<&-", {"-", "-OUTPUT=in.prn"});
  EXPECT_EQ(9, r.status) << r.out << r.err;
  EXPECT_TRUE(contains(r.err, "qorda: read standard input: Bad file descriptor (error 9)\n"))
      << r.err;
  EXPECT_FALSE(dir.exists("in000.prn"));

  // A plot file prints as always; no key is ever pending.
  r = shell("<&-", {"sample.plt", "-OUTPUT=file.prn"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(dir.read("file000.prn") == expected);

  r = shell(">&-", {"sample.plt", "-OUTPUT=-"});
  EXPECT_EQ(9, r.status) << r.out << r.err;
  EXPECT_TRUE(contains(r.err, "qorda: write standard output: Bad file descriptor (error 9)\n"))
      << r.err;
}

// A plot typed at the terminal as standard input (`qorda -` without a
// pipe) is read in the terminal's own mode: echoed, and ended by Ctrl-D,
// where the keys' raw mode would take Ctrl-D as a byte and wait forever.
TEST(Pipes, APlotTypedAtTheTerminalEndsWithCtrlD) {
  TempDir dir;
  const std::string plot = "IN;SP1;PU0,90;PD100,90;PU;";
  dir.write("line.plt", plot + "\n");
  const std::string expected = printed(dir, {"line.plt"});
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.terminal = ChildTerminal::kInput;
  ChildProcess child(QORDA_BIN, {"-", "-OUTPUT=typed.prn"}, options);
  ASSERT_TRUE(child.started());
  termios mode{};
  ASSERT_TRUE(child.waitUntil([&] {
    return child.terminalMode(mode) && (mode.c_lflag & ICANON) != 0 &&
           contains(child.out, "typed.prn output\n");
  })) << child.out
      << child.err;
  EXPECT_NE(0u, mode.c_lflag & ECHO);
  child.type(plot + "\n\x04");
  EXPECT_EQ(0, child.waitExit(5000)) << child.out << child.err;
  EXPECT_TRUE(dir.read("typed000.prn") == expected);
}

// A stream named as a file (a FIFO here, `<(gnuplot ...)` in a shell)
// gives its bytes once; the full language and FIT, which read the file
// more than once, print what the same plot in a file prints, instead of a
// blank page or a wait for a second writer (cut short here after 20 s).
TEST(Pipes, AFifoNamedAsAFilePrintsAsTheFileDoesWhenReadTwice) {
  TempDir dir;
  dir.write("sample.plt", sample());
  for (const char* mode : {"-FULL=1", "-FIT=1"}) {
    SCOPED_TRACE(mode);
    const std::string expected = printed(dir, {"sample.plt", mode});
    RunResult r = testing::runProgram(
        "/bin/sh",
        {"-c",
         "rm -f plot.fifo && mkfifo plot.fifo && (cat sample.plt > plot.fifo &) && "
         "exec timeout 20 \"$0\" plot.fifo \"$1\" -OUTPUT=fifo.prn",
         QORDA_BIN, mode},
        testing::qordaInDirectory(dir.path));
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_TRUE(dir.read("fifo000.prn") == expected) << dir.read("fifo000.prn").size();
    std::remove(dir.file("fifo000.prn").c_str());
  }
}

// An output named for a device or a FIFO is written as it is, every
// file's stream in turn, never beside it as numbered files (/dev/null000).
TEST(Pipes, AnOutputThatIsADeviceOrAFifoTakesTheStreamsAsTheyAre) {
  TempDir dir;
  dir.write("sample.plt", sample());
  dir.write("line.plt", "IN;SP1;PU0,90;PD100,90;PU;");
  const std::string expected = printed(dir, {"sample.plt"}) + printed(dir, {"line.plt"});
  RunResult r =
      testing::runProgram("/bin/sh",
                          {"-c",
                           "rm -f out.fifo && mkfifo out.fifo && (cat out.fifo > got.prn &) && "
                           "exec timeout 20 \"$0\" sample.plt line.plt -OUTPUT=out.fifo",
                           QORDA_BIN},
                          testing::qordaInDirectory(dir.path));
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "out.fifo output\n")) << r.out;
  for (int i = 0; i < 100 && dir.read("got.prn").size() < expected.size(); ++i) usleep(20000);
  EXPECT_TRUE(dir.read("got.prn") == expected) << dir.read("got.prn").size();
  EXPECT_FALSE(std::ifstream(dir.file("out000.fifo")).good());

  const bool before = std::ifstream("/dev/null000").good();
  r = qorda(dir, {"line.plt", "-OUTPUT=/dev/null"});
  EXPECT_EQ(0, r.status) << r.out << r.err;
  if (!before) {
    EXPECT_FALSE(std::ifstream("/dev/null000").good()) << "a file was made in /dev";
  }
}

// OUTPUT=- on a terminal would send the printer's commands (escape
// sequences and raster bytes) to the screen: refused before any file.
TEST(Pipes, OutputToStandardOutputRefusesATerminal) {
  TempDir dir;
  dir.write("sample.plt", sample());
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.terminal = ChildTerminal::kScreen;
  ChildProcess child(QORDA_BIN, {"sample.plt", "-OUTPUT=-"}, options);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(1, child.waitExit(10000)) << child.out;
  EXPECT_TRUE(contains(child.out,
                       "qorda: OUTPUT=- writes the printer's bytes to standard output, here a "
                       "terminal: redirect it to a file or a pipe\r\n"))
      << child.out;
  EXPECT_FALSE(contains(child.out, "\x1b")) << "printer bytes reached the terminal";
}

}  // namespace
}  // namespace qorda
