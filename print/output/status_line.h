// The progress line of a print run, rewritten in place: the unit-use line
// (file name, unit count, " unit use.") and, while bands are sent, the band
// number, the band count and the units still pending.
#ifndef QORDA_PRINT_OUTPUT_STATUS_LINE_H_
#define QORDA_PRINT_OUTPUT_STATUS_LINE_H_

#include <cstdint>
#include <string>

#include "common/console.h"

namespace qorda {

// CR, the name, blanks up to column 12 (at least one), the count in 5
// columns, " unit use.".
std::string unitUseLine(const std::string& fileName, int32_t unitCount);

// "  [", band in 3 columns, "/", count in 3 columns, "]", pending in 6.
std::string statusTail(int bandNumber, int bandCount, int32_t pendingUnits);

// Writes the status line.
void showStatus(Console& console, const std::string& fileName, int32_t unitCount,
                int bandNumber, int bandCount, int32_t pendingUnits);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_STATUS_LINE_H_
