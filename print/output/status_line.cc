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
                int bandCount, int32_t pendingUnits, PrinterChannel* printer) {
  std::string head = unitUseLine(fileName, unitCount);
  std::string tail = statusTail(bandNumber, bandCount, pendingUnits);
  if (printer) {
    printer->statusHead = head;
    printer->statusTail = tail;
  }
  // The line goes out in one write, as the band loop writes it four times
  // a band.
  if (printer && !printer->PrinterReady()) {
    console.write(head + kPrinterOffLine);
    console.flush();
    while (!printer->PrinterReady()) {
    }
  }
  console.write(head + tail);
  console.flush();
}

}  // namespace qorda
