/*
 * Writes a page's bands as rows of a bilevel PNG. beginPage fixes the pins, last row and width for
 * the page, and band() reuses them, so the height in the header and the rows of each band rest on
 * the same values. While file_ is empty band() does nothing, and endPage can only return the line
 * kept in noRowsOf_.
 */
#include "print/output/page_image.h"

#include <vector>

#include "platform/files.h"
#include "print/output/numbered_name.h"
#include "print/run/bands.h"

namespace qorda {

std::string PageImage::noRowsLine(const std::string& fileName) {
  return "No page image of " + fileName + ": the page has no rows.\n";
}

std::string PageImage::beginPage(const Page& page) {
  file_.reset();
  noRowsOf_.clear();
  if (settings_.imageName.empty()) return "";
  std::string note;
  std::string path;
  // A page without bands claims no name. counter_ stays on a claimed number, so the next page
  // finds it taken and moves on.
  if (page.lastBand >= 0 && !claimFreeNumberedName(settings_.imageName, counter_, path)) {
    note = noFreeNameLine(settings_.imageName, "image file");
    path.clear();
  }
  pins_ = settings_.printerNo > 0 ? printer_.vSize : 0;
  maxUnitRow_ = page.maxUnitRow;
  width_ = settings_.maxDot;
  int64_t height = rowsSentOfPage(page.lastBand, settings_.bandHeight, pins_, maxUnitRow_);
  // A PNG cannot be empty.
  if (height <= 0 || width_ == 0) {
    noRowsOf_ = page.fileName;
    // The name claimed for the page goes back: no image is made.
    if (!path.empty()) removeFile(path);
    return note;
  }
  if (path.empty()) return note;
  // The claim left an empty file under this name; PngFile truncates it and writes the header.
  file_ = std::make_unique<PngFile>(path, PngKind::kBilevel, width_, static_cast<uint32_t>(height),
                                    settings_.dotsPerInch);
  return note;
}

void PageImage::band(const BandBuffer& band, const BandState& bands) {
  if (!file_) return;
  int rows = rowsSentOfBand(bands.currentBand, settings_.bandHeight, pins_, maxUnitRow_);
  size_t rowBytes = (width_ + 7) / 8;
  std::vector<uint8_t> line(rowBytes);
  for (int r = 0; r < rows; ++r) {
    // Groups past the buffer's width count as undrawn and come out white.
    for (size_t g = 0; g < rowBytes; ++g) {
      // A dot is black, that is 0 in the image.
      uint8_t dots = g < kBandGroups ? band.at(g, static_cast<size_t>(r)) : 0;
      line[g] = static_cast<uint8_t>(~dots);
    }
    file_->writeRow(line.data());
  }
}

std::string PageImage::endPage(bool) {
  if (file_) {
    // Set bits are white, so rows missing after a stop are filled white whatever the argument
    // says.
    file_->finish(0xFF);
    file_.reset();
  }
  if (noRowsOf_.empty()) return "";
  std::string note = noRowsLine(noRowsOf_);
  noRowsOf_.clear();
  return note;
}

}  // namespace qorda
