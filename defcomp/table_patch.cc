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
    if (at >= image.size()) return;
    PrinterDefRecord record = encodePrinterDef(def);
    size_t length = std::min(kPrinterDefSize, image.size() - at);
    std::memcpy(image.data() + at, &record, length);
    at += kPrinterDefSize;
  }
}

bool patchExecutable(const std::string& path, const PrinterDefinitions& defs, TextOutput& console) {
  std::string image;
  if (int error = readWholeFile(path, image); error != 0) {
    console.write(fatalMessage("read " + path, error) + "\n");
    return false;
  }
  size_t marker = findMarker(image);
  if (marker == std::string::npos) {
    console.write(markerNotFoundMessage() + "\n");
    return false;
  }
  patchImage(image, marker, defs);
  if (!replaceFile(path, image, console)) return false;
  console.write(updatedMessage(path) + "\n");
  return true;
}

std::string markerNotFoundMessage() { return "Key code not found."; }

std::string updatedMessage(std::string_view path) {
  return std::string(path) + " update at new printer-code";
}

}  // namespace qorda
