// The encoding of one drawn band into the selected printer's commands.
//
// A band is sent as passes of VSIZE rows, each pass as runs of column
// groups (8 columns each): non-blank runs as SEND, data, AFTER; blank runs
// as one SKIP; then LFEED.  Everything printer-specific comes from the
// PrinterDef.  The encoder owns nothing: the definition, the band and the
// channel belong to the caller.
//
// Only EncodeBand and SendEncodedBand write to the channel.  Every other operation here, the
// Send* ones too (they keep the names of the printer's commands they
// send), only appends the bytes of its piece to the string `bytes` and
// touches no channel; EncodeBand hands each pass's string to the channel
// in one piece, in order.
#ifndef QORDA_PRINT_OUTPUT_BAND_ENCODER_H_
#define QORDA_PRINT_OUTPUT_BAND_ENCODER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/output_channel.h"
#include "print/output/printer_def.h"
#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"

namespace qorda {

// Bits of the format byte behind NUMCODE in a command string.
constexpr uint8_t kFormatTwoBytes = 0x80;   // else decimal digits
constexpr uint8_t kFormatHighFirst = 0x10;  // with kFormatTwoBytes
constexpr uint8_t kFormatWidthMask = 0x70;  // decimal field width << 4
constexpr uint8_t kFormatDataBytes = 0x04;  // times VSIZE div 8 first
constexpr uint8_t kFormatShiftMask = 0x03;  // then shifted right so far

// Column groups a pass can use; the band buffer's 641st group never
// receives dots.
constexpr int kPassGroups = 640;

// The pass being encoded: band rows r0 to r1 and the groups sent of it.
struct EncoderPass {
  int r0 = 0;
  int r1 = 0;
  int PassWidth = 0;
};

// Appends n in the format f: optionally turned from dots into data bytes
// (x VSIZE div 8) and shifted, then as two bytes or as zero-filled decimal
// digits.
void SendNumber(std::string& bytes, const PrinterDef& def, uint32_t n, uint8_t format);

// Appends a command string (at most its 80 bytes), each NUMCODE byte and
// the format byte behind it replaced by `number` in that format.  A
// NUMCODE that is the string's last byte has no format byte: it is dropped
// and nothing is appended for the number.
void SendCommand(std::string& bytes, const PrinterDef& def, std::string_view command,
                 uint32_t number);

// Appends SKIP for `width` dots; nothing for a width of 0.
void SendSkip(std::string& bytes, const PrinterDef& def, uint32_t width);

// Group g is blank in band rows r0 to r1.
bool GroupBlank(const BandBuffer& band, int g, int r0, int r1);

// GroupBlank read eight rows at a time (a group's rows lie side by side in
// the band), as LastUsedGroup reads it; GroupBlank is its oracle.
bool groupBlankWords(const BandBuffer& band, int g, int r0, int r1);

// One more than the rightmost group of 0 to 639 with a dot in rows r0 to
// r1; 0 when there is none.
int LastUsedGroup(const BandBuffer& band, int r0, int r1);

// One more than the rightmost group of 0 to 640 with a dot in any row of
// the band, at most 640, the groups read whole from the right: no pass of
// the band (whose rows past the band's last read on into the next group)
// finds a dot further, so each pass looks for its groups only below it
// (findNonBlankGroups).
int LastUsedGroupOfBand(const BandBuffer& band);

// One column byte of a column-direction pass: column `bit` (7 = leftmost)
// of group g in band rows first to first + 7, rows past r1 as 0, the top
// row in bit 7 (topInBit7) or in bit 0.  A bit at a time, as the oracle of
// columnBytes.
uint8_t columnByte(const BandBuffer& band, int g, int bit, int first, int r1, bool topInBit7);

// The eight column bytes of group g in those rows at once: byte 7 - bit
// (counted from the least significant) is columnByte(band, g, bit, ...).
uint64_t columnBytes(const BandBuffer& band, int g, int first, int r1, bool topInBit7);

// How the fast path reads a band: the column bytes of a run are laid out
// eight rows at a time by 8 x 8 bit transposes in plain integer code (every
// host), or by the byte masks of x86-64's vector instructions, sixteen rows
// at a time (SSE2, every x86-64 processor) or thirty-two (AVX2, where the
// processor has it); AVX2 also finds a pass's blank groups.
enum class EncoderKernel { kPortable, kSse2, kAvx2 };

// The kernel is built for this host and its processor runs it.
bool encoderKernelRuns(EncoderKernel kernel);

// The column bytes of groups start to start + count - 1 of a pass of rows
// r0 to r1, written at `out`, as EmitRun sends them: each column's
// (r1 - r0) / 8 + 1 bytes of columnBytes, top rows first, the columns from
// the left.  start + count is at most kPassGroups; the kernel one that
// runs.  Returns the end of what was written; the vector kernels may write
// up to kColumnSlack bytes past it.
constexpr size_t kColumnSlack = 16;
char* putColumnBytes(char* out, const BandBuffer& band, int start, int count, int r0, int r1,
                     bool topInBit7, EncoderKernel kernel);

// One bit for each group a pass can use: group g in bit g % 64 of word
// g / 64, and one word more, in which a search for a blank group ends.
using GroupBits = std::array<uint64_t, kPassGroups / 64 + 1>;

// Sets in `bits` the groups of 0 to used - 1 with a dot in rows r0 to r1
// and clears the others (groups from `used` on are blank in every row);
// returns one more than the last group set, 0 when none is.  kAvx2 reads
// 32 rows at a time where it runs; the other kernels read words of 8.
int findNonBlankGroups(const BandBuffer& band, int r0, int r1, int used, GroupBits& bits,
                       EncoderKernel kernel);

// Appends SEND, the data of `count` groups from `start` in the printer's
// direction, AFTER, and under NONMOVE a SKIP back over the run.  Nothing
// when count is 0, unless the FIX flag is set.  Bit by bit (columnByte):
// the oracle of the band's encoding.
void EmitRun(std::string& bytes, const PrinterDef& def, const BandBuffer& band,
             const EncoderPass& pass, int start, int count);

// Appends the runs of one pass, then LFEED, each group's blank test made
// row by row (GroupBlank): the oracle of the band's encoding.
void EncodePass(std::string& bytes, const PrinterDef& def, const BandBuffer& band,
                const EncoderPass& pass);

// How a band is encoded: kFast finds each pass's non-blank groups in one
// sweep, walks its runs from one blank stretch to the next and writes the
// commands and column bytes through a pointer; kLiteral is the algorithm
// as it stands (EncodePass, EmitRun, LastUsedGroup), the oracle of kFast.
// Both send the same bytes.
enum class EncoderPath { kFast, kLiteral };

// Sends to `out` every pass of run.currentBand that begins before
// lastSentRowEnd(maxUnitRow), one write per pass.
void EncodeBand(OutputChannel& out, const PrinterDef& def, const BandBuffer& band,
                const BandState& run, const RunSettings& settings,
                EncoderPath path = EncoderPath::kFast);

// The bytes of a band's passes, encoded before the band is sent (on a
// band worker), and where each pass ends in them.
struct EncodedBand {
  std::string bytes;
  std::vector<size_t> passEnds;
};

// The most bytes kept of a band encoded ahead.  Real definitions take a
// small multiple of the band's 61536 bytes; a definition of one-group runs
// in long command strings could take millions, and such a band is encoded
// as it is sent instead.
constexpr size_t kMostEncodedBytes = size_t{256} << 10;

// Encodes into `encoded` what EncodeBand would send.  False when the bytes
// would pass kMostEncodedBytes: `encoded` is then left empty and holds no
// memory.
bool EncodeBandAhead(EncodedBand& encoded, const PrinterDef& def, const BandBuffer& band,
                     const BandState& run, const RunSettings& settings,
                     EncoderPath path = EncoderPath::kFast);

// Sends a band encoded ahead in the writes EncodeBand would make.
void SendEncodedBand(OutputChannel& out, const EncodedBand& encoded);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_BAND_ENCODER_H_
