// The printer as QORDA_PRINTER names it when it is not there, cannot be
// there, or stops taking bytes: the report that ends the run, the line
// that says why the run waits, and "Printer off line!" in the middle of a
// band.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/run_program.h"
#include "testing/stalling_reader.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;

const char kShortLine[] = "IN;SP1;PU0,90;PD100,90;PU;";

RunOptions withPrinter(const TempDir& dir, const std::string& printer) {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.push_back({"QORDA_PRINTER", printer});
  return options;
}

TEST(PrinterErrors, APrinterThatWaitingCannotMendEndsTheRunWithItsError) {
  TempDir dir;
  dir.write("a.plt", kShortLine);
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    const char* what;
    std::string printer;
    int error;
    std::string text;
  };
  const Case cases[] = {
      {"a directory", dir.file("folder"), EISDIR, "Is a directory"},
      {"a file outside /dev in a missing folder", dir.file("none/printer"), ENOENT,
       "No such file or directory"},
      {"a directory under /dev", "/dev/", EISDIR, "Is a directory"},
  };
  for (const Case& c : cases) {
    RunResult r = testing::runProgram(QORDA_BIN, {"a.plt"}, withPrinter(dir, c.printer));
    EXPECT_EQ(c.error, r.status) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(
        "\nqorda: open " + c.printer + ": " + c.text + " (error " + std::to_string(c.error) + ")\n",
        r.err)
        << c.what;
    EXPECT_EQ(std::string::npos, r.out.find("a.plt")) << c.what << ": a file was run";
  }

  // No permission: sysfs lets nobody create a file, root included.
  const std::string sys = "/sys/qorda-printer";
  const int probe = ::open(sys.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK, 0666);
  const int denied = errno;
  if (probe >= 0) {
    ::close(probe);
  } else {
    RunResult r = testing::runProgram(QORDA_BIN, {"a.plt"}, withPrinter(dir, sys));
    EXPECT_EQ(denied, r.status) << r.out << r.err;
    EXPECT_EQ(0u, r.err.find("\nqorda: open " + sys + ": ")) << r.err;
  }

  // Set but empty names no printer.
  RunOptions options = testing::qordaInDirectory(dir.path);
  RunResult empty =
      testing::runProgram("/usr/bin/env", {"QORDA_PRINTER=", QORDA_BIN, "a.plt"}, options);
  EXPECT_EQ(ENOENT, empty.status) << empty.out << empty.err;
  EXPECT_EQ(
      "\nqorda: QORDA_PRINTER is empty: it names no printer: No such file or directory (error "
      "2)\n",
      empty.err);
}

TEST(PrinterErrors, AReadOnlyFileSystemEndsTheRun) {
  TempDir dir;
  dir.write("a.plt", kShortLine);
  const std::string disk = dir.file("ro");
  std::filesystem::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_RDONLY, "size=4096") != 0)
    GTEST_SKIP() << "no read-only tmpfs can be mounted here";
  RunResult r = testing::runProgram(QORDA_BIN, {"a.plt"}, withPrinter(dir, disk + "/printer"));
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(EROFS, r.status) << r.out << r.err;
  EXPECT_EQ("\nqorda: open " + disk + "/printer: Read-only file system (error 30)\n", r.err);
}

TEST(PrinterErrors, AMissingDeviceWaitsAndSaysOnceWhichDeviceAndWhy) {
  TempDir dir;
  dir.write("a.plt", kShortLine);
  const std::string device = "/dev/qorda-test-" + std::to_string(::getpid());
  ChildProcess child(QORDA_BIN, {"a.plt"}, withPrinter(dir, device));
  const std::string line =
      "qorda: " + device +
      ": No such file or directory; waiting (QORDA_PRINTER names the printer)\n";
  ASSERT_TRUE(child.waitUntil(
      [&] { return child.out.find("Printer off line!\a") != std::string::npos; }, 5000))
      << child.out << child.err;
  // Still waiting half a second later, and the reason was said once.
  std::this_thread::sleep_for(500ms);
  child.pump(0);
  EXPECT_EQ(-1, child.waitExit(0));
  EXPECT_EQ(line, child.err);
  child.stop();
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PrinterErrors, APrinterThatStopsInTheMiddleOfABandShowsOffLineUntilBytesFlow) {
  TempDir dir;
  // Four lines across the whole print line in the first band: its passes
  // are several times what the pipe holds.
  dir.write("wide.plt", "IN;SP1;PU0,0;PD0,12000;PU200,0;PD200,12000;PU400,0;PD400,12000;PU;");
  RunResult toFile = testing::runProgram(QORDA_BIN, {"-PRINTER=1", "-OUTPUT=ref.prn", "wide.plt"},
                                         testing::qordaInDirectory(dir.path));
  ASSERT_EQ(0, toFile.status) << toFile.out << toFile.err;
  const std::string expected = dir.read("ref000.prn");
  ASSERT_GT(expected.size(), 12000u);

  const std::string fifo = dir.file("printer.fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  std::atomic<bool> finished{false};
  std::string got;
  std::thread reader(
      [&] { got = testing::StallingReader{fifo, 6000, 1800ms, false, 256, 100us}.run(finished); });
  std::this_thread::sleep_for(100ms);
  RunResult r = testing::runProgram(QORDA_BIN, {"-PRINTER=1", "wide.plt"}, withPrinter(dir, fifo));
  finished = true;
  reader.join();
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(got == expected) << "received " << got.size() << " bytes of " << expected.size();
  // The status check writes each band's tail four times; the stalled write
  // showed the warning and wrote the tail once more when bytes flowed.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\\[  1/ *([0-9]+)\\]")));
  const int bands = std::stoi(m[1]);
  size_t tails = 0;
  for (int b = 1; b <= bands; ++b) {
    std::string band = std::to_string(b);
    tails += count(r.out, "[" + std::string(3 - band.size(), ' ') + band + "/");
  }
  EXPECT_GE(tails, static_cast<size_t>(4 * bands + 1)) << r.out;
  const size_t warning = r.out.rfind("Printer off line!\a");
  ASSERT_NE(std::string::npos, warning) << r.out;
  EXPECT_NE(std::string::npos, r.out.find(" unit use.  [", warning)) << r.out;
}

}  // namespace
}  // namespace qorda
