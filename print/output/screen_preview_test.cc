/*
 * Tests drawing printed bands into a 640 by 400 dot, four-plane screen image, and the preview
 * object built on that drawing. The band tests fill a buffer, set a band number, call ShowBand and
 * read plane bytes back; band 0 clears the planes, bands 0 to 3 take slots of 96 lines, and later
 * bands scroll the image first. The preview tests run start, then showBand or direct plane writes,
 * then endOfProgram, and check the console text, the planes left behind and the PNG screenshot. No
 * window is needed, since the environment names no display.
 */
#include "print/output/screen_preview.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "testing/fakes.h"
#include "testing/png_read.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

// The members persist between calls within one test, so a second show draws over what the first
// left in the planes. Tests rely on this to see scrolling, and overwrite the planes with a marker
// byte to see which bytes a call touches.
class ShowBandTest : public ::testing::Test {
 protected:
  // Every byte of the band's first 81 groups is `value`.
  void fill(uint8_t value) {
    band->bytes.fill(0);
    for (size_t g = 0; g < 81; ++g) {
      for (size_t r = 0; r < kBandRows; ++r) band->at(g, r) = value;
    }
  }
  void show(int bandIndex) {
    run.currentBand = static_cast<int16_t>(bandIndex);
    ShowBand(planes, *band, run, settings);
  }
  uint8_t byteAt(size_t plane, int line, int g) const {
    return planes.plane(
        plane)[static_cast<size_t>(line) * kPlaneLineBytes + static_cast<size_t>(g)];
  }
  // Every byte of the line, in all three colour planes, is `value`.
  bool lineIs(int line, uint8_t value) const {
    for (size_t p : {kPlaneBlue, kPlaneRed, kPlaneGreen}) {
      for (int g = 0; g < 80; ++g) {
        if (byteAt(p, line, g) != value) return false;
      }
    }
    return true;
  }

  std::unique_ptr<BandBuffer> band = std::make_unique<BandBuffer>();
  GraphicsPlanes planes;
  BandState run;
  RunSettings settings;
};

TEST_F(ShowBandTest, FourBandsFillTheSlotsAndTheFifthScrollsIntoTheLast) {
  for (int k = 0; k < 4; ++k) {
    fill(static_cast<uint8_t>(0x10 + k));
    show(k);
  }
  for (int line = 0; line < 384; ++line) {
    ASSERT_TRUE(lineIs(line, static_cast<uint8_t>(0x10 + line / 96))) << "line " << line;
  }
  // Four bands of 96 rows cover 384 lines, so the last 16 stay blank.
  for (int line = 384; line < 400; ++line) EXPECT_TRUE(lineIs(line, 0)) << "line " << line;

  fill(0x14);
  show(4);
  for (int line = 0; line < 384; ++line) {
    ASSERT_TRUE(lineIs(line, static_cast<uint8_t>(0x11 + line / 96))) << "line " << line;
  }
  fill(0x15);
  show(5);
  EXPECT_TRUE(lineIs(0, 0x12));
  EXPECT_TRUE(lineIs(288, 0x15));
  EXPECT_TRUE(lineIs(383, 0x15));
}

TEST_F(ShowBandTest, ScrollClearsExactlyItsRangeAndABlankBandWritesNothing) {
  fill(0x01);
  show(0);
  for (auto& plane : planes.planes) plane.fill(0xEE);
  band->bytes.fill(0);
  // Bands 1 to 3 are never shown here, so the scroll follows from the band number and not from how
  // many bands were drawn.
  show(4);
  for (size_t p : {kPlaneBlue, kPlaneRed, kPlaneGreen}) {
    const auto& bytes = planes.plane(p);
    for (size_t n = 0; n < kPlaneSize; ++n) {
      uint8_t want = (n >= 24240 && n <= 31919) ? 0 : 0xEE;
      ASSERT_EQ(want, bytes[n]) << "plane " << p << " byte " << n;
    }
  }
  // The fourth plane is only ever cleared, never scrolled.
  for (uint8_t b : planes.plane(kPlaneFourth)) ASSERT_EQ(0xEE, b);
}

TEST_F(ShowBandTest, BandZeroClearsEveryPlaneEvenWhenBlank) {
  for (auto& plane : planes.planes) plane.fill(0x5A);
  band->bytes.fill(0);
  show(0);
  EXPECT_TRUE(planes.displayOn);
  for (const auto& plane : planes.planes) {
    for (uint8_t b : plane) ASSERT_EQ(0, b);
  }
}

TEST_F(ShowBandTest, ColorChoosesThePlanesWritten) {
  // The colour number is a sum of plane bits: 1 blue, 2 red, 4 green. Each case is shown as band
  // 0, whose clearing removes what the case before it drew.
  struct Case {
    int16_t color;
    bool blue, red, green;
  };
  for (Case c :
       {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, false, true, false},
        Case{4, false, false, true}, Case{7, true, true, true}}) {
    settings.colorPlanes = c.color;
    fill(0xC3);
    show(0);
    EXPECT_EQ(c.blue ? 0xC3 : 0, byteAt(kPlaneBlue, 10, 7)) << "COLOR " << c.color;
    EXPECT_EQ(c.red ? 0xC3 : 0, byteAt(kPlaneRed, 10, 7)) << "COLOR " << c.color;
    EXPECT_EQ(c.green ? 0xC3 : 0, byteAt(kPlaneGreen, 10, 7)) << "COLOR " << c.color;
    EXPECT_EQ(0, byteAt(kPlaneFourth, 10, 7));
  }
}

TEST_F(ShowBandTest, StartColumnChoosesTheFirstGroupShown) {
  band->bytes.fill(0);
  band->at(80, 0) = 0x80;    // column 640, row 0
  band->at(159, 95) = 0x01;  // column 1279, row 95
  band->at(79, 0) = 0xFF;    // column 632: left of the window
  band->at(160, 0) = 0xFF;   // column 1280: right of it
  // The start column counts groups of 8 dots, so 80 begins at dot 640 and the window covers groups
  // 80 to 159.
  settings.startColumn = 80;
  show(0);
  EXPECT_EQ(0x80, byteAt(kPlaneRed, 0, 0));
  EXPECT_EQ(0x01, byteAt(kPlaneGreen, 95, 79));
  EXPECT_EQ(7, planes.colourBits(0, 0));
  EXPECT_EQ(0, planes.colourBits(1, 0));
  EXPECT_EQ(7, planes.colourBits(639, 95));
  // Counting the whole screen catches dots leaking in from groups 79 and 160, wherever they might
  // land.
  int lit = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) lit += planes.colourBits(x, y) != 0;
  }
  EXPECT_EQ(2, lit);
}

TEST_F(ShowBandTest, GroupsBeyondTheBufferLeaveTheScreenAsItWas) {
  settings.startColumn = 600;  // groups 600 to 679 asked for; 641 to 679 do not exist
  fill(0);
  band->at(600, 0) = 0x11;
  band->at(640, 0) = 0x22;  // the last group the buffer has is still shown
  show(0);
  for (auto& plane : planes.planes) plane.fill(0x77);
  show(1);
  EXPECT_EQ(0x11, byteAt(kPlaneBlue, 96, 0));
  // Group 640 appears at screen group 640 - 600 = 40, so groups 41 to 79 have no source.
  EXPECT_EQ(0x22, byteAt(kPlaneBlue, 96, 40));
  EXPECT_EQ(0x00, byteAt(kPlaneBlue, 96, 39));  // written: a source group, though blank
  for (int g = 41; g < 80; ++g) {
    EXPECT_EQ(0x77, byteAt(kPlaneBlue, 96, g)) << "group " << g;
    EXPECT_EQ(0x77, byteAt(kPlaneGreen, 191, g)) << "group " << g;
  }
}

TEST(GraphicsPlanesTest, PixelColourComesFromThePlanesBits) {
  GraphicsPlanes planes;
  planes.plane(kPlaneRed)[80 + 1] = 0x40;  // line 1, pixel 9
  planes.plane(kPlaneGreen)[80 + 1] = 0x40;
  planes.plane(kPlaneBlue)[0] = 0x01;    // line 0, pixel 7
  planes.plane(kPlaneFourth)[0] = 0xFF;  // never shown
  // Byte 1 of the line holds pixels 8 to 15 with the highest bit leftmost, so 0x40 is pixel 9; red
  // 2 plus green 4 gives 6.
  EXPECT_EQ(6, planes.colourBits(9, 1));
  EXPECT_EQ(1, planes.colourBits(7, 0));
  EXPECT_EQ(0, planes.colourBits(0, 0));
  uint8_t line[kScreenWidth * 3];
  planes.rgbLine(1, line);
  // Three bytes a pixel in the order red, green, blue put pixel 9 at bytes 27 to 29.
  EXPECT_EQ(255, line[27]);
  EXPECT_EQ(255, line[28]);
  EXPECT_EQ(0, line[29]);
}

class ScreenPreviewTest : public ::testing::Test {
 protected:
  Environment env;  // no display
  ::qorda::testing::RecordingOutput console;
  ::qorda::testing::TempDir dir;
};

TEST_F(ScreenPreviewTest, WithoutADisplayItSaysSoOnceAndGoesOn) {
  ScreenPreview preview;
  preview.start(console, env);
  EXPECT_EQ("DISPLAY is not set: the screen preview runs without a window.\n", console.text);
  auto band = std::make_unique<BandBuffer>();
  band->at(0, 0) = 0x80;
  BandState run;
  RunSettings settings;
  for (int k = 0; k < 3; ++k) {
    run.currentBand = static_cast<int16_t>(k);
    preview.showBand(*band, run, settings, "plot.plt");
  }
  EXPECT_EQ(7, preview.planes.colourBits(0, 192));
  EXPECT_EQ("DISPLAY is not set: the screen preview runs without a window.\n", console.text);
}

TEST_F(ScreenPreviewTest, EndWaitsForAKeyAfterTheScreenshotThenClears) {
  env.screenshot = dir.file("shot.png");
  ScreenPreview preview;
  preview.start(console, env);
  // Drops the missing-display message written by start, leaving only what endOfProgram writes.
  console.text.clear();
  preview.planes.plane(kPlaneRed)[0] = 0x80;        // pixel (0, 0) red
  preview.planes.plane(kPlaneBlue)[79] = 0x01;      // pixel (639, 0) blue
  preview.planes.plane(kPlaneGreen)[31999] = 0x01;  // pixel (639, 399) green

  ::qorda::testing::ScriptedKeys keys;
  keys.push('x', 3);
  // An empty script does not count as end of input here, so it is the key that ends the wait.
  keys.endsWhenEmpty = false;
  Keyboard keyboard(keys);
  preview.endOfProgram(keyboard, console);
  EXPECT_EQ("\rPush any key.\n", console.text);
  EXPECT_TRUE(keys.script.empty());
  // The planes are blank afterwards while the file still shows the three dots, so the screenshot
  // must be taken before the clearing.
  for (const auto& plane : preview.planes.planes) {
    for (uint8_t b : plane) ASSERT_EQ(0, b);
  }

  auto shot = ::qorda::testing::readPng(dir.file("shot.png"));
  ASSERT_TRUE(shot.ok) << shot.error;
  EXPECT_EQ(640u, shot.width);
  EXPECT_EQ(400u, shot.height);
  EXPECT_EQ(2, shot.colourType);  // RGB
  EXPECT_EQ(2, shot.colourBits(0, 0));
  EXPECT_EQ(1, shot.colourBits(639, 0));
  EXPECT_EQ(4, shot.colourBits(639, 399));
  EXPECT_EQ(0, shot.colourBits(1, 0));
}

TEST_F(ScreenPreviewTest, AfterAStopTheScreenshotIsTakenWithoutThePrompt) {
  env.screenshot = dir.file("stopped.png");
  ScreenPreview preview;
  preview.start(console, env);
  console.text.clear();
  preview.planes.plane(kPlaneGreen)[0] = 0xFF;
  ::qorda::testing::ScriptedKeys keys("z");
  Keyboard keyboard(keys);
  // With the stop flag set, endOfProgram writes no prompt but still saves the screenshot.
  keyboard.stopFlag = true;
  preview.endOfProgram(keyboard, console);
  EXPECT_EQ("", console.text);
  auto shot = ::qorda::testing::readPng(dir.file("stopped.png"));
  ASSERT_TRUE(shot.ok) << shot.error;
  EXPECT_EQ(4, shot.colourBits(7, 0));
}

// Input that has already ended must let endOfProgram return after the prompt, or a run without a
// keyboard would hang.
TEST_F(ScreenPreviewTest, EndOfInputEndsTheWait) {
  ScreenPreview preview;
  preview.start(console, env);
  console.text.clear();
  ::qorda::testing::ScriptedKeys keys;  // ended, nothing to read
  Keyboard keyboard(keys);
  preview.endOfProgram(keyboard, console);
  EXPECT_EQ("\rPush any key.\n", console.text);
}

}  // namespace
}  // namespace qorda
