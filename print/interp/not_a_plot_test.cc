/*
 * Pins down which file heads count as known signatures and the exact text of the message line,
 * including the pipe hint for compressed files.
 */
#include "print/interp/not_a_plot.h"

#include <gtest/gtest.h>

#include <string>

namespace qorda {
namespace {

using namespace std::string_literals;

std::string kindOf(const std::string& head) { return std::string(notPlotKind(head)); }

TEST(NotAPlot, KnownSignaturesAreNamedAndPlotsAreNot) {
  // The s suffix carries the NUL bytes into the string; a plain literal would end at the first
  // one.
  EXPECT_EQ("a PNG image", kindOf("\x89PNG\r\n\x1a\n\0\0"s));
  EXPECT_EQ("a PDF document", kindOf("%PDF-1.7\n"));
  EXPECT_EQ("a PostScript document", kindOf("%!PS-Adobe-3.0 EPSF"));
  EXPECT_EQ("gzip-compressed", kindOf("\x1f\x8b\x08\0"s));
  EXPECT_EQ("a program", kindOf("\x7f"
                                "ELF\2\1"));
  // Plots, PCL around them, and heads too short for a signature.
  EXPECT_EQ("", kindOf("IN;SP1;PA0,0;"));
  // The literal is split because E is a hex digit and would be read as part of the escape.
  EXPECT_EQ("", kindOf("\x1b"
                       "E\x1b%0B"));
  EXPECT_EQ("", kindOf("\x1b%-12345X@PJL"));
  EXPECT_EQ("", kindOf("BZ0,0,1,1,2,2;"));
  EXPECT_EQ("", kindOf("%PD"));
  EXPECT_EQ("", kindOf(""));
}

TEST(NotAPlot, TheLineSaysWhatTheFileIsAndHowToPrintACompressedOne) {
  EXPECT_EQ("pic.png is a PNG image, not an HP-GL plot; skipped.\n",
            notPlotLine("pic.png", "a PNG image", true));
  EXPECT_EQ("pic.png is a PNG image, not an HP-GL plot.\n",
            notPlotLine("pic.png", "a PNG image", false));
  // The kind must equal the table's text exactly, since the hint is looked up by it.
  EXPECT_EQ(
      "d/a.hp.gz is gzip-compressed, not an HP-GL plot; skipped (zcat d/a.hp.gz | qorda - prints "
      "it).\n",
      notPlotLine("d/a.hp.gz", "gzip-compressed", true));
}

}  // namespace
}  // namespace qorda
