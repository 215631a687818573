#include "platform/printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "common/host_error.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using namespace std::chrono_literals;

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST(PrinterDeviceTest, FifoWithoutReaderIsOffLineAndAStalledReaderLosesNothing) {
  testing::TempDir dir;
  std::string fifo = dir.file("lp");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  PrinterDevice device(fifo);
  // Nobody reads: the FIFO cannot be opened yet, so the printer is off line.
  EXPECT_FALSE(device.ready());

  int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(device.ready());

  // Far more than the pipe holds, while the reader stops for a while: the
  // writer waits, and every byte arrives once, in order.
  const std::string sent = pattern(300000);
  std::string got;
  std::thread reader([&] {
    char buffer[4096];
    bool stalled = false;
    while (got.size() < sent.size()) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        got.append(buffer, static_cast<size_t>(n));
        if (!stalled && got.size() > 10000) {
          std::this_thread::sleep_for(300ms);
          stalled = true;
        }
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
  });
  device.send(sent.substr(0, 1000));
  device.send(sent.substr(1000));
  reader.join();
  ::close(fd);
  EXPECT_TRUE(got == sent) << got.size() << " bytes of " << sent.size();
}

TEST(PrinterDeviceTest, FilePathIsCreatedAndAppendedTo) {
  testing::TempDir dir;
  {
    PrinterDevice device(dir.file("printer.prn"));
    EXPECT_TRUE(device.ready());
    device.send("first ");
  }
  {
    PrinterDevice device(dir.file("printer.prn"));
    device.send("second");
  }
  EXPECT_EQ("first second", dir.read("printer.prn"));
}

TEST(PrinterDeviceTest, CommandReceivesTheStreamAndIsWaitedFor) {
  testing::TempDir dir;
  const std::string sent = pattern(200000);
  {
    PrinterDevice device("|sleep 0.1; cat > '" + dir.file("out") + "'");
    EXPECT_TRUE(device.ready());
    device.send(sent);
    device.close();
    // close() returned only after the command had written everything.
    EXPECT_TRUE(dir.read("out") == sent);
  }
}

// The failure that `body` throws, as "operation (error)".
template <typename Body>
std::string failureOf(Body body) {
  try {
    body();
  } catch (const HostError& e) {
    return std::string(e.what()) + " (" + std::to_string(e.error()) + ")";
  }
  return "no failure";
}

TEST(PrinterDeviceTest, FailedCommandThrowsItsReport) {
  EXPECT_EQ("printer command cat > /dev/null; exit 3 ended with status 3 (5)", failureOf([] {
              PrinterDevice device("|cat > /dev/null; exit 3");
              device.send("x");
              device.close();
            }));
  // A command that has gone away shows as a failed write, not a silent
  // end by SIGPIPE.
  EXPECT_EQ("write |exit 0 (" + std::to_string(EPIPE) + ")", failureOf([] {
              PrinterDevice device("|exit 0");
              std::this_thread::sleep_for(100ms);
              device.send(std::string(100000, 'x'));
            }));
}

TEST(PrinterDeviceTest, TargetDefaultsToTheUsbPrinter) {
  Environment env;
  EXPECT_EQ("/dev/usb/lp0", printerTarget(env));
  env.qordaPrinter = "|lp -o raw";
  env.qordaPrinterSet = true;
  EXPECT_EQ("|lp -o raw", printerTarget(env));
  env.qordaPrinter = "";
  EXPECT_EQ("QORDA_PRINTER is empty: it names no printer (2)",
            failureOf([&] { printerTarget(env); }));
}

TEST(PrinterDeviceTest, StatusReasonsOfTheParallelPort) {
  // Bits as LPGETSTATUS gives them: 10h selected, 20h paper out, 08h no
  // error (active low).
  EXPECT_EQ("", lpStatusReason(0x18));
  EXPECT_EQ("paper out", lpStatusReason(0x38));
  EXPECT_EQ("paper out", lpStatusReason(0x20));
  EXPECT_EQ("not selected", lpStatusReason(0x08));
  EXPECT_EQ("error", lpStatusReason(0x10));
}

// What the device tells while it waits.
struct Waits : PrinterWaits {
  void notReady(const std::string& reason) override { told += "not ready: " + reason + "\n"; }
  void stalled() override { told += "stalled\n"; }
  void resumed() override { told += "resumed\n"; }
  std::string told;
};

TEST(PrinterDeviceTest, OpeningFailuresThatWaitingCannotMendThrow) {
  testing::TempDir dir;
  Waits waits;
  EXPECT_EQ("open " + dir.path + " (" + std::to_string(EISDIR) + ")",
            failureOf([&] { PrinterDevice device(dir.path, &waits); }));
  EXPECT_EQ("open " + dir.file("none/lp") + " (" + std::to_string(ENOENT) + ")",
            failureOf([&] { PrinterDevice device(dir.file("none/lp"), &waits); }));
  EXPECT_EQ("", waits.told);
  // A device not there yet, and a FIFO nobody reads, are waited for.
  PrinterDevice missing("/dev/qorda-none", &waits);
  EXPECT_FALSE(missing.ready());
  EXPECT_EQ("not ready: No such file or directory\nnot ready: No such file or directory\n",
            waits.told);
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  waits.told.clear();
  PrinterDevice fifo(dir.file("fifo"), &waits);
  EXPECT_EQ("not ready: No such device or address\n", waits.told);
}

TEST(PrinterDeviceTest, AWriteThatTakesNoByteForASecondIsTold) {
  testing::TempDir dir;
  std::string path = dir.file("lp");
  ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ::fcntl(fd, F_SETPIPE_SZ, 4096);
  Waits waits;
  PrinterDevice device(path, &waits);
  const std::string sent = pattern(20000);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(1500ms);  // nothing read: the writer stalls
    char buffer[4096];
    while (got.size() < sent.size()) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0)
        got.append(buffer, static_cast<size_t>(n));
      else
        std::this_thread::sleep_for(1ms);
    }
  });
  device.send(sent);
  reader.join();
  ::close(fd);
  EXPECT_EQ("stalled\nresumed\n", waits.told);
  EXPECT_TRUE(got == sent);
  // A write that flows is not told.
  waits.told.clear();
  PrinterDevice file(dir.file("file"), &waits);
  file.send(sent);
  EXPECT_EQ("", waits.told);
}

}  // namespace
}  // namespace qorda
