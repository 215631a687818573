// The interpreter seen from outside: the stored units of a plot file as
// the DUMPUNITS diagnostic writes them, and the font block in the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RunOptions;
using testing::runProgram;
using testing::TempDir;

TEST(Interpreter, DumpUnitsListsEveryBandFromItsHead) {
  TempDir dir;
  // Printer 1: 180 dots per inch, 40 units per millimetre, bands of 96 rows.
  dir.write("plot.plt",
            "IN;SP1;PD1000,400;PU;"            // unit 1: rows 0-177, columns 0-70, band 0
            "PA500,500;CI100;"                 // units 2 and 3: centre 88,88, radius 17, band 0
            "SP3;LT2,40;PA5000,0;PD5000,400;"  // unit 4: pen 2, type 2, step 21, band 9
            "PU;PA0,0;LB\x03");                // an empty label draws nothing
  RunOptions options = testing::qordaInDirectory(dir.path);
  testing::RunResult r =
      runProgram(QORDA_BIN, {"-PRINTER=1", "-OUTPUT=out.prn", "-DUMPUNITS=1", "plot.plt"}, options);
  ASSERT_EQ(0, r.status) << r.out << r.err;
  // The header stands before its angle unit; its last column still holds
  // the high word of the end angle 2 pi (62831853 = 958 x 65536 + 48365).
  EXPECT_EQ(
      "0 3 8000 88 17 88 958 2\n"
      "0 2 0000 0 -17171 0 958 1\n"
      "0 1 0000 0 177 0 70 -1\n"
      "9 4 0552 885 885 0 70 -1\n",
      r.err);
  EXPECT_NE(std::string::npos, r.out.find("4 unit use.")) << r.out;
}

TEST(Interpreter, TheProgramHoldsTheFontBlockOnce) {
  std::ifstream in(QORDA_BIN, std::ios::binary);
  std::string program(std::istreambuf_iterator<char>(in), {});
  // The marker field, spelt out so that this test does not hold it whole.
  std::string field{'\x0A', 'Q', 'O', 'R', 'D', 'A', ' ', 'F', 'O', 'N', 'T', '\0'};
  size_t at = program.find(field);
  ASSERT_NE(std::string::npos, at);
  const std::string marker = field.substr(1, 10);
  EXPECT_EQ(at + 1, program.find(marker));
  EXPECT_EQ(std::string::npos, program.find(marker, at + 2));
  // Record 0 (the blank) is empty; record 33 is the "A".
  EXPECT_EQ(std::string(20, '\0'), program.substr(at + 12, 20));
  EXPECT_EQ(std::string("\xD2\xEC\x1A\xEA") + std::string(16, '\0'),
            program.substr(at + 12 + 33 * 20, 20));
}

}  // namespace
}  // namespace qorda
