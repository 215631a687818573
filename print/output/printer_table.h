// The four printer definitions the print program carries in its own
// initialised data, behind a 12-byte marker field that the definition
// compiler finds in the executable file:
//
//   offset 0     1   marker length, 10
//   offset 1    10   "QORDA PRIN"
//   offset 11    1   0
//   offset 12  683   printer 1, then printers 2, 3 and 4 (683 bytes each)
#ifndef QORDA_PRINT_OUTPUT_PRINTER_TABLE_H_
#define QORDA_PRINT_OUTPUT_PRINTER_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "print/output/printer_def.h"

namespace qorda {

constexpr size_t kPrinterCount = 4;
constexpr size_t kTableMarkerFieldSize = 1 + 10 + 1;
constexpr size_t kTableMarkerLength = 10;
// The records begin this many bytes behind the marker's first character.
constexpr size_t kRecordsBehindMarker = 11;
constexpr size_t kPrinterTableSize = kTableMarkerFieldSize + kPrinterCount * kPrinterDefSize;
static_assert(kPrinterTableSize == 2744);

// The ten marker characters, spelt out byte by byte so that the executable
// holds them in one place only: the table itself.
constexpr std::array<char, kTableMarkerLength> tableMarkerChars() {
  return {'Q', 'O', 'R', 'D', 'A', ' ', 'P', 'R', 'I', 'N'};
}

// The built-in definitions of printers 1 to 4.
std::array<PrinterDef, kPrinterCount> builtInPrinters();

// Printer p (1 to 4) as the executable holds it now: read from the table in
// the program's data, which the compiler cannot fold, so a patched file
// prints with its new definitions.
PrinterDef printerDef(int p);

// The definition as the program prints with it: VSIZE held to 1 to 96.  The
// compiler accepts no other; a table patched by other means could hold 0
// (the passes would never advance) or more rows than a band has.  Such a
// printer prints as the nearest definition the compiler would accept.
PrinterDef heldToBand(PrinterDef def);

// Printer p as the program uses it: printerDef(p) held to the band.  The
// driver decodes it once at start-up; every output reads that one.
PrinterDef printerInForce(int p);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PRINTER_TABLE_H_
