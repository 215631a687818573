// The page image: each input file's page, as its bands are drawn, also as
// a numbered PNG (IMAGE=name.png gives name000.png, name001.png, ...), one
// pixel per dot, black dots on white, 1 bit per pixel, `maxDot` pixels wide.
// It holds the rows the printer stream sends (rowsSentOfBand with the pins
// of the printer in force; every row of every band for the screen), so the
// image and the stream agree for every printer table.  Rows go to the file
// as each band comes, so a long page takes no more memory than a short one.
#ifndef QORDA_PRINT_OUTPUT_PAGE_IMAGE_H_
#define QORDA_PRINT_OUTPUT_PAGE_IMAGE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "print/output/band_sink.h"
#include "print/output/png_file.h"
#include "print/output/printer_def.h"
#include "print/run/run_settings.h"

namespace qorda {

// One page image at a time; owned by the print job.
class PageImage : public BandSink {
 public:
  // The settings and the printer in force are the driver's and outlive the
  // image.
  PageImage(const RunSettings& settings, const PrinterDef& printer)
      : settings_(settings), printer_(printer) {}

  // When IMAGE is set: creates the page's image under the next free
  // numbered name and writes its header.  A page without rows gets no image
  // (endPage says so); when every number is taken, the line that says so is
  // returned and the page gets none.
  std::string beginPage(const Page& page) override;

  // The rows of bands.currentBand that belong to the image.
  void band(const BandBuffer& band, const BandState& bands) override;

  // Closes the image as a valid PNG (rows never drawn, after a stop, stay
  // white), or returns the line about a page that had no rows.
  std::string endPage(bool completed) override;

  // The image being written; empty between pages.
  std::string currentPath() const { return file_ ? file_->path() : std::string(); }

  // The message for a page without rows.
  static std::string noRowsLine(const std::string& fileName);

 private:
  const RunSettings& settings_;
  const PrinterDef& printer_;
  int16_t counter_ = 0;  // number in image names; never reset
  std::unique_ptr<PngFile> file_;
  std::string noRowsOf_;  // the file whose page had no rows; empty when it had
  int pins_ = 0;
  uint16_t maxUnitRow_ = 0;
  uint32_t width_ = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PAGE_IMAGE_H_
