/*
 * Puts compiled printer records into an executable's bytes in memory and then replaces the file
 * with the result. patchExecutable drives this: it reads the file, has findTable decide whether
 * exactly one table is there, checks the hard links, and only then calls patchImage and
 * replaceFile. Every check comes before the replacement, so a refused file has not been written
 * to. The message functions return their text without a line end, which patchExecutable adds.
 */
#include "defcomp/table_patch.h"

#include <algorithm>
#include <cstring>

#include "defcomp/file_replace.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "print/output/printer_table.h"

namespace qorda {

bool listPrinters(const PrinterDefinitions& defs, TextOutput& console) {
  for (size_t i = 0; i < kPrinterCount; ++i) {
    console.writeSystemText("Printer No." + std::to_string(i + 1) + " = " + defs.records[i].name);
    if (!defs.defined[i]) {
      console.write(" not define\n");
      return false;
    }
    console.write("\n");
  }
  return true;
}

size_t findMarker(std::string_view image) {
  auto marker = tableMarkerChars();
  return image.find(std::string_view(marker.data(), marker.size()));
}

void patchImage(std::string& image, size_t marker, const PrinterDefinitions& defs) {
  size_t at = marker + kRecordsBehindMarker;
  for (const PrinterDef& def : defs.records) {
    // Must come before the subtraction below: with `at` past the end, image.size() - at would wrap
    // round to a huge unsigned length.
    if (at >= image.size()) return;
    PrinterDefRecord record = encodePrinterDef(def);
    size_t length = std::min(kPrinterDefSize, image.size() - at);
    std::memcpy(image.data() + at, &record, length);
    at += kPrinterDefSize;
  }
}

TablePlace findTable(std::string_view image, size_t& marker) {
  constexpr size_t kTableBytes = kRecordsBehindMarker + kPrinterCount * kPrinterDefSize;
  marker = findMarker(image);
  if (marker == std::string::npos) return TablePlace::kNone;
  // A table is a marker with room for its four records before the end of
  // the file; marker characters too near the end for one are no table.
  size_t tables = 0;
  size_t first = std::string::npos;
  for (size_t at = marker; at != std::string::npos;) {
    // A marker counts as a table when 2743 bytes are left from its first character: 11 up to the
    // records and 4 * 683 for them. Exactly 2743 is enough, 2742 is not.
    if (image.size() - at >= kTableBytes && tables++ == 0) first = at;
    // The search resumes one character behind the start of this marker, and its result counts from
    // there: at = 101 and more = 2747 give 2849.
    size_t more = findMarker(image.substr(at + 1));
    at = more == std::string::npos ? more : at + 1 + more;
  }
  if (tables == 0) return TablePlace::kCutShort;
  marker = first;
  return tables == 1 ? TablePlace::kWhole : TablePlace::kTwice;
}

bool patchExecutable(const std::string& path, const PrinterDefinitions& defs, bool splitLinks,
                     TextOutput& console) {
  std::string image;
  if (int error = readWholeFile(path, image); error != 0) {
    console.write(fatalMessage("read " + path, error) + "\n");
    return false;
  }
  size_t marker = 0;
  switch (findTable(image, marker)) {
    case TablePlace::kWhole:
      break;
    case TablePlace::kNone:
      console.write(markerNotFoundMessage() + "\n");
      return false;
    case TablePlace::kCutShort:
      console.write(tableCutShortMessage(path) + "\n");
      return false;
    case TablePlace::kTwice:
      console.write(tableTwiceMessage(path) + "\n");
      return false;
  }
  // The new file takes this name only: every other link would keep the
  // old table.
  if (unsigned links = linkCount(path); links > 1 && !splitLinks) {
    console.write(hardLinksMessage(path, links) + "\n");
    return false;
  }
  // Reached for kWhole only, so all four records fit and patchImage cuts none of them short.
  patchImage(image, marker, defs);
  if (!replaceFile(path, image, console)) return false;
  console.write(updatedMessage(path) + "\n");
  return true;
}

std::string markerNotFoundMessage() { return "Key code not found."; }

std::string tableCutShortMessage(std::string_view path) {
  return std::string(path) + ": the printer table runs past the end of the file; nothing written";
}

std::string tableTwiceMessage(std::string_view path) {
  return std::string(path) + ": more than one printer table; nothing written";
}

std::string hardLinksMessage(std::string_view path, unsigned links) {
  return std::string(path) + " has " + std::to_string(links) +
         " hard links; qordac --split-links patches this name alone, nothing written";
}

std::string updatedMessage(std::string_view path) {
  return std::string(path) + " update at new printer-code";
}

}  // namespace qorda
