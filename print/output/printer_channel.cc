#include "print/output/printer_channel.h"

#include "platform/printer_device.h"

namespace qorda {
namespace {

class DevicePrinterChannel : public PrinterChannel {
 public:
  explicit DevicePrinterChannel(const std::string& target) : device_(target) {}
  void send(std::string_view bytes) override { device_.send(bytes); }
  bool PrinterReady() override { return device_.ready(); }
  void close() override { device_.close(); }

 private:
  PrinterDevice device_;
};

}  // namespace

std::unique_ptr<PrinterChannel> OpenPrinter(const Environment& env) {
  return std::make_unique<DevicePrinterChannel>(printerTarget(env));
}

}  // namespace qorda
