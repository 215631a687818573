// The progress line of a print run, rewritten in place: the unit-use line
// (file name, unit count, " unit use.") and, while bands are sent, the band
// number, the band count and the units still pending.
#ifndef QORDA_PRINT_OUTPUT_STATUS_LINE_H_
#define QORDA_PRINT_OUTPUT_STATUS_LINE_H_

#include <cstdint>
#include <string>

#include "common/text_output.h"
#include "print/output/printer_channel.h"

namespace qorda {

// CR, the name, blanks up to column 12 (at least one), the count in 5
// columns, " unit use.".
std::string unitUseLine(const std::string& fileName, int32_t unitCount);

// "  [", band in 3 columns, "/", count in 3 columns, "]", pending in 6.
std::string statusTail(int bandNumber, int bandCount, int32_t pendingUnits);

// Off-line warning of the status line, written over its tail.
constexpr char kPrinterOffLine[] = "Printer off line!\a";

// Writes the status line.  With `printer` (the program prints to the
// printer itself) the printer is checked first: while it is not ready the
// line shows "Printer off line!" with the bell, the wait polls it with no
// time-out, and the unit-use part is written again before the tail covers
// the warning.  `times` writes the line that many times over, each after
// its own check of the printer.
void showStatus(TextOutput& console, const std::string& fileName, int32_t unitCount, int bandNumber,
                int bandCount, int32_t pendingUnits, PrinterChannel* printer = nullptr,
                int times = 1);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_STATUS_LINE_H_
