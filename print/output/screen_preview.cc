/*
 * Draws bands into an in-memory picture and mirrors it in a window when there is one. showBand
 * updates the planes first and the window second, so the picture and the screenshot do not depend
 * on the window. A null window_ means running without one, whether connecting or opening failed or
 * the user closed it. start belongs before the first band, since it creates the window, and
 * endOfProgram after the last, since it clears the planes.
 */
#include "print/output/screen_preview.h"

#include <array>
#include <cstring>

#include "platform/sleep.h"
#include "print/output/band_encoder.h"
#include "print/output/png_file.h"

namespace qorda {

void ClearGraphics(GraphicsPlanes& planes) {
  for (auto& plane : planes.planes) plane.fill(0);
}

void ShowBand(GraphicsPlanes& planes, const BandBuffer& band, const BandState& run,
              const RunSettings& settings) {
  int slot = run.currentBand % kSlotCount;
  if (run.currentBand == 0) {
    planes.displayOn = true;
    ClearGraphics(planes);
  }
  static constexpr size_t kColourPlanes[] = {kPlaneBlue, kPlaneRed, kPlaneGreen};
  if (run.currentBand / kSlotCount > 0) {
    for (size_t p : kColourPlanes) {
      uint8_t* bytes = planes.plane(p).data();
      std::memmove(bytes, bytes + kScrollFrom, kScrollLength);
      std::memset(bytes + kScrollClearFrom, 0, kScrollClearLength);
    }
    slot = kSlotCount - 1;
  }
  // Tested after the scroll, so a blank band still moves the picture up and leaves its slot empty.
  if (LastUsedGroup(band, 0, static_cast<int>(kBandRows) - 1) == 0) return;

  for (size_t r = 0; r < kBandRows; ++r) {
    for (size_t g = 0; g < kPlaneLineBytes; ++g) {
      int source = settings.startColumn + static_cast<int>(g);
      // With startColumn 600, g 0 to 40 show groups 600 to 640 and the rest of the line is not
      // written.
      if (source > kLastShownGroup || source < 0) continue;
      uint8_t b = band.at(static_cast<size_t>(source), r);
      size_t offset = (static_cast<size_t>(kSlotLines * slot) + r) * kPlaneLineBytes + g;
      // Bit 0 is blue, 1 red and 2 green: colorPlanes 5 writes the same dots to blue and green and
      // leaves red alone.
      for (size_t bit = 0; bit < 3; ++bit) {
        if (settings.colorPlanes & (1 << bit)) planes.plane(kColourPlanes[bit])[offset] = b;
      }
    }
  }
}

void writeScreenshot(const GraphicsPlanes& planes, const std::string& path) {
  PngFile png(path, PngKind::kRgb, kScreenWidth, kScreenHeight, 0);
  std::array<uint8_t, kScreenWidth * 3> line;
  for (int y = 0; y < kScreenHeight; ++y) {
    planes.rgbLine(y, line.data());
    png.writeRow(line.data());
  }
  png.finish(0);
}

ScreenPreview::ScreenPreview() = default;
ScreenPreview::~ScreenPreview() = default;

void ScreenPreview::start(TextOutput& console, const Environment& env) {
  console_ = &console;
  screenshotPath = env.screenshot;
  window_ = std::make_unique<ScreenWindow>(planes);
  std::string why;
  if (!window_->connect(env.display, why)) {
    window_.reset();
    console.write(why + "\n");
  }
}

void ScreenPreview::showBand(const BandBuffer& band, const BandState& run,
                             const RunSettings& settings, const std::string& fileName) {
  ShowBand(planes, band, run, settings);
  if (!window_) return;
  // shown_ keeps a window that has not been asked to show yet from being taken for a closed one.
  if (shown_ && !window_->isOpen()) {
    // The user closed the window: the run goes on without it.
    window_.reset();
    return;
  }
  if (run.currentBand == 0) {
    shown_ = true;
    if (!window_->show(fileName)) {
      window_.reset();
      if (console_) {
        console_->write("\rNo window could be opened: the screen preview runs without one.\n");
      }
      return;
    }
  } else {
    window_->repaint();
  }
  window_->handleEvents();
  // Keys typed into the window while the bands come are not kept for the
  // final wait, as the console's keys are taken by the stop check.
  window_->takeKeyOrClose();
}

void ScreenPreview::waitForKey(Keyboard& keyboard) {
  // Drops a key typed into the window before the wait began.
  if (window_ && window_->isOpen()) window_->takeKeyOrClose();
  for (;;) {
    if (keyPressed(keyboard)) return;
    if (window_ && window_->isOpen()) {
      window_->handleEvents();
      if (window_->takeKeyOrClose()) return;
    }
    // At the end of console input no key can come from there, so the wait ends even with a window
    // open.
    if (keyboard.source.atEnd()) return;
    sleepMilliseconds(10);
  }
}

void ScreenPreview::endOfProgram(Keyboard& keyboard, TextOutput& console) {
  bool stopped = stopRequested(keyboard);
  // Saved before the planes are cleared below, and for a stopped run too.
  if (!screenshotPath.empty()) writeScreenshot(planes, screenshotPath);
  if (!stopped) {
    console.write("\rPush any key.\n");
    waitForKey(keyboard);
  }
  ClearGraphics(planes);
  if (window_ && window_->isOpen()) window_->repaint();
  window_.reset();
}

}  // namespace qorda
