/*
 * Runs the key buffer over scripted key bytes: dropping, handing out in order, the end of the
 * input and the latched stop.
 */
#include "common/keys.h"

#include <gtest/gtest.h>

#include "testing/fakes.h"

namespace qorda {
namespace {

TEST(Keys, SecondPollDropsTheKeyOfTheFirst) {
  testing::ScriptedKeys source("a");
  Keyboard keyboard(source);
  EXPECT_TRUE(keyPressed(keyboard));
  // The script held one key; this poll finds none, but has already emptied the buffer.
  EXPECT_FALSE(keyPressed(keyboard));
  EXPECT_EQ(kKeyEmpty, keyboard.keyBuffer);
}

TEST(Keys, ReadKeyHandsOutTheBufferedKeyThenWaits) {
  testing::ScriptedKeys source("xy");
  Keyboard keyboard(source);
  ASSERT_TRUE(keyPressed(keyboard));
  EXPECT_EQ('x', readKey(keyboard));
  // Taking "x" emptied the buffer, so "y" comes from wait().
  EXPECT_EQ('y', readKey(keyboard));
  EXPECT_EQ(kKeyEmpty, readKey(keyboard));  // the input has ended
}

TEST(Keys, EscLatchesTheStopAndOtherKeysAreThrownAway) {
  testing::ScriptedKeys source("q\x1b");
  Keyboard keyboard(source);
  EXPECT_FALSE(stopRequested(keyboard));
  EXPECT_TRUE(stopRequested(keyboard));
  EXPECT_TRUE(stopRequested(keyboard));  // stays set with no key at all
}

}  // namespace
}  // namespace qorda
