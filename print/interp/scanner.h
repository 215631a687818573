// The parameter scanner: turns the parameter text after a command into real
// numbers one at a time, with one byte of lookahead, and skips what a
// command does not read.
#ifndef QORDA_PRINT_INTERP_SCANNER_H_
#define QORDA_PRINT_INTERP_SCANNER_H_

#include <cstddef>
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

// The text of one parameter read a byte at a time, converted as it is
// read: the digits gather into an integer, and a number whose digits fit
// in 53 bits with at most 22 after the point is that integer divided by a
// power of ten, which rounds exactly as convertNumberText does.  Other
// texts go to convertNumberText.  Bytes past the 255th are dropped.
class NumberText {
 public:
  static constexpr size_t kMaxLength = 255;

  void add(char c) {
    if (length_ == kMaxLength) return;
    text_[length_++] = c;
    if (c >= '0' && c <= '9') {
      ++digits_;
      if (points_ > 0) ++fractionDigits_;
      if (mantissa_ <= kExactLimit) mantissa_ = mantissa_ * 10 + static_cast<uint64_t>(c - '0');
    } else if (c == '.') {
      ++points_;
    } else if (length_ == 1) {
      negative_ = c == '-';
    } else {
      signInside_ = true;
    }
  }

  size_t length() const { return length_; }
  double value() const;

 private:
  static constexpr uint64_t kExactLimit = uint64_t{1} << 53;

  char text_[kMaxLength];
  size_t length_ = 0;
  uint64_t mantissa_ = 0;  // above kExactLimit: no longer exact
  int digits_ = 0;
  int fractionDigits_ = 0;
  int points_ = 0;
  bool negative_ = false;
  bool signInside_ = false;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_SCANNER_H_
