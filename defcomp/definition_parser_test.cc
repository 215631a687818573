#include "defcomp/definition_parser.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qorda {
namespace {

using Lines = std::vector<std::string>;
using Defined = std::array<bool, kPrinterCount>;

// Printers A, B, C and D, with A selected, then the lines of the case.
Lines inSectionA(const Lines& body) {
  Lines lines = {"PRINTER=A B C D", "NAME=A"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

PrinterDefinitions parseOk(const Lines& lines) {
  PrinterDefinitions defs;
  std::string message;
  EXPECT_TRUE(parseDefinitions(lines, defs, message)) << message;
  return defs;
}

std::string parseError(const Lines& lines) {
  PrinterDefinitions defs;
  std::string message;
  EXPECT_FALSE(parseDefinitions(lines, defs, message));
  return message;
}

TEST(DefinitionParser, CommandStringsGiveTheirBytes) {
  struct Case {
    Lines body;
    std::string PrinterDef::*field;
    std::string bytes;
  };
  const Case cases[] = {
      {{"SEND=\\e * \\39 \\n \\$80"}, &PrinterDef::send, "\x1B\x2A\x27\xFF\x80"},
      {{"SKIP=\\e U \\n \\$40 \\0 \\0 \\0"},
       &PrinterDef::skip,
       std::string("\x1B\x55\xFF\x40\0\0\0", 7)},
      // One token: only the character after the backslash counts.
      {{"LFEED=\\c\\l"}, &PrinterDef::lfeed, "\x0D"},
      {{"NORMAL=\\escape"}, &PrinterDef::normal, "\x1B"},
      // Every escape in both letter cases, numbers in both bases, a lone
      // backslash and plain text.
      {{"NORMAL=\\C \\E \\L \\S \\N \\\\ \\# \\27 \\$1b \\0 \\ \\-1 Ab"},
       &PrinterDef::normal,
       std::string("\x0D\x1B\x0A\x20\xFF\x5C\x23\x1B\x1B\0\0\xFF"
                   "Ab",
                   14)},
      {{"AFTER=\\c \\e \\l \\s \\n"}, &PrinterDef::after, "\x0D\x1B\x0A\x20\xFF"},
      // "\#" is no comment; a "#" after a space is.
      {{"BIT=\\#"}, &PrinterDef::bit, "#"},
      {{"FFEED=\\c\\# x # page eject"}, &PrinterDef::ffeed, "\x0Dx"},
      // Runs of spaces separate like one; leading spaces of the value go.
      {{"SEND=    \\e     *   "}, &PrinterDef::send, "\x1B*"},
      // A continuation line and a repeated keyword both add.
      {{"SEND=\\e", " *"}, &PrinterDef::send, "\x1B*"},
      {{"LFEED=\\c", "LFEED=\\l"}, &PrinterDef::lfeed, "\x0D\x0A"},
      {{"LFEED=\\c", "   "}, &PrinterDef::lfeed, "\x0D"},
      // A line without a keyword and without "=" continues too, read whole.
      {{"SEND=\\e", "FOO"},
       &PrinterDef::send,
       "\x1B"
       "FOO"},
      // \n takes NUMCODE as it is at that moment.
      {{"SEND=\\n", "NUMCODE=0", "SEND=\\n"}, &PrinterDef::send, std::string("\xFF\0", 2)},
      // The longer keyword wins; keywords in any case, values as written.
      {{"BITROW=\\s"}, &PrinterDef::bitRow, " "},
      {{"BITROW=\\s"}, &PrinterDef::bit, ""},
      {{"send=aB"}, &PrinterDef::send, "aB"},
      // A line without "=" starts its keyword with an empty value.
      {{"SEND", " \\e"}, &PrinterDef::send, "\x1B"},
      {{"SEND=" + std::string(80, 'x')}, &PrinterDef::send, std::string(80, 'x')},
  };
  for (const Case& c : cases) {
    PrinterDefinitions defs = parseOk(inSectionA(c.body));
    EXPECT_EQ(c.bytes, defs.records[0].*c.field) << c.body[0];
  }
}

TEST(DefinitionParser, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  PrinterDefinitions defs =
      parseOk({"\xEF\xBB\xBF"
               "PRINTER=A B C D",
               "NAME=D", "DPI=360"});
  EXPECT_EQ("A", defs.records[0].name);
  EXPECT_EQ(Defined({false, false, false, true}), defs.defined);
  EXPECT_EQ(360, defs.records[3].dpi);
}

TEST(DefinitionParser, NumbersAreStoredWithTheirRules) {
  PrinterDef def = parseOk(inSectionA({
                               "DPI=65716",         // taken as 16 bits: 180
                               "MAXDOT=$990 dots",  // hexadecimal, trailing text ignored
                               "MAXDATA=100",       // kept in groups of 8: 12
                               "adjustx=5000",
                               "ADJUSTY=15000",
                               "VSIZE=96",
                               "NUMCODE=$FE",
                           }))
                       .records[0];
  EXPECT_EQ(180, def.dpi);
  EXPECT_EQ(2448, def.maxDot);
  EXPECT_EQ(12, def.maxData);
  EXPECT_EQ(5000, def.adjustX);
  EXPECT_EQ(15000, def.adjustY);
  EXPECT_EQ(96, def.vSize);
  EXPECT_EQ(0xFE, def.numCode);
}

TEST(DefinitionParser, FlagKeywordsSetOnlyTheirBits) {
  struct Case {
    Lines body;
    uint8_t flags;
  };
  const Case cases[] = {
      {{"FIX=1", "DIRECTION=2"}, 0x0A},
      {{"DIRECTION=3", "DIRECTION=1"}, 0x01},
      {{"NONMOVE=1", "FILE=1", "FIX=1"}, 0x1C},
      {{"DIRECTION=3", "NONMOVE=1", "FIX=1", "FILE=1", "FIX=0", "NONMOVE=0"}, 0x13},
      // A line of spaces continues a number keyword with the value 0.
      {{"FILE=1", "  "}, 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.flags, parseOk(inSectionA(c.body)).records[0].flags) << c.body.back();
  }
}

TEST(DefinitionParser, ErrorsEndWithTheirMessages) {
  struct Case {
    Lines lines;
    std::string message;
  };
  const std::string name21(21, 'n');
  const Case cases[] = {
      {inSectionA({"VSIZE=0"}), "VSIZE=0 is out of renge"},
      {inSectionA({"VSIZE=97"}), "VSIZE=97 is out of renge"},
      // The line as written, up to its comment.
      {inSectionA({"vsize=97  # pins"}), "vsize=97   is out of renge"},
      {inSectionA({"DPI=x"}), "DPI=x is out of renge"},
      {inSectionA({"DPI=32768"}), "DPI=32768 is out of renge"},
      {inSectionA({"MAXDOT=5121"}), "MAXDOT=5121 is out of renge"},
      {inSectionA({"ADJUSTY=4999"}), "ADJUSTY=4999 is out of renge"},
      {inSectionA({"MAXDATA=7"}), "MAXDATA=7 is out of renge"},
      {inSectionA({"NUMCODE=256"}), "NUMCODE=256 is out of renge"},
      {inSectionA({"DIRECTION=4"}), "DIRECTION=4 is out of renge"},
      {inSectionA({"FIX=-1"}), "FIX=-1 is out of renge"},
      {inSectionA({"DPI=300", "   "}), "    is out of renge"},
      {inSectionA({"SEND=" + std::string(81, 'x')}), "too long parameter"},
      {inSectionA({"SEND=" + std::string(40, 'x'), " " + std::string(41, 'x')}),
       "too long parameter"},
      {{"PRINTER=A " + name21}, "printer name " + name21 + " is too long."},
      {{"PRINTER=A", "NAME=" + name21 + " A"}, "printer define name " + name21 + " is too long."},
      // A misspelt keyword is named with its line, never taken as more of
      // the keyword before it (SNED after BIT, DIP after DPI), wherever it
      // stands; a comment is no part of it.
      {inSectionA({"BIT=\\e @", "SNED=\\e K \\n \\$80"}),
       "line 4: SNED=\\e K \\n \\$80 names no keyword"},
      {inSectionA({"DPI=300", "DIP=360 # typo"}), "line 4: DIP=360  names no keyword"},
      {{"PRNTER=A B C D"}, "line 1: PRNTER=A B C D names no keyword"},
      {{"\xEF\xBB\xBF"
        "FOO=1"},
       "line 1: FOO=1 names no keyword"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, parseError(c.lines)) << c.lines.back();
  }
}

TEST(DefinitionParser, NamesAreTwentyBytesAtMost) {
  const std::string name20(20, 'n');
  PrinterDefinitions defs = parseOk({"PRINTER=" + name20, "NAME=" + name20, "DPI=300"});
  EXPECT_EQ(name20, defs.records[0].name);
  EXPECT_TRUE(defs.defined[0]);
  EXPECT_EQ(300, defs.records[0].dpi);
}

TEST(DefinitionParser, NameLinesSelectTheRecordInHand) {
  // Before any PRINTER line every name is empty: nothing is selected.
  PrinterDefinitions early = parseOk({"NAME=NM24(15)", "DPI=360", "PRINTER=NM24(15)"});
  EXPECT_EQ("NM24(15)", early.records[0].name);
  EXPECT_EQ(180, early.records[0].dpi);
  EXPECT_FALSE(early.defined[0]);

  // An empty NAME takes the highest record still without a name.
  PrinterDefinitions empty = parseOk({"PRINTER=A B C", "NAME=", "DPI=360"});
  EXPECT_EQ(Defined({false, false, false, true}), empty.defined);
  EXPECT_EQ(360, empty.records[3].dpi);

  // The first name that matches decides; the rest are not looked at, not
  // even for their length.
  PrinterDefinitions several =
      parseOk({"PRINTER=A B C D", "NAME=X C " + std::string(30, 'y'), "DPI=200"});
  EXPECT_EQ(Defined({false, false, true, false}), several.defined);
  EXPECT_EQ(200, several.records[2].dpi);

  // An unknown name (names are case-sensitive) drops the record in hand
  // until the next NAME; sections of one printer add up.
  PrinterDefinitions sections =
      parseOk({"PRINTER=A B C D", "NAME=A", "LFEED=\\c", "NAME=a", "DPI=300", "LFEED=\\e", "NAME=B",
               "DPI=200", "NAME=A", "LFEED=\\l"});
  EXPECT_EQ(180, sections.records[0].dpi);
  EXPECT_EQ("\x0D\x0A", sections.records[0].lfeed);
  EXPECT_EQ(200, sections.records[1].dpi);
  EXPECT_EQ(Defined({true, true, false, false}), sections.defined);

  // Of two records with one name the higher is found.
  EXPECT_EQ(Defined({false, true, false, false}), parseOk({"PRINTER=A A", "NAME=A"}).defined);
}

TEST(DefinitionParser, PrinterLinesNameUpToFourRecords) {
  // A fifth name is not taken, so its length does not matter; a later
  // PRINTER line renames only the records it reaches.
  PrinterDefinitions defs =
      parseOk({"printer=A   B C D " + std::string(30, 'e') + "  # four", "PRINTER=E"});
  EXPECT_EQ("E", defs.records[0].name);
  EXPECT_EQ("B", defs.records[1].name);
  EXPECT_EQ("D", defs.records[3].name);
  EXPECT_EQ(Defined({false, false, false, false}), defs.defined);
}

TEST(DefinitionParser, LinesWithoutARecordOrKeywordChangeNothing) {
  // Keyword lines before any valid NAME, a continuation with no keyword yet
  // and comments leave the template as it is.
  PrinterDefinitions defs =
      parseOk({"DPI=300", "PRINTER=A", "SEND=\\e", "NAME=A", " \\e 1", "# DPI=360", ""});
  PrinterDef expected;
  expected.name = "A";
  EXPECT_EQ(expected, defs.records[0]);
}

TEST(DefinitionParser, KeywordsAreMatchedAsPrefixesFromTheLast) {
  auto k = [](std::string_view line) { return keywordNumber(line); };
  EXPECT_EQ(kBitRowKeyword, k("BITROW=\\e"));
  EXPECT_EQ(kBitKeyword, k("bit=\\e"));
  EXPECT_EQ(kDpiKeyword, k("DPIX=180"));
  EXPECT_EQ(kMaxDataKeyword, k("MaxData=80"));
  EXPECT_EQ(kFileKeyword, k("FILENAME=1"));
  EXPECT_EQ(kNoKeyword, k(" DPI=180"));
  EXPECT_EQ(kNoKeyword, k("=180"));
}

}  // namespace
}  // namespace qorda
