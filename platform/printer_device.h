// The printer of this host, named by the environment variable
// QORDA_PRINTER:
//
//   a path     a printer device (/dev/usb/lp0, the default, or /dev/lp0), a
//              FIFO or a file; a file outside /dev is created when missing
//              and the stream is appended to it;
//   |command   a command started once through /bin/sh -c that receives
//              the byte stream on its standard input (lp -d QUEUE -o raw).
//
// A printer that is not there yet counts as off line and opening is
// retried: a device under /dev that is missing or not ready, a FIFO nobody
// reads.  A path that waiting cannot mend (a directory, no permission, a
// read-only file system, a file outside /dev that cannot be created)
// throws HostError at once.  Every byte is delivered complete and in
// order: short writes, EAGAIN and EINTR offer the rest again without a
// time-out.  Any other failure throws HostError.
#ifndef QORDA_PLATFORM_PRINTER_DEVICE_H_
#define QORDA_PLATFORM_PRINTER_DEVICE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace qorda {

constexpr char kDefaultPrinter[] = "/dev/usb/lp0";

// QORDA_PRINTER, or the default when it is unset.  Set but empty throws
// HostError (ENOENT): it names no printer.
std::string printerTarget(const Environment& env);

// What the printer's LPGETSTATUS answer says is wrong: "paper out", "not
// selected", "error", or "" when it is on line.
std::string lpStatusReason(int status);

// Hears why the printer keeps the program waiting.
class PrinterWaits {
 public:
  virtual ~PrinterWaits() = default;
  // The printer cannot take bytes now, for `reason` (an error text such as
  // "No such file or directory", or an LPGETSTATUS reason); told at every
  // failed attempt.
  virtual void notReady(const std::string& reason) = 0;
  // A write made no progress for kStallMillis ...
  virtual void stalled() = 0;
  // ... and bytes flow again.
  virtual void resumed() = 0;
};

class PrinterDevice {
 public:
  // Starts the command, or makes the first attempt to open the path;
  // `waits` (may be null) outlives the device.
  explicit PrinterDevice(std::string target, PrinterWaits* waits = nullptr);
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

  const std::string& target() const { return target_; }

  static constexpr int kReadyWaitMillis = 20;
  static constexpr int kStallMillis = 1000;

 private:
  bool tryOpen();
  void notReady(const std::string& reason);
  // The LPGETSTATUS reason, "" when on line or when the device has no status.
  std::string statusReason();

  std::string target_;
  PrinterWaits* waits_;
  bool isCommand_ = false;
  int fd_ = -1;
  int child_ = -1;
  bool answersStatus_ = true;
};

}  // namespace qorda

#endif  // QORDA_PLATFORM_PRINTER_DEVICE_H_
