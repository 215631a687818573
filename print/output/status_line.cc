#include "print/output/status_line.h"

#include "common/text.h"

namespace qorda {

std::string unitUseLine(const std::string& fileName, int32_t unitCount) {
  int blanks = 12 - static_cast<int>(fileName.size());
  if (blanks < 1) blanks = 1;
  return "\r" + fileName + std::string(static_cast<size_t>(blanks), ' ') +
         rightAligned(unitCount, 5) + " unit use.";
}

std::string statusTail(int bandNumber, int bandCount, int32_t pendingUnits) {
  return "  [" + rightAligned(bandNumber, 3) + "/" + rightAligned(bandCount, 3) + "]" +
         rightAligned(pendingUnits, 6);
}

void showStatus(TextOutput& console, const std::string& fileName, int32_t unitCount, int bandNumber,
                int bandCount, int32_t pendingUnits, PrinterChannel* printer, int times) {
  std::string head = unitUseLine(fileName, unitCount);
  std::string tail = statusTail(bandNumber, bandCount, pendingUnits);
  if (printer) {
    printer->statusHead = head;
    printer->statusTail = tail;
  }
  // The lines go out in one write while the printer is ready (the band
  // loop writes the line four times a band: one write, not four).
  std::string lines;
  for (int i = 0; i < times; ++i) {
    if (printer && !printer->PrinterReady()) {
      console.write(lines + head + kPrinterOffLine);
      console.flush();
      lines.clear();
      while (!printer->PrinterReady()) {
      }
    }
    lines += head;
    lines += tail;
  }
  console.write(lines);
  console.flush();
}

}  // namespace qorda
