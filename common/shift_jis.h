// The byte classes of Shift-JIS text.  A double-byte character is a lead
// byte and a trail byte; the trail byte may be "\" or another ASCII byte, so
// text is walked from its start to tell the two apart.
#ifndef QORDA_COMMON_SHIFT_JIS_H_
#define QORDA_COMMON_SHIFT_JIS_H_

namespace qorda {

// A lead byte: 81h-9Fh or E0h-FCh.
constexpr bool isSjisLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A trail byte: 40h-7Eh or 80h-FCh.
constexpr bool isSjisTrail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace qorda

#endif  // QORDA_COMMON_SHIFT_JIS_H_
