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

// How the table lies in an executable's image.
enum class TablePlace {
  kWhole,     // one table: a marker with its four records inside the image
  kNone,      // no marker
  kCutShort,  // markers, but the records behind each run past the end
  kTwice,     // two tables or more: which one the program reads is unknown
};
// Where the table is, and its marker's position in `marker` (the first
// table's, or the first marker's).
TablePlace findTable(std::string_view image, size_t& marker);

// Reads the executable whole, checks its table and replaces the file
// (through a symbolic link, the file it names), with the console lines of
// each outcome.  A file with several hard links is replaced under this
// name alone only when `splitLinks` is set, and refused otherwise.  True
// when the file was updated; nothing is written otherwise.
bool patchExecutable(const std::string& path, const PrinterDefinitions& defs, bool splitLinks,
                     TextOutput& console);

std::string markerNotFoundMessage();
std::string tableCutShortMessage(std::string_view path);
std::string tableTwiceMessage(std::string_view path);
std::string hardLinksMessage(std::string_view path, unsigned links);
std::string updatedMessage(std::string_view path);

}  // namespace qorda

#endif  // QORDA_DEFCOMP_TABLE_PATCH_H_
