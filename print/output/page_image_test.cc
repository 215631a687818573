/*
 * Draws dots into a band buffer, sends it through a page image and reads the finished PNG back to
 * check size, resolution and pixels. The cases cover a printer whose last band is cut short, the
 * screen, a stopped page, a page without rows and no image name at all. Each test keeps the order
 * of the band loop: beginPage, the bands, then endPage, with the PNG read only after that.
 */
#include "print/output/page_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "print/output/printer_table.h"
#include "testing/png_read.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

// Holds the settings, printer and buffer that the image works from. The image keeps references to
// settings and printer, so a test can change settings after construction and the next beginPage
// sees it.
class PageImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.printerNo = 1;  // ESC/P24(15): 24 rows a pass
    settings.maxDot = 2448;
    settings.bandHeight = 96;
    settings.dotsPerInch = 180;
    settings.imageName = dir.file("page.png");
  }
  // Sends the buffer as it stands; clearing it between bands is left to the test.
  void sendBand(int k) {
    run.currentBand = static_cast<int16_t>(k);
    image.band(*band, run);
  }
  // The page of bands 0 to lastBand, imaged under the next free number of
  // `base` in the test's directory.
  std::string beginPage(const std::string& base, int lastBand, const std::string& file = "A.PLT") {
    settings.imageName = dir.file(base);
    return image.beginPage(Page{file, lastBand, run.maxUnitRow});
  }

  ::qorda::testing::TempDir dir;
  std::unique_ptr<BandBuffer> band = std::make_unique<BandBuffer>();
  RunSettings settings;
  BandState run;
  PrinterDef printer = builtInPrinters()[0];
  PageImage image{settings, printer};
};

TEST_F(PageImageTest, RowsAreTheBandsDotsBlackOnWhite) {
  run.maxUnitRow = 130;  // stop at 134: band 1 sends its passes at 96 and 120
  std::string path = dir.file("page000.png");
  EXPECT_EQ("", beginPage("page.png", 1));
  EXPECT_EQ(path, image.currentPath());

  band->at(0, 0) = 0x80;     // row 0, column 0
  // Group 305 starts at column 305 x 8 = 2440, and bit 0 is the last of its eight dots: 2447.
  band->at(305, 23) = 0x01;  // row 23, column 2447, the last
  sendBand(0);
  // Without this the dots of band 0 would appear again in band 1.
  band->bytes.fill(0);
  band->at(1, 47) = 0x40;  // row 96 + 47 = 143, column 9
  band->at(2, 48) = 0xFF;  // row 144: beyond the stop, not in the image
  sendBand(1);
  EXPECT_EQ("", image.endPage(true));
  EXPECT_EQ("", image.currentPath());

  auto pic = ::qorda::testing::readPng(path);
  ASSERT_TRUE(pic.ok) << pic.error;
  EXPECT_EQ(2448u, pic.width);
  // Band 1 adds two passes of 24 rows, so the image ends with row 143.
  EXPECT_EQ(96u + 48u, pic.height);
  EXPECT_EQ(1, pic.bitDepth);
  EXPECT_EQ(0, pic.colourType);  // grey
  ASSERT_TRUE(pic.hasPhys);
  EXPECT_EQ(1, pic.physUnit);
  // PNG keeps the resolution in pixels per metre: 180 / 0.0254 is 7086.6, rounded to 7087.
  EXPECT_EQ(static_cast<uint32_t>(std::lround(180 / 0.0254)), pic.physX);
  EXPECT_EQ(pic.physX, pic.physY);

  EXPECT_TRUE(pic.black(0, 0));
  EXPECT_FALSE(pic.black(1, 0));
  EXPECT_TRUE(pic.black(2447, 23));
  EXPECT_TRUE(pic.black(9, 143));
  int blackDots = 0;
  for (uint32_t y = 0; y < pic.height; ++y) {
    for (uint32_t x = 0; x < pic.width; ++x) blackDots += pic.black(x, y);
  }
  // The eight dots set in row 144 would raise this to 11 if that row were written.
  EXPECT_EQ(3, blackDots);
}

TEST_F(PageImageTest, TheScreenTakesEveryRowAtFullWidth) {
  settings.printerNo = 0;
  settings.maxDot = 5120;
  settings.dotsPerInch = 77.4;
  run.maxUnitRow = 0;  // no stop for the screen
  std::string path = dir.file("crt000.png");
  beginPage("crt.png", 1);
  band->at(639, 95) = 0x01;  // column 5119
  sendBand(0);
  // The buffer was not cleared, so the same dot lands in row 95 and again in row 96 + 95 = 191.
  sendBand(1);
  image.endPage(true);
  auto pic = ::qorda::testing::readPng(path);
  ASSERT_TRUE(pic.ok) << pic.error;
  EXPECT_EQ(5120u, pic.width);
  EXPECT_EQ(192u, pic.height);
  EXPECT_EQ(static_cast<uint32_t>(std::lround(77.4 / 0.0254)), pic.physX);
  EXPECT_TRUE(pic.black(5119, 95));
  EXPECT_TRUE(pic.black(5119, 191));
}

TEST_F(PageImageTest, AStoppedPageIsClosedValidWithTheRowsSoFar) {
  // Beyond the 4 x 96 = 384 rows of the page, so the last row cuts no band short.
  run.maxUnitRow = 1000;
  std::string path = dir.file("stop000.png");
  beginPage("stop.png", 3);
  band->at(10, 5) = 0xFF;
  sendBand(0);
  EXPECT_EQ("", image.endPage(false));  // stopped before band 1 was sent
  auto pic = ::qorda::testing::readPng(path);
  ASSERT_TRUE(pic.ok) << pic.error;
  // The height went into the header before any band was drawn, so endPage has to supply the 288
  // rows of bands 1 to 3.
  EXPECT_EQ(4u * 96, pic.height);
  EXPECT_TRUE(pic.black(80, 5));
  EXPECT_TRUE(pic.black(87, 5));
  // Row 101 is row 5 of band 1, where the dots would show had the buffer been sent again.
  EXPECT_FALSE(pic.black(80, 101));  // band 1 was never sent: white
}

TEST_F(PageImageTest, APageWithoutRowsWritesNoImageAndSaysSo) {
  EXPECT_EQ("", beginPage("none.png", -1, "EMPTY.PLT"));
  // No file is open, so the band is dropped.
  sendBand(0);
  EXPECT_EQ("No page image of EMPTY.PLT: the page has no rows.\n", image.endPage(true));
  EXPECT_FALSE(dir.exists("none000.png"));
  // Said once, for that page only.
  EXPECT_EQ("", image.endPage(true));
}

TEST_F(PageImageTest, WithoutImageNothingIsWritten) {
  settings.imageName.clear();
  // The page has no rows either, but the empty image name is checked first, so endPage has no line
  // to return.
  EXPECT_EQ("", image.beginPage(Page{"A.PLT", -1, 0}));
  sendBand(0);
  EXPECT_EQ("", image.endPage(true));
  EXPECT_EQ("", image.currentPath());
}

}  // namespace
}  // namespace qorda
