// The screen preview of printer 0: each band of 96 rows is copied, one dot
// per pixel, into one of the four 96-line slots of the 640 x 400 graphics
// screen; from the fifth band on the picture scrolls up one slot per band.
// START chooses the first of the 80 column groups shown, COLOR the planes
// written.  The planes are shown in a window when there is a display, and
// can be saved as a PNG at the end (QORDA_SCREENSHOT=file).
#ifndef QORDA_PRINT_OUTPUT_SCREEN_PREVIEW_H_
#define QORDA_PRINT_OUTPUT_SCREEN_PREVIEW_H_

#include <memory>
#include <string>

#include "common/keys.h"
#include "common/text_output.h"
#include "platform/environment.h"
#include "platform/screen_window.h"
#include "print/output/band_sink.h"
#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"

namespace qorda {

// Band rows 0 to 95 land in screen lines 96s to 96s + 95 of slot s.
constexpr int kSlotLines = 96;
constexpr int kSlotCount = 4;
// The scroll moves lines 96 to 399 up by one slot, then clears bytes 24240
// to 31919 (lines 303 to 398) of each colour plane.
constexpr size_t kScrollFrom = kSlotLines * kPlaneLineBytes;         // 7680
constexpr size_t kScrollLength = kPlaneSize - kScrollFrom;           // 24320
constexpr size_t kScrollClearFrom = 303 * kPlaneLineBytes;           // 24240
constexpr size_t kScrollClearLength = kSlotLines * kPlaneLineBytes;  // 7680
// Source groups above this one are never shown (the band buffer ends there).
constexpr int kLastShownGroup = 640;

// All four planes to 0.
void ClearGraphics(GraphicsPlanes& planes);

// Copies run.currentBand of `band` into its slot: at band 0 the display is
// set up and cleared; from band 4 on the colour planes scroll first and the
// band goes to slot 3.  A band without dots writes nothing.
void ShowBand(GraphicsPlanes& planes, const BandBuffer& band, const BandState& run,
              const RunSettings& settings);

// Writes the planes as a 640 x 400 RGB PNG.
void writeScreenshot(const GraphicsPlanes& planes, const std::string& path);

// The preview of one print run: the planes, the window on them, and the
// end of the program with the screen.  Owned by the print job.
class ScreenPreview {
 public:
  ScreenPreview();
  ~ScreenPreview();
  ScreenPreview(const ScreenPreview&) = delete;
  ScreenPreview& operator=(const ScreenPreview&) = delete;

  // At start-up with printer 0: takes QORDA_SCREENSHOT, connects to the
  // display of DISPLAY, and says once on the console when there is no
  // window.
  void start(TextOutput& console, const Environment& env);

  // ShowBand, then the window shows the planes (created at the first band
  // of the first file, titled with the file's name).
  void showBand(const BandBuffer& band, const BandState& run, const RunSettings& settings,
                const std::string& fileName);

  // The end of the program with the screen: the screenshot, then, unless
  // the run was stopped, "Push any key." and the wait for a key from the
  // console or the window (or the window's closing); then the planes are
  // cleared.
  void endOfProgram(Keyboard& keyboard, TextOutput& console);

  GraphicsPlanes planes;
  std::string screenshotPath;  // empty: no screenshot

 private:
  void waitForKey(Keyboard& keyboard);

  std::unique_ptr<ScreenWindow> window_;
  TextOutput* console_ = nullptr;
  bool shown_ = false;  // the window has been asked to show a band
};

// The preview as an output of the band loop: each band to its slot, the
// window titled with the file's name.  The preview and the settings are the
// driver's and outlive the sink.
class ScreenSink : public BandSink {
 public:
  ScreenSink(ScreenPreview& preview, const RunSettings& settings)
      : preview_(preview), settings_(settings) {}

  std::string beginPage(const Page& page) override {
    fileName_ = page.fileName;
    return "";
  }
  void band(const BandBuffer& band, const BandState& bands) override {
    preview_.showBand(band, bands, settings_, fileName_);
  }
  std::string endPage(bool) override { return ""; }

 private:
  ScreenPreview& preview_;
  const RunSettings& settings_;
  std::string fileName_;
};

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_SCREEN_PREVIEW_H_
