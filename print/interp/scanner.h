// The parameter scanner: turns the parameter text after a command into real
// numbers one at a time, with one byte of lookahead, and skips what a
// command does not read.
#ifndef QORDA_PRINT_INTERP_SCANNER_H_
#define QORDA_PRINT_INTERP_SCANNER_H_

#include <cstdint>
#include <string_view>

#include "print/interp/plot_file_reader.h"

namespace qorda {

constexpr int16_t kNoByteHeld = -2;

struct ParamScanner {
  explicit ParamScanner(PlotFileReader& r) : reader(r) {}

  PlotFileReader& reader;
  int16_t lookahead = kNoByteHeld;
  double lastNumber = 0;  // never reset, not even between files
  // The separators of the full language (set with FULL=1): any white space
  // and one comma between parameters, and a sign starts a new number.
  bool fullSyntax = false;
};

// One numeric parameter: skips one comma and then blanks, collects the run
// of digits, ".", "-" and "+"; true (and lastNumber set) when the run was
// not empty.  With fullSyntax: skips white space, one comma and white space
// again, then reads an optional sign, digits and one point.
bool scanNumber(ParamScanner& scanner);
// scanNumber, then lastNumber whether or not a number was found.
double nextNumber(ParamScanner& scanner);
// Consumes digits, ".", "-", "+" and ";" (commas and blanks stay).  With
// fullSyntax: everything up to the next letter or ESC (quoted strings
// whole), or up to and including a ";".
void skipParameters(ParamScanner& scanner);

// The number form of a parameter: optional sign, digits, optional point and
// digits (".5" and "5." included, a lone "." is 0).  Any other form is 0.
double convertNumberText(std::string_view text);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_SCANNER_H_
