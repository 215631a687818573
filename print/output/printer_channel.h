// The printer as the print program sees it: a byte channel that can also
// say whether the printer takes a byte now.  Opened once at start-up when
// the program prints to the printer itself; output files are plain
// OutputChannels.
#ifndef QORDA_PRINT_OUTPUT_PRINTER_CHANNEL_H_
#define QORDA_PRINT_OUTPUT_PRINTER_CHANNEL_H_

#include <memory>
#include <string>

#include "common/output_channel.h"
#include "common/text_output.h"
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

  // The status line on the console as the band loop wrote it last (its
  // unit-use part and its tail), so that a printer that stops taking bytes
  // in the middle of a band can show "Printer off line!" over it and put it
  // back when bytes flow again.
  std::string statusHead, statusTail;
};

// The printer named by QORDA_PRINTER (default /dev/usb/lp0): a device or
// file path, or "|" and a command that receives the byte stream on its
// standard input.  A printer that cannot be opened yet counts as off line;
// opening is retried, and why the printer keeps the run waiting is said
// once on `errors` ("qorda: /dev/usb/lp0: paper out; waiting ...").  A
// write that takes no byte for a second shows "Printer off line!" with the
// bell on `console`, over the status line, and the status line comes back
// when bytes flow.  A printer that waiting cannot mend throws HostError.
std::unique_ptr<PrinterChannel> OpenPrinter(const Environment& env, TextOutput& console,
                                            TextOutput& errors);

// The line that says why the program waits for `target`.
std::string printerWaitLine(const std::string& target, const std::string& reason);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PRINTER_CHANNEL_H_
