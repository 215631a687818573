#include "print/output/band_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "print/output/printer_table.h"
#include "print/run/bands.h"

namespace qorda {
namespace {

uint8_t reversedBits(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i)) r = static_cast<uint8_t>(r | (0x80u >> i));
  }
  return r;
}

}  // namespace

// One column byte of a column-direction pass: column `bit` (7 = leftmost)
// of group g in band rows first to first + 7, rows past the pass as 0.
//
// A column is sent as ceil(VSIZE / 8) such bytes, byte j holding pass rows
// r0 + 8j to r0 + 8j + 7.  When VSIZE is a multiple of 8 these are exactly
// the row groups 8q to 8q + 7 of the band; for any other VSIZE, counting
// the groups from row 0 would mix the rows of two passes in one byte, so
// the groups are counted from the pass's first row and the last byte is
// filled up with zero rows.
uint8_t columnByte(const BandBuffer& band, int g, int bit, int first, int r1, bool topInBit7) {
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) {
    int row = first + i;
    if (row > r1) break;
    if ((band.at(static_cast<size_t>(g), static_cast<size_t>(row)) >> bit) & 1) {
      out = static_cast<uint8_t>(out | (topInBit7 ? 0x80u >> i : 1u << i));
    }
  }
  return out;
}

namespace {

inline uint64_t columnWord(const BandBuffer& band, int g, int first, int r1, bool topInBit7) {
  const uint8_t* rows =
      band.bytes.data() + static_cast<size_t>(g) * kBandRows + static_cast<size_t>(first);
  const int n = std::min(8, r1 - first + 1);
  // The eight rows as one word, row i in byte i (the rows past the pass as
  // 0); with the top row in bit 7 the rows go in reversed.
  uint64_t x = 0;
  if (n == 8 && std::endian::native == std::endian::little) {
    std::memcpy(&x, rows, 8);
    if (topInBit7) x = __builtin_bswap64(x);
  } else {
    for (int i = 0; i < n; ++i) x |= uint64_t{rows[i]} << (8 * (topInBit7 ? 7 - i : i));
  }
  // Transposed as an 8 x 8 bit matrix: bit j of byte i to bit i of byte j.
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x ^= t ^ (t << 28);
  // Byte j now holds column bit j; the leftmost column (bit 7) goes first.
  return __builtin_bswap64(x);
}

// The column bytes of groups start to start + count - 1 in rows r0 to r1
// of a pass of kBlocks bytes a column, written at `out`: each column's
// bytes top block first, the columns from the left.  kBlocks 0 for any
// other number of blocks, counted from the rows.
template <int kBlocks>
char* putColumns(char* out, const BandBuffer& band, int start, int count, int r0, int r1,
                 bool topInBit7) {
  const int blocks = kBlocks > 0 ? kBlocks : (r1 - r0) / 8 + 1;
  uint64_t columns[kBlocks > 0 ? kBlocks : (kBandRows + 7) / 8];
  for (int g = start; g < start + count; ++g) {
    for (int j = 0; j < blocks; ++j) columns[j] = columnWord(band, g, r0 + 8 * j, r1, topInBit7);
    for (int k = 0; k < 8; ++k) {
      for (int j = 0; j < blocks; ++j) *out++ = static_cast<char>(columns[j] >> (8 * k));
    }
  }
  return out;
}

}  // namespace

uint64_t columnBytes(const BandBuffer& band, int g, int first, int r1, bool topInBit7) {
  return columnWord(band, g, first, r1, topInBit7);
}

void SendNumber(std::string& bytes, const PrinterDef& def, uint32_t n, uint8_t format) {
  if (format & kFormatDataBytes) n = n * def.vSize / 8;
  uint16_t value = static_cast<uint16_t>(static_cast<uint16_t>(n) >> (format & kFormatShiftMask));
  if (format & kFormatTwoBytes) {
    char low = static_cast<char>(value & 0xFF);
    char high = static_cast<char>(value >> 8);
    if (format & kFormatHighFirst) {
      bytes.push_back(high);
      bytes.push_back(low);
    } else {
      bytes.push_back(low);
      bytes.push_back(high);
    }
    return;
  }
  std::string digits = std::to_string(value);
  size_t width = (format & kFormatWidthMask) >> 4;
  if (digits.size() < width) bytes.append(width - digits.size(), '0');
  bytes.append(digits);
}

void SendCommand(std::string& bytes, const PrinterDef& def, std::string_view command,
                 uint32_t number) {
  if (command.size() > kCommandCapacity) command = command.substr(0, kCommandCapacity);
  for (size_t i = 0; i < command.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(command[i]);
    if (b != def.numCode) {
      bytes.push_back(command[i]);
      continue;
    }
    // With no format byte behind it the number has no form to take.
    if (i + 1 >= command.size()) break;
    ++i;
    SendNumber(bytes, def, number, static_cast<uint8_t>(command[i]));
  }
}

void SendSkip(std::string& bytes, const PrinterDef& def, uint32_t width) {
  if (width > 0) SendCommand(bytes, def, def.skip, width);
}

bool GroupBlank(const BandBuffer& band, int g, int r0, int r1) {
  for (int r = r0; r <= r1; ++r) {
    if (band.at(static_cast<size_t>(g), static_cast<size_t>(r)) != 0) return false;
  }
  return true;
}

bool groupBlankWords(const BandBuffer& band, int g, int r0, int r1) {
  const uint8_t* p =
      band.bytes.data() + static_cast<size_t>(g) * kBandRows + static_cast<size_t>(r0);
  int n = r1 - r0 + 1;
  uint64_t any = 0;
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    any |= word;
  }
  for (; n > 0; --n) any |= *p++;
  return any == 0;
}

int LastUsedGroup(const BandBuffer& band, int r0, int r1) {
  for (int g = kPassGroups - 1; g >= 0; --g) {
    if (!groupBlankWords(band, g, r0, r1)) return g + 1;
  }
  return 0;
}

namespace {

inline uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

}  // namespace

int LastUsedGroupOfBand(const BandBuffer& band) {
  // A pass of rows past the band's last reads on into the next group: the
  // group past the passes' counts too.
  for (int g = static_cast<int>(kBandGroups) - 1; g >= 0; --g) {
    const uint8_t* p = band.bytes.data() + static_cast<size_t>(g) * kBandRows;
    // The twelve words written out: the loop the compiler leaves rolled
    // takes twice the instructions.
    static_assert(kBandRows == 96);
    const uint64_t any =
        (loadWord(p) | loadWord(p + 8) | loadWord(p + 16) | loadWord(p + 24)) |
        (loadWord(p + 32) | loadWord(p + 40) | loadWord(p + 48) | loadWord(p + 56)) |
        (loadWord(p + 64) | loadWord(p + 72) | loadWord(p + 80) | loadWord(p + 88));
    if (any != 0) return std::min(g + 1, kPassGroups);
  }
  return 0;
}

int LastUsedGroupBelow(const BandBuffer& band, int r0, int r1, int end) {
  for (int g = std::min(end, kPassGroups) - 1; g >= 0; --g) {
    if (!groupBlankWords(band, g, r0, r1)) return g + 1;
  }
  return 0;
}

void EmitRun(std::string& bytes, const PrinterDef& def, const BandBuffer& band,
             const EncoderPass& pass, int start, int count) {
  if (count <= 0 && !def.fix()) return;
  uint32_t width = count > 0 ? static_cast<uint32_t>(count) * 8 : 0;
  SendCommand(bytes, def, def.send, width);
  int direction = def.direction();
  if (direction <= 1) {
    // Column by column from the left, each column as its bytes of 8 rows
    // from the pass's first row.
    const int blocks = (pass.r1 - pass.r0) / 8 + 1;
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(count) * 8 * static_cast<size_t>(blocks));
    char* out = bytes.data() + at;
    const bool top = direction == 1;
    // The passes of 8, 16, 24 and 48 pins, each column's bytes laid out by
    // code made for their number.
    switch (blocks) {
      case 1:
        putColumns<1>(out, band, start, count, pass.r0, pass.r1, top);
        break;
      case 2:
        putColumns<2>(out, band, start, count, pass.r0, pass.r1, top);
        break;
      case 3:
        putColumns<3>(out, band, start, count, pass.r0, pass.r1, top);
        break;
      case 6:
        putColumns<6>(out, band, start, count, pass.r0, pass.r1, top);
        break;
      default:
        putColumns<0>(out, band, start, count, pass.r0, pass.r1, top);
    }
  } else {
    for (int r = pass.r0; r <= pass.r1; ++r) {
      SendCommand(bytes, def, def.bitRow, width);
      for (int g = start; g < start + count; ++g) {
        uint8_t b = band.at(static_cast<size_t>(g), static_cast<size_t>(r));
        bytes.push_back(static_cast<char>(direction == 2 ? b : reversedBits(b)));
      }
    }
  }
  SendCommand(bytes, def, def.after, width);
  if (def.nonMove()) SendSkip(bytes, def, width);
}

void EncodePass(std::string& bytes, const PrinterDef& def, const BandBuffer& band,
                const EncoderPass& pass) {
  bool previousBlank = groupBlankWords(band, 0, pass.r0, pass.r1);
  int run = 0;
  int g = 0;
  while (g < pass.PassWidth) {
    bool current = groupBlankWords(band, g, pass.r0, pass.r1);
    if (def.skip.empty() || current == previousBlank || def.fix()) {
      ++run;
      ++g;
      if (!previousBlank && run >= def.maxData) {
        EmitRun(bytes, def, band, pass, g - run, run);
        run = 0;
      }
      if (!current) previousBlank = false;
    } else {
      if (previousBlank) {
        SendSkip(bytes, def, static_cast<uint32_t>(run) * 8);
      } else {
        EmitRun(bytes, def, band, pass, g - run, run);
      }
      previousBlank = current;
      run = 0;
    }
  }
  if (!previousBlank || def.fix()) EmitRun(bytes, def, band, pass, g - run, run);
  bytes.append(def.lfeed);
}

namespace {

// Every pass of the band in turn, each encoded into `bytes` and handed to
// `passDone`, which returns false to stop.  `bytes` is cleared only where
// `clearEachPass`.
template <typename PassDone>
void encodePasses(std::string& bytes, bool clearEachPass, const PrinterDef& table,
                  const BandBuffer& band, const BandState& run, const RunSettings& settings,
                  PassDone passDone) {
  // The driver hands the definition in force; one given as it stands
  // still never loops or reads past the band.
  const PrinterDef def = heldToBand(table);
  // The rest of the band lies below the drawing: not even its LFEED.
  const int rows = rowsSentOfBand(run.currentBand, settings.bandHeight, def.vSize, run.maxUnitRow);
  // Most of a band's groups lie right of its drawing: read once.
  const int used = rows > 0 && !def.fix() ? LastUsedGroupOfBand(band) : kPassGroups;
  for (int r0 = 0; r0 < rows; r0 += def.vSize) {
    EncoderPass pass;
    pass.r0 = r0;
    pass.r1 = r0 + def.vSize - 1;
    pass.PassWidth = def.fix() ? def.maxDot / 8 : LastUsedGroupBelow(band, pass.r0, pass.r1, used);
    if (clearEachPass) bytes.clear();
    EncodePass(bytes, def, band, pass);
    if (!passDone()) return;
  }
}

}  // namespace

void EncodeBand(OutputChannel& out, const PrinterDef& table, const BandBuffer& band,
                const BandState& run, const RunSettings& settings) {
  std::string bytes;
  encodePasses(bytes, true, table, band, run, settings, [&] {
    out.send(bytes);
    return true;
  });
}

bool EncodeBandAhead(EncodedBand& encoded, const PrinterDef& table, const BandBuffer& band,
                     const BandState& run, const RunSettings& settings) {
  encoded.bytes.clear();
  encoded.passEnds.clear();
  bool kept = true;
  encodePasses(encoded.bytes, false, table, band, run, settings, [&] {
    kept = encoded.bytes.size() <= kMostEncodedBytes;
    if (kept) encoded.passEnds.push_back(encoded.bytes.size());
    return kept;
  });
  if (!kept) {
    // Assigning empty ones would keep the memory.
    std::string().swap(encoded.bytes);
    std::vector<size_t>().swap(encoded.passEnds);
  }
  return kept;
}

void SendEncodedBand(OutputChannel& out, const EncodedBand& encoded) {
  size_t begin = 0;
  for (size_t end : encoded.passEnds) {
    out.send(std::string_view(encoded.bytes).substr(begin, end - begin));
    begin = end;
  }
}

}  // namespace qorda
