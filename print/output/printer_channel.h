// The printer as the print program sees it: a byte channel that can also
// say whether the printer takes a byte now.  Opened once at start-up when
// the program prints to the printer itself; output files are plain
// OutputChannels.
#ifndef QORDA_PRINT_OUTPUT_PRINTER_CHANNEL_H_
#define QORDA_PRINT_OUTPUT_PRINTER_CHANNEL_H_

#include <memory>

#include "common/output_channel.h"
#include "platform/environment.h"

namespace qorda {

class PrinterChannel : public OutputChannel {
 public:
  // True when the printer is on line and can take a byte now.  A false
  // answer may have waited a few milliseconds for a change, so the off-line
  // wait can poll it in a loop.
  virtual bool PrinterReady() = 0;
  // Finishes the stream after the last file: the device is closed, a
  // printer command has read it all and ended well, else HostError.
  virtual void close() {}
};

// The printer named by QORDA_PRINTER (default /dev/usb/lp0): a device or
// file path, or "|" and a command that receives the byte stream on its
// standard input.  A printer that cannot be opened yet counts as off line;
// opening is retried.
std::unique_ptr<PrinterChannel> OpenPrinter(const Environment& env);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PRINTER_CHANNEL_H_
