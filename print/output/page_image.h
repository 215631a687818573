// The page image: each input file's page, as its bands are drawn, also as
// a numbered PNG (IMAGE=name.png gives name000.png, name001.png, ...), one
// pixel per dot, black dots on white, 1 bit per pixel, `maxDot` pixels wide.
// It holds the rows the printer stream sends: band by band from row 0, a
// printer's bands up to the encoder's stop at maxUnitRow + 4, every row of
// every band for the screen.  Rows go to the file as each band comes, so a
// long page takes no more memory than a short one.
#ifndef QORDA_PRINT_OUTPUT_PAGE_IMAGE_H_
#define QORDA_PRINT_OUTPUT_PAGE_IMAGE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "common/text_output.h"
#include "print/output/png_file.h"
#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"

namespace qorda {

// One page image at a time; owned by the print job.
class PageImage {
 public:
  // For the page of bands 0 to `lastBand` of the current file, when IMAGE
  // is set: creates the image `path` (the driver's numbered name; empty when
  // none was free) and writes its header.  A page without rows gets no
  // image; endPage says so.
  void beginPage(const RunSettings& settings, const BandState& run, const std::string& path,
                 int lastBand);

  // The rows of run.currentBand that belong to the image, taken from the
  // band before anything consumes it.
  void addBand(const BandBuffer& band, const BandState& run);

  // Closes the image as a valid PNG (rows never drawn, after a stop, stay
  // white), or writes the line about a page that had no rows.
  void endPage(TextOutput& console, const std::string& fileName);

  // The image being written; empty between pages.
  std::string currentPath() const { return file_ ? file_->path() : std::string(); }

  // The message for a page without rows.
  static std::string noRowsLine(const std::string& fileName);

 private:
  std::unique_ptr<PngFile> file_;
  bool noRows_ = false;
  int bandHeight_ = 0;
  int vSize_ = 0;
  uint32_t width_ = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PAGE_IMAGE_H_
