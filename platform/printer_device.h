// The printer of this host, named by the environment variable
// QORDA_PRINTER:
//
//   a path     a printer device (/dev/usb/lp0, the default, or /dev/lp0), a
//              FIFO or a file; a file outside /dev is created when missing
//              and the stream is appended to it;
//   |command   a command started once through /bin/sh -c that receives
//              the byte stream on its standard input (lp -d QUEUE -o raw).
//
// A path that cannot be opened yet (no printer attached, switched off, a
// FIFO nobody reads) counts as off line and opening is retried.  Every
// byte is delivered complete and in order: short writes, EAGAIN and EINTR
// offer the rest again without a time-out.  Any other failure throws
// HostError.
#ifndef QORDA_PLATFORM_PRINTER_DEVICE_H_
#define QORDA_PLATFORM_PRINTER_DEVICE_H_

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace qorda {

constexpr char kDefaultPrinter[] = "/dev/usb/lp0";

// QORDA_PRINTER, or the default when it is unset or empty.
std::string printerTarget(const Environment& env);

class PrinterDevice {
 public:
  // Starts the command, or makes the first attempt to open the path.
  explicit PrinterDevice(std::string target);
  // Without close(), closes the device and leaves a command to end on its
  // own, unwaited: only close() completes the stream.
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Waits as long as it takes for the printer to take every byte.
  void send(std::string_view bytes);

  // The device is open and takes a byte now: poll says writable and, where
  // the device answers LPGETSTATUS, the printer is selected, has paper and
  // reports no error.  When the answer is false, the call has waited up to
  // kReadyWaitMillis for a change.
  bool ready();

  // Closes the device; for a command, ends its input and waits for it.  A
  // command that exits with a nonzero status throws HostError (EIO).
  void close();

  static constexpr int kReadyWaitMillis = 20;

 private:
  bool tryOpen();

  std::string target_;
  bool isCommand_ = false;
  int fd_ = -1;
  int child_ = -1;
  bool answersStatus_ = true;
};

}  // namespace qorda

#endif  // QORDA_PLATFORM_PRINTER_DEVICE_H_
