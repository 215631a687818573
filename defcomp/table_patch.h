// Writing compiled printer records into the print program's executable
// file: the printer table is found by its marker characters, and the four
// 683-byte records replace the ones behind it.  Nothing else in the file
// changes.
#ifndef QORDA_DEFCOMP_TABLE_PATCH_H_
#define QORDA_DEFCOMP_TABLE_PATCH_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "common/text_output.h"
#include "defcomp/definition_parser.h"

namespace qorda {

// One line per printer, "Printer No.1 = name"; a printer that no NAME line
// selected ends its line with " not define", the listing stops there and
// the result is false.
bool listPrinters(const PrinterDefinitions& defs, TextOutput& console);

// Position of the first marker character of the first marker in `image`,
// or npos.
size_t findMarker(std::string_view image);

// Writes the four records kRecordsBehindMarker bytes behind `marker`.  A
// table cut short by the end of the image keeps only what fits: the image
// never grows.
void patchImage(std::string& image, size_t marker, const PrinterDefinitions& defs);

// Reads the executable whole, patches its table and replaces the file, with
// the console lines of each outcome.  True when the file was updated.
bool patchExecutable(const std::string& path, const PrinterDefinitions& defs, TextOutput& console);

std::string markerNotFoundMessage();
std::string updatedMessage(std::string_view path);

}  // namespace qorda

#endif  // QORDA_DEFCOMP_TABLE_PATCH_H_
