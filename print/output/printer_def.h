// One printer's definition: resolution, width, pins per pass, the command
// strings and the flags.  Stored as a fixed 683-byte record (little-endian,
// no gaps) in the printer table inside the print program's executable; the
// definition compiler writes such records.  See docs/formats.md.
#ifndef QORDA_PRINT_OUTPUT_PRINTER_DEF_H_
#define QORDA_PRINT_OUTPUT_PRINTER_DEF_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qorda {

constexpr size_t kNameCapacity = 20;     // name: length byte + 20
constexpr size_t kCommandCapacity = 80;  // each command string: length byte + 80

// The record as it stands in the file: every field a byte array, so the
// layout has no padding whatever the compiler.
struct PrinterDefRecord {
  uint8_t name[1 + kNameCapacity];
  uint8_t dpi[2];
  uint8_t maxDot[2];
  uint8_t maxData[2];  // MAXDATA div 8: column groups per data command
  uint8_t adjustX[2];  // x 10000
  uint8_t adjustY[2];
  uint8_t vSize[2];  // dot rows per pass
  uint8_t numCode[1];
  uint8_t normal[1 + kCommandCapacity];
  uint8_t bit[1 + kCommandCapacity];
  uint8_t send[1 + kCommandCapacity];
  uint8_t after[1 + kCommandCapacity];
  uint8_t bitRow[1 + kCommandCapacity];
  uint8_t skip[1 + kCommandCapacity];
  uint8_t lfeed[1 + kCommandCapacity];
  uint8_t ffeed[1 + kCommandCapacity];
  uint8_t flags[1];
};

constexpr size_t kPrinterDefSize = 21 + 2 + 2 + 2 + 2 + 2 + 2 + 1 + 8 * 81 + 1;
static_assert(kPrinterDefSize == 683);
static_assert(sizeof(PrinterDefRecord) == kPrinterDefSize);
static_assert(offsetof(PrinterDefRecord, name) == 0);
static_assert(offsetof(PrinterDefRecord, dpi) == 21);
static_assert(offsetof(PrinterDefRecord, maxDot) == 23);
static_assert(offsetof(PrinterDefRecord, maxData) == 25);
static_assert(offsetof(PrinterDefRecord, adjustX) == 27);
static_assert(offsetof(PrinterDefRecord, adjustY) == 29);
static_assert(offsetof(PrinterDefRecord, vSize) == 31);
static_assert(offsetof(PrinterDefRecord, numCode) == 33);
static_assert(offsetof(PrinterDefRecord, normal) == 34);
static_assert(offsetof(PrinterDefRecord, bit) == 115);
static_assert(offsetof(PrinterDefRecord, send) == 196);
static_assert(offsetof(PrinterDefRecord, after) == 277);
static_assert(offsetof(PrinterDefRecord, bitRow) == 358);
static_assert(offsetof(PrinterDefRecord, skip) == 439);
static_assert(offsetof(PrinterDefRecord, lfeed) == 520);
static_assert(offsetof(PrinterDefRecord, ffeed) == 601);
static_assert(offsetof(PrinterDefRecord, flags) == 682);

// Flag bits of the last byte.
constexpr uint8_t kDirectionMask = 0x03;  // 0, 1 columns; 2, 3 raster rows
constexpr uint8_t kFlagNonMove = 0x04;
constexpr uint8_t kFlagFix = 0x08;
constexpr uint8_t kFlagFile = 0x10;

// The record decoded for use.  Strings are byte strings of at most their
// capacity.
struct PrinterDef {
  std::string name;
  uint16_t dpi = 180;
  uint16_t maxDot = 5120;
  uint16_t maxData = 10;  // MAXDATA div 8
  uint16_t adjustX = 10000;
  uint16_t adjustY = 10000;
  uint16_t vSize = 1;
  uint8_t numCode = 0xFF;
  std::string normal, bit, send, after, bitRow, skip, lfeed, ffeed;
  uint8_t flags = 0;

  int direction() const { return flags & kDirectionMask; }
  bool nonMove() const { return flags & kFlagNonMove; }
  bool fix() const { return flags & kFlagFix; }
  bool toFile() const { return flags & kFlagFile; }
  bool operator==(const PrinterDef&) const = default;
};

// Bytes behind a string's length are zero; strings longer than their
// capacity are cut.
PrinterDefRecord encodePrinterDef(const PrinterDef& def);
// A length byte beyond the capacity is taken as the capacity.
PrinterDef decodePrinterDef(const PrinterDefRecord& record);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PRINTER_DEF_H_
