#include "print/output/page_image.h"

#include <vector>

#include "print/output/printer_table.h"
#include "print/run/bands.h"

namespace qorda {

std::string PageImage::noRowsLine(const std::string& fileName) {
  return "No page image of " + fileName + ": the page has no rows.\n";
}

void PageImage::beginPage(const RunSettings& settings, const BandState& run,
                          const std::string& path, int lastBand) {
  file_.reset();
  noRows_ = false;
  if (settings.imageName.empty()) return;
  bandHeight_ = settings.bandHeight;
  vSize_ = settings.printerNo > 0 ? printerDef(settings.printerNo).vSize : 0;
  width_ = settings.maxDot;
  int64_t height = rowsSentOfPage(lastBand, bandHeight_, vSize_, run.maxUnitRow);
  // A PNG cannot be empty.
  if (height <= 0 || width_ == 0) {
    noRows_ = true;
    return;
  }
  if (path.empty()) return;
  file_ = std::make_unique<PngFile>(path, PngKind::kBilevel, width_, static_cast<uint32_t>(height),
                                    settings.dotsPerInch);
}

void PageImage::addBand(const BandBuffer& band, const BandState& run) {
  if (!file_) return;
  int rows = rowsSentOfBand(run.currentBand, bandHeight_, vSize_, run.maxUnitRow);
  size_t rowBytes = (width_ + 7) / 8;
  std::vector<uint8_t> line(rowBytes);
  for (int r = 0; r < rows; ++r) {
    for (size_t g = 0; g < rowBytes; ++g) {
      // A dot is black, that is 0 in the image.
      uint8_t dots = g < kBandGroups ? band.at(g, static_cast<size_t>(r)) : 0;
      line[g] = static_cast<uint8_t>(~dots);
    }
    file_->writeRow(line.data());
  }
}

void PageImage::endPage(TextOutput& console, const std::string& fileName) {
  if (file_) {
    file_->finish(0xFF);
    file_.reset();
  }
  if (noRows_) {
    console.write(noRowsLine(fileName));
    noRows_ = false;
  }
}

}  // namespace qorda
