/*
 * Checks renderThreadsFrom alone, with fixed core counts in place of the machine's.
 */
#include "platform/cpu_threads.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(RenderThreads, PlainNumbersElseTheCores) {
  EXPECT_EQ(12, renderThreadsFrom("", 12));
  EXPECT_EQ(1, renderThreadsFrom("1", 12));
  EXPECT_EQ(3, renderThreadsFrom("3", 12));
  EXPECT_EQ(64, renderThreadsFrom("65", 12));
  // Twenty digits would overflow an int; parsing stops at the second, where 99 exceeds 64.
  EXPECT_EQ(64, renderThreadsFrom("99999999999999999999", 12));
  EXPECT_EQ(12, renderThreadsFrom("0", 12));
  EXPECT_EQ(12, renderThreadsFrom("", 12));
  EXPECT_EQ(12, renderThreadsFrom("-2", 12));
  EXPECT_EQ(12, renderThreadsFrom("4x", 12));
  EXPECT_EQ(1, renderThreadsFrom("", 0));  // cores unknown
  EXPECT_EQ(64, renderThreadsFrom("", 200));
}

}  // namespace
}  // namespace qorda
