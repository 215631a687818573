#include "print/output/printer_channel.h"

#include "platform/printer_device.h"
#include "print/output/status_line.h"

namespace qorda {
namespace {

class DevicePrinterChannel : public PrinterChannel, private PrinterWaits {
 public:
  DevicePrinterChannel(const std::string& target, TextOutput& console, TextOutput& errors)
      : console_(console), errors_(errors), target_(target), device_(target, this) {}
  void send(std::string_view bytes) override { device_.send(bytes); }
  bool PrinterReady() override {
    const bool ready = device_.ready();
    if (ready) said_.clear();
    return ready;
  }
  void close() override { device_.close(); }

 private:
  // Each reason is said once while the wait it explains lasts.
  void notReady(const std::string& reason) override {
    if (reason == said_) return;
    said_ = reason;
    errors_.write(printerWaitLine(target_, reason));
  }
  void stalled() override {
    console_.write((statusHead.empty() ? std::string("\r") : statusHead) + kPrinterOffLine);
    console_.flush();
  }
  void resumed() override {
    said_.clear();
    // The tail covers the warning, as after the status check's wait.
    console_.write(statusHead.empty() ? "\r" + std::string(17, ' ') + "\r"
                                      : statusHead + statusTail);
    console_.flush();
  }

  TextOutput& console_;
  TextOutput& errors_;
  const std::string target_;
  std::string said_;
  PrinterDevice device_;  // last: it may tell of a wait while it opens
};

}  // namespace

std::string printerWaitLine(const std::string& target, const std::string& reason) {
  return "qorda: " + target + ": " + reason + "; waiting (QORDA_PRINTER names the printer)\n";
}

std::unique_ptr<PrinterChannel> OpenPrinter(const Environment& env, TextOutput& console,
                                            TextOutput& errors) {
  return std::make_unique<DevicePrinterChannel>(printerTarget(env), console, errors);
}

}  // namespace qorda
