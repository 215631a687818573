#include "print/output/band_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

#if defined(__SSE2__)
// A column's kBlocks bytes (byte j of `column` holding rows 8j to 8j + 7),
// written as whole words, over the bytes past the column, which the next
// column writes again (or which lie past the run).
template <int kBlocks>
__attribute__((always_inline)) inline char* putColumnWords(char* out, const uint64_t (&column)[2]) {
  if constexpr (kBlocks <= 4) {
    const auto word = static_cast<uint32_t>(column[0]);
    std::memcpy(out, &word, 4);
  } else {
    std::memcpy(out, column, kBlocks <= 8 ? 8 : 16);
  }
  return out + kBlocks;
}

// Bytes 0 to 7 and 8 to 15 of x each in reversed order.
inline __m128i reversedHalves(__m128i x) {
  x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_shufflehi_epi16(x, _MM_SHUFFLE(0, 1, 2, 3));
}

// putColumns sixteen rows at a time, writing up to kColumnSlack bytes past
// the run: the top bits of sixteen row bytes are
// one column's two bytes (row 8j + i in bit i), and adding a register to
// itself brings the next column to the top.  With the top row in bit 7 the
// rows of each byte go in reversed.  A pass's kBlocks bytes a column are
// read as whole registers from its first row (the rows past the pass are
// cleared, and at most 96 bytes are read, which group 639's pass keeps
// within the band).
template <int kBlocks>
char* putColumnsVector(char* out, const BandBuffer& band, int start, int count, int r0, int r1,
                       bool topInBit7) {
  constexpr size_t kRegisters = (kBlocks + 1) / 2;
  // Only the last register can hold rows past the pass: those of its
  // bytes are cleared.
  const int lastRows = r1 - r0 + 1 - 16 * static_cast<int>(kRegisters - 1);
  const __m128i lastKeep =
      _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                     _mm_set1_epi8(static_cast<char>(lastRows)));
  const uint8_t* p =
      band.bytes.data() + static_cast<size_t>(start) * kBandRows + static_cast<size_t>(r0);
  for (int g = 0; g < count; ++g, p += kBandRows) {
    __m128i v[kRegisters];
    for (size_t k = 0; k < kRegisters; ++k) {
      v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    }
    v[kRegisters - 1] = _mm_and_si128(v[kRegisters - 1], lastKeep);
    if (topInBit7) {
      for (size_t k = 0; k < kRegisters; ++k) v[k] = reversedHalves(v[k]);
    }
    // The eight columns written out: the loop the compiler leaves rolled
    // takes a third more instructions.
    const auto putColumn = [&] {
      uint64_t column[2] = {0, 0};
      for (size_t k = 0; k < kRegisters; ++k) {
        const auto mask = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v[k])));
        column[k / 4] |= mask << (16 * (k % 4));
        v[k] = _mm_add_epi8(v[k], v[k]);
      }
      out = putColumnWords<kBlocks>(out, column);
    };
    putColumn(), putColumn(), putColumn(), putColumn();
    putColumn(), putColumn(), putColumn(), putColumn();
  }
  return out;
}
#endif

#if defined(__SSE2__)
// One column of putColumnsAvx2: the top bits of each register's 32 row
// bytes, then the next column brought to the top.
template <int kBlocks, size_t kRegisters>
__attribute__((target("avx2"), always_inline)) inline char* putColumnAvx2(char* out, __m256i* v) {
  uint64_t column[2] = {0, 0};
  for (size_t k = 0; k < kRegisters; ++k) {
    const auto mask = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(v[k])));
    column[k / 2] |= mask << (32 * (k % 2));
    v[k] = _mm256_add_epi8(v[k], v[k]);
  }
  return putColumnWords<kBlocks>(out, column);
}

// putColumnsVector thirty-two rows at a time, for processors with AVX2;
// the same reads (at most 96 bytes from the pass's first row) and writes.
template <int kBlocks>
__attribute__((target("avx2"))) char* putColumnsAvx2(char* out, const BandBuffer& band, int start,
                                                     int count, int r0, int r1, bool topInBit7) {
  constexpr size_t kRegisters = (kBlocks + 3) / 4;
  const int lastRows = r1 - r0 + 1 - 32 * static_cast<int>(kRegisters - 1);
  const __m256i lastKeep = _mm256_cmpgt_epi8(
      _mm256_set1_epi8(static_cast<char>(lastRows)),
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
  // Each eight bytes reversed (the shuffle works within each half).
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                           6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const uint8_t* p =
      band.bytes.data() + static_cast<size_t>(start) * kBandRows + static_cast<size_t>(r0);
  for (int g = 0; g < count; ++g, p += kBandRows) {
    __m256i v[kRegisters];
    for (size_t k = 0; k < kRegisters; ++k) {
      v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    }
    v[kRegisters - 1] = _mm256_and_si256(v[kRegisters - 1], lastKeep);
    if (topInBit7) {
      for (size_t k = 0; k < kRegisters; ++k) v[k] = _mm256_shuffle_epi8(v[k], reverse);
    }
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
    out = putColumnAvx2<kBlocks, kRegisters>(out, v);
  }
  return out;
}
#endif

// putColumns and the vector kernels made for each number of bytes a column
// (1 to 12, for passes of 1 to 96 rows).
template <int kBlocks>
char* portableColumns(char* out, const BandBuffer& band, int start, int count, int r0, int r1,
                      bool topInBit7) {
  return putColumns<kBlocks>(out, band, start, count, r0, r1, topInBit7);
}

using ColumnsFunction = char* (*)(char*, const BandBuffer&, int, int, int, int, bool);

template <int... kBlocks>
constexpr std::array<ColumnsFunction, sizeof...(kBlocks)> portableTable(
    std::integer_sequence<int, kBlocks...>) {
  return {&portableColumns<kBlocks + 1>...};
}

#if defined(__SSE2__)
template <int... kBlocks>
constexpr std::array<ColumnsFunction, sizeof...(kBlocks)> sse2Table(
    std::integer_sequence<int, kBlocks...>) {
  return {&putColumnsVector<kBlocks + 1>...};
}

template <int... kBlocks>
constexpr std::array<ColumnsFunction, sizeof...(kBlocks)> avx2Table(
    std::integer_sequence<int, kBlocks...>) {
  return {&putColumnsAvx2<kBlocks + 1>...};
}
#endif

constexpr auto kPortableColumns = portableTable(std::make_integer_sequence<int, 12>());
#if defined(__SSE2__)
constexpr auto kSse2Columns = sse2Table(std::make_integer_sequence<int, 12>());
constexpr auto kAvx2Columns = avx2Table(std::make_integer_sequence<int, 12>());
#endif

// The fastest kernel that runs here.
EncoderKernel fastestEncoderKernel() {
  static const EncoderKernel fastest =
      encoderKernelRuns(EncoderKernel::kAvx2)   ? EncoderKernel::kAvx2
      : encoderKernelRuns(EncoderKernel::kSse2) ? EncoderKernel::kSse2
                                                : EncoderKernel::kPortable;
  return fastest;
}

}  // namespace

bool encoderKernelRuns(EncoderKernel kernel) {
  switch (kernel) {
    case EncoderKernel::kPortable:
      return true;
#if defined(__SSE2__)
    case EncoderKernel::kSse2:
      return true;
    case EncoderKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
#endif
    default:
      return false;
  }
}

namespace {

// The kernel's code for passes of `rows` rows (1 to 96).
ColumnsFunction columnsFunction(EncoderKernel kernel, int rows) {
  const auto blocks = static_cast<size_t>((rows - 1) / 8);
#if defined(__SSE2__)
  if (kernel == EncoderKernel::kAvx2) return kAvx2Columns[blocks];
  if (kernel == EncoderKernel::kSse2) return kSse2Columns[blocks];
#else
  (void)kernel;
#endif
  return kPortableColumns[blocks];
}

}  // namespace

char* putColumnBytes(char* out, const BandBuffer& band, int start, int count, int r0, int r1,
                     bool topInBit7, EncoderKernel kernel) {
  return columnsFunction(kernel, r1 - r0 + 1)(out, band, start, count, r0, r1, topInBit7);
}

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

// The sweep of findNonBlankGroups, the rows of each group or'd by
// rowsOrAt, four groups a step (the loop's own instructions were a quarter
// of the sweep's).
template <typename RowsOr>
void sweepGroups(const uint8_t* p, int used, GroupBits& bits, RowsOr rowsOrAt) {
  for (int base = 0; base < used; base += 64) {
    const int end = std::min(used, base + 64);
    uint64_t word = 0;
    const uint8_t* q = p + static_cast<size_t>(base) * kBandRows;
    int i = 0;
    for (; i + 4 <= end - base; i += 4, q += 4 * kBandRows) {
      word |= (uint64_t{rowsOrAt(q) != 0} << i) |
              (uint64_t{rowsOrAt(q + kBandRows) != 0} << (i + 1)) |
              (uint64_t{rowsOrAt(q + 2 * kBandRows) != 0} << (i + 2)) |
              (uint64_t{rowsOrAt(q + 3 * kBandRows) != 0} << (i + 3));
    }
    for (; i < end - base; ++i, q += kBandRows) word |= uint64_t{rowsOrAt(q) != 0} << i;
    bits[static_cast<size_t>(base / 64)] = word;
  }
}

// The rows of a group as words of 8 (overlapping at the end): a pass's rows
// are never read beyond.
uint64_t rowsOr(const uint8_t* q, int rows) {
  if (rows >= 8) {
    uint64_t any = 0;
    int i = 0;
    for (; i + 8 <= rows; i += 8) any |= loadWord(q + i);
    if (i < rows) any |= loadWord(q + rows - 8);
    return any;
  }
  uint64_t any = 0;
  for (int i = 0; i < rows; ++i) any |= q[i];
  return any;
}

void sweepPortable(const uint8_t* p, int rows, int used, GroupBits& bits) {
  switch (rows) {
    case 24:
      sweepGroups(p, used, bits, [](const uint8_t* q) {
        return loadWord(q) | loadWord(q + 8) | loadWord(q + 16);
      });
      break;
    case 48:
      sweepGroups(p, used, bits, [](const uint8_t* q) {
        return (loadWord(q) | loadWord(q + 8) | loadWord(q + 16)) |
               (loadWord(q + 24) | loadWord(q + 32) | loadWord(q + 40));
      });
      break;
    default:
      sweepGroups(p, used, bits, [rows](const uint8_t* q) { return rowsOr(q, rows); });
  }
}

#if defined(__SSE2__)
// A group's rows of the pass hold a dot: kRegisters registers of 32 rows
// from its first, the last one's rows past the pass cleared by `keep`.
template <size_t kRegisters>
__attribute__((target("avx2"), always_inline)) inline uint64_t groupUsedAvx2(const uint8_t* q,
                                                                             __m256i keep) {
  __m256i any = _mm256_and_si256(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * (kRegisters - 1))), keep);
  for (size_t k = 0; k + 1 < kRegisters; ++k) {
    any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * k)));
  }
  return _mm256_testz_si256(any, any) ? 0 : 1;
}

// sweepGroups for processors with AVX2: at most 96 bytes read from a
// group's first row of the pass, as the columns are.
template <size_t kRegisters>
__attribute__((target("avx2"))) void sweepAvx2(const uint8_t* p, int rows, int used,
                                               GroupBits& bits) {
  const int lastRows = rows - 32 * static_cast<int>(kRegisters - 1);
  const __m256i keep = _mm256_cmpgt_epi8(
      _mm256_set1_epi8(static_cast<char>(lastRows)),
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
  for (int base = 0; base < used; base += 64) {
    const int end = std::min(used, base + 64);
    uint64_t word = 0;
    const uint8_t* q = p + static_cast<size_t>(base) * kBandRows;
    int i = 0;
    for (; i + 4 <= end - base; i += 4, q += 4 * kBandRows) {
      word |= (groupUsedAvx2<kRegisters>(q, keep) << i) |
              (groupUsedAvx2<kRegisters>(q + kBandRows, keep) << (i + 1)) |
              (groupUsedAvx2<kRegisters>(q + 2 * kBandRows, keep) << (i + 2)) |
              (groupUsedAvx2<kRegisters>(q + 3 * kBandRows, keep) << (i + 3));
    }
    for (; i < end - base; ++i, q += kBandRows) word |= groupUsedAvx2<kRegisters>(q, keep) << i;
    bits[static_cast<size_t>(base / 64)] = word;
  }
}
#endif

}  // namespace

int findNonBlankGroups(const BandBuffer& band, int r0, int r1, int used, GroupBits& bits,
                       EncoderKernel kernel) {
  bits.fill(0);
  const int rows = r1 - r0 + 1;
  const uint8_t* p = band.bytes.data() + static_cast<size_t>(r0);
#if defined(__SSE2__)
  if (kernel == EncoderKernel::kAvx2) {
    if (rows <= 32) {
      sweepAvx2<1>(p, rows, used, bits);
    } else if (rows <= 64) {
      sweepAvx2<2>(p, rows, used, bits);
    } else {
      sweepAvx2<3>(p, rows, used, bits);
    }
  } else {
    sweepPortable(p, rows, used, bits);
  }
#else
  (void)kernel;
  sweepPortable(p, rows, used, bits);
#endif
  for (int w = static_cast<int>(bits.size()) - 1; w >= 0; --w) {
    const uint64_t word = bits[static_cast<size_t>(w)];
    if (word != 0) return 64 * w + 64 - std::countl_zero(word);
  }
  return 0;
}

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

void EmitRun(std::string& bytes, const PrinterDef& def, const BandBuffer& band,
             const EncoderPass& pass, int start, int count) {
  if (count <= 0 && !def.fix()) return;
  uint32_t width = count > 0 ? static_cast<uint32_t>(count) * 8 : 0;
  SendCommand(bytes, def, def.send, width);
  int direction = def.direction();
  if (direction <= 1) {
    // Column by column from the left, each column as its bytes of 8 rows
    // from the pass's first row.
    for (int g = start; g < start + count; ++g) {
      for (int bit = 7; bit >= 0; --bit) {
        for (int first = pass.r0; first <= pass.r1; first += 8) {
          bytes.push_back(
              static_cast<char>(columnByte(band, g, bit, first, pass.r1, direction == 1)));
        }
      }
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
  bool previousBlank = GroupBlank(band, 0, pass.r0, pass.r1);
  int run = 0;
  int g = 0;
  while (g < pass.PassWidth) {
    bool current = GroupBlank(band, g, pass.r0, pass.r1);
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

constexpr std::array<uint8_t, 256> kReversedBits = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 8; ++i) {
      if (b & (1 << i)) table[static_cast<size_t>(b)] |= static_cast<uint8_t>(0x80 >> i);
    }
  }
  return table;
}();

// SendNumber written at `out`; returns the end.
char* putNumber(char* out, uint16_t vSize, uint32_t n, uint8_t format) {
  if (format & kFormatDataBytes) n = n * vSize / 8;
  const auto value = static_cast<uint16_t>(static_cast<uint16_t>(n) >> (format & kFormatShiftMask));
  if (format & kFormatTwoBytes) {
    const auto low = static_cast<char>(value & 0xFF);
    const auto high = static_cast<char>(value >> 8);
    *out++ = format & kFormatHighFirst ? high : low;
    *out++ = format & kFormatHighFirst ? low : high;
    return out;
  }
  char digits[5];
  int count = 0;
  uint16_t rest = value;
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest = static_cast<uint16_t>(rest / 10);
  } while (rest != 0);
  for (int fill = ((format & kFormatWidthMask) >> 4) - count; fill > 0; --fill) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// A command string read once for a band: the bytes before its first
// NUMCODE go out in one copy, the rest as SendCommand walks it.
struct CommandForm {
  // The bytes up to the first NUMCODE (or the whole string), copied sixteen
  // at a time.
  std::array<char, kCommandCapacity + 16> head{};
  size_t headSize = 0;
  std::string_view tail;  // from the first NUMCODE's format byte on
  bool number = false;    // a number follows head
  // The number is the command's last, as two bytes, low first, only
  // shifted right by `shift`.
  bool lowFirst = false;
  int shift = 0;
  size_t most = 0;  // the most bytes it writes

  CommandForm(std::string_view command, uint8_t numCode) {
    if (command.size() > kCommandCapacity) command = command.substr(0, kCommandCapacity);
    const size_t at = command.find(static_cast<char>(numCode));
    headSize = std::min(at, command.size());
    std::memcpy(head.data(), command.data(), headSize);
    // A NUMCODE as the last byte has no format: nothing for the number.
    if (at != std::string_view::npos && at + 1 < command.size()) {
      number = true;
      tail = command.substr(at + 1);
    }
    // A number takes at most 7 digits (a field of 7) for its two bytes.
    most = headSize + (number ? tail.size() / 2 * 7 + 7 : 0);
    if (number && tail.size() == 1) {
      const auto format = static_cast<uint8_t>(tail[0]);
      lowFirst =
          (format & (kFormatTwoBytes | kFormatHighFirst | kFormatDataBytes)) == kFormatTwoBytes;
      shift = format & kFormatShiftMask;
    }
  }
};

// Writes up to 15 bytes past the command's end.
// The rest of a command from its first number on.
char* putCommandTail(char* out, const CommandForm& form, uint8_t numCode, uint16_t vSize,
                     uint32_t number) {
  out = putNumber(out, vSize, number, static_cast<uint8_t>(form.tail[0]));
  for (size_t i = 1; i < form.tail.size(); ++i) {
    const auto b = static_cast<uint8_t>(form.tail[i]);
    if (b != numCode) {
      *out++ = form.tail[i];
      continue;
    }
    if (i + 1 >= form.tail.size()) break;
    ++i;
    out = putNumber(out, vSize, number, static_cast<uint8_t>(form.tail[i]));
  }
  return out;
}

inline char* putCommand(char* out, const CommandForm& form, uint8_t numCode, uint16_t vSize,
                        uint32_t number) {
  for (size_t i = 0; i < form.headSize; i += 16) std::memcpy(out + i, form.head.data() + i, 16);
  out += form.headSize;
  if (!form.number) return out;
  if (form.lowFirst) {
    // The number as two bytes, low first, and nothing behind it: the form
    // of most printers' commands.
    const auto value = static_cast<uint16_t>(static_cast<uint16_t>(number) >> form.shift);
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>(value >> 8);
    return out + 2;
  }
  return putCommandTail(out, form, numCode, vSize, number);
}

// The encoding of a band's passes by the fast path: the definition and its
// command strings read once, the bytes written through a pointer into a
// chunk of the encoder's own, appended to `bytes` whenever it fills and when
// a pass ends (growing the string ahead of the bytes would first clear it).
class FastEncoder {
 public:
  FastEncoder(std::string& bytes, const PrinterDef& def, const BandBuffer& band)
      : bytes_(bytes),
        def_(def),
        band_(band),
        send_(def.send, def.numCode),
        after_(def.after, def.numCode),
        bitRow_(def.bitRow, def.numCode),
        skip_(def.skip, def.numCode),
        cut_(std::max<int>(def.maxData, 1)),
        groupBytes_(8 * static_cast<size_t>((def.vSize - 1) / 8 + 1)),
        piece_(static_cast<int>(kChunk / 2 / groupBytes_)),
        kernel_(fastestEncoderKernel()),
        columns_(columnsFunction(kernel_, def.vSize)),
        numCode_(def.numCode),
        vSize_(def.vSize),
        direction_(def.direction()),
        fix_(def.fix()),
        nonMove_(def.nonMove()) {}

  // Rows r0 to r1 of groups 0 to used - 1 (groups from `used` on are
  // blank), then LFEED; bytes_ then ends with the pass.
  void encodePass(int r0, int r1, int used) {
    r0_ = r0;
    r1_ = r1;
    const int lastUsed = findNonBlank(used);
    const int width = def_.fix() ? def_.maxDot / 8 : lastUsed;
    if (!def_.skip.empty() && !def_.fix()) {
      runsBetweenSkips(width);
    } else {
      runsWithoutSkips(width);
    }
    char* out = room(def_.lfeed.size());
    std::memcpy(out, def_.lfeed.data(), def_.lfeed.size());
    written(out + def_.lfeed.size());
    flush();
  }

 private:
  int findNonBlank(int used) {
    return findNonBlankGroups(band_, r0_, r1_, used, nonBlank_, kernel_);
  }

  bool blank(int g) const { return !((nonBlank_[static_cast<size_t>(g) / 64] >> (g % 64)) & 1); }

  // The first group from g on whose bit is `set`, or kPassGroups.
  int next(int g, bool set) const {
    size_t w = static_cast<size_t>(g) / 64;
    uint64_t bits = (set ? nonBlank_[w] : ~nonBlank_[w]) & (~uint64_t{0} << (g % 64));
    while (bits == 0) {
      if (++w == nonBlank_.size()) return kPassGroups;
      bits = set ? nonBlank_[w] : ~nonBlank_[w];
    }
    return static_cast<int>(64 * w) + std::countr_zero(bits);
  }

  // SKIP defined and FIX clear: each blank stretch one SKIP, each non-blank
  // one cut into runs of cut_ groups; the pass ends at a non-blank group.
  void runsBetweenSkips(int width) {
    int g = 0;
    while (g < width) {
      if (blank(g)) {
        const int end = next(g, true);
        putSkip(static_cast<uint32_t>(end - g) * 8);
        g = end;
        continue;
      }
      const int end = std::min(next(g, false), width);
      for (; end - g > cut_; g += cut_) emitRun(g, cut_);
      emitRun(g, end - g);
      g = end;
    }
  }

  // EncodePass's loop as it stands, for SKIP empty or FIX set: every group
  // is data, and the runs are cut once a dot has been seen.
  void runsWithoutSkips(int width) {
    bool previousBlank = blank(0);
    int run = 0;
    int g = 0;
    while (g < width) {
      const bool current = blank(g);
      ++run;
      ++g;
      if (!previousBlank && run >= def_.maxData) {
        emitRun(g - run, run);
        run = 0;
      }
      if (!current) previousBlank = false;
    }
    if (!previousBlank || def_.fix()) emitRun(g - run, run);
  }

  void putSkip(uint32_t width) {
    if (width == 0) return;
    written(putCommand(room(skip_.most), skip_, numCode_, vSize_, width));
  }

  void emitRun(int start, int count) {
    if (count <= 0 && !fix_) return;
    const uint32_t width = count > 0 ? static_cast<uint32_t>(count) * 8 : 0;
    const int direction = direction_;
    if (direction <= 1 && count <= piece_) {
      // The whole run in one piece, as most are.
      char* out = room(send_.most + static_cast<size_t>(std::max(count, 0)) * groupBytes_ +
                       after_.most + skip_.most);
      out = putCommand(out, send_, numCode_, vSize_, width);
      if (count > 0) out = columns_(out, band_, start, count, r0_, r1_, direction == 1);
      out = putCommand(out, after_, numCode_, vSize_, width);
      if (nonMove_ && width > 0) out = putCommand(out, skip_, numCode_, vSize_, width);
      written(out);
      return;
    }
    written(putCommand(room(send_.most), send_, numCode_, vSize_, width));
    if (direction <= 1) {
      for (int g = start; g < start + count;) {
        const int groups = std::min(piece_, start + count - g);
        char* out = room(static_cast<size_t>(groups) * groupBytes_);
        written(columns_(out, band_, g, groups, r0_, r1_, direction == 1));
        g += groups;
      }
    } else {
      const auto groups = static_cast<size_t>(std::max(count, 0));
      for (int r = r0_; r <= r1_; ++r) {
        char* out = room(bitRow_.most + groups);
        out = putCommand(out, bitRow_, numCode_, vSize_, width);
        const uint8_t* p =
            band_.bytes.data() + static_cast<size_t>(start) * kBandRows + static_cast<size_t>(r);
        for (size_t i = 0; i < groups; ++i, p += kBandRows) {
          *out++ = static_cast<char>(direction == 2 ? *p : kReversedBits[*p]);
        }
        written(out);
      }
    }
    char* out = room(after_.most + skip_.most);
    out = putCommand(out, after_, numCode_, vSize_, width);
    if (nonMove_ && width > 0) out = putCommand(out, skip_, numCode_, vSize_, width);
    written(out);
  }

  // Room for n bytes (at most kChunk - kSlack) at the end of the chunk,
  // and for the bytes that putCommand and putColumnBytes write past their
  // ends.
  char* room(size_t n) {
    if (filled_ + n + kSlack > kChunk) flush();
    return chunk_.data() + filled_;
  }

  void written(const char* end) { filled_ = static_cast<size_t>(end - chunk_.data()); }

  void flush() {
    bytes_.append(chunk_.data(), filled_);
    filled_ = 0;
  }

  // Commands of at most 280 bytes, a raster row of 640 groups behind one,
  // and a piece of columns of half a chunk fit in one.
  static constexpr size_t kChunk = 16384;
  static constexpr size_t kSlack = std::max<size_t>(kColumnSlack, 16);

  std::string& bytes_;
  const PrinterDef& def_;
  const BandBuffer& band_;
  const CommandForm send_, after_, bitRow_, skip_;
  const int cut_;
  const size_t groupBytes_;  // the column bytes of a group
  const int piece_;          // the groups of columns written at once: half a chunk
  const EncoderKernel kernel_;
  const ColumnsFunction columns_;
  // The definition's fields that each run reads.
  const uint8_t numCode_;
  const uint16_t vSize_;
  const int direction_;
  const bool fix_;
  const bool nonMove_;
  std::array<char, kChunk> chunk_;
  size_t filled_ = 0;
  int r0_ = 0;
  int r1_ = 0;
  // Bit g of the groups of the pass with a dot in its rows; one word more
  // than the pass's groups, so that a search for a blank group ends.
  GroupBits nonBlank_{};
};

// Every pass of the band in turn, each encoded into `bytes` and handed to
// `passDone`, which returns false to stop.  `bytes` is cleared only where
// `clearEachPass`.
template <typename PassDone>
void encodePasses(std::string& bytes, bool clearEachPass, const PrinterDef& table,
                  const BandBuffer& band, const BandState& run, const RunSettings& settings,
                  EncoderPath path, PassDone passDone) {
  // The driver hands the definition in force; one given as it stands
  // still never loops or reads past the band.
  const PrinterDef def = heldToBand(table);
  // The rest of the band lies below the drawing: not even its LFEED.
  const int rows = rowsSentOfBand(run.currentBand, settings.bandHeight, def.vSize, run.maxUnitRow);
  // A FIX width beyond the band's groups is left to the algorithm as it
  // stands.
  if (path == EncoderPath::kLiteral || (def.fix() && def.maxDot / 8 > kPassGroups)) {
    for (int r0 = 0; r0 < rows; r0 += def.vSize) {
      EncoderPass pass;
      pass.r0 = r0;
      pass.r1 = r0 + def.vSize - 1;
      pass.PassWidth = def.fix() ? def.maxDot / 8 : LastUsedGroup(band, pass.r0, pass.r1);
      if (clearEachPass) bytes.clear();
      EncodePass(bytes, def, band, pass);
      if (!passDone()) return;
    }
    return;
  }
  // Most of a band's groups lie right of its drawing: read once.
  const int used = rows > 0 ? LastUsedGroupOfBand(band) : 0;
  FastEncoder encoder(bytes, def, band);
  for (int r0 = 0; r0 < rows; r0 += def.vSize) {
    if (clearEachPass) bytes.clear();
    encoder.encodePass(r0, r0 + def.vSize - 1, used);
    if (!passDone()) return;
  }
}

}  // namespace

void EncodeBand(OutputChannel& out, const PrinterDef& table, const BandBuffer& band,
                const BandState& run, const RunSettings& settings, EncoderPath path) {
  std::string bytes;
  encodePasses(bytes, true, table, band, run, settings, path, [&] {
    out.send(bytes);
    return true;
  });
}

bool EncodeBandAhead(EncodedBand& encoded, const PrinterDef& table, const BandBuffer& band,
                     const BandState& run, const RunSettings& settings, EncoderPath path) {
  encoded.bytes.clear();
  encoded.passEnds.clear();
  bool kept = true;
  encodePasses(encoded.bytes, false, table, band, run, settings, path, [&] {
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
