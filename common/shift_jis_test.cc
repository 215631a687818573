/*
 * Checks both byte classes at the ends of their ranges and just outside them.
 */
#include "common/shift_jis.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(ShiftJis, LeadAndTrailBytesAtTheEdgesOfTheirRanges) {
  struct Case {
    unsigned char byte;
    bool lead;
    bool trail;
  };
  // 81h is both a lead and a trail byte, 5Ch ("\") a trail byte only.
  const Case cases[] = {
      {0x3F, false, false}, {0x40, false, true},  {0x5C, false, true},  {0x7E, false, true},
      {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},
      {0xA0, false, true},  {0xB1, false, true},  {0xDF, false, true},  {0xE0, true, true},
      {0xFC, true, true},   {0xFD, false, false}, {0xFF, false, false},
  };
  for (const Case& c : cases) {
    // int{} makes the stream print a number instead of a raw character.
    EXPECT_EQ(c.lead, isSjisLead(c.byte)) << std::hex << int{c.byte};
    EXPECT_EQ(c.trail, isSjisTrail(c.byte)) << std::hex << int{c.byte};
  }
}

}  // namespace
}  // namespace qorda
