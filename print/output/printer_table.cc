/*
 * Builds the four built-in printer definitions at compile time and hands out decoded copies. The
 * records exist twice: plain in kBuiltInRecords and behind the marker in gPrinterTable.
 * builtInPrinters decodes the plain copy, so patching the table does not alter its answer, while
 * printerDef reads the table as it stands and printerInForce adds the limit on vSize. Both copies
 * are decoded by decodePrinterDef, so they must keep the PrinterDefRecord layout.
 */
#include "print/output/printer_table.h"

#include <cstring>
#include <string_view>

#include "print/run/bands.h"

namespace qorda {
namespace {

using Table = std::array<uint8_t, kPrinterTableSize>;
using Records = std::array<uint8_t, kPrinterCount * kPrinterDefSize>;

// The fields that differ between printers. Some strings hold zero bytes, and a view made from a
// bare literal stops at the first zero, so those entries state their length, 7, themselves.
struct BuiltIn {
  std::string_view name;
  uint16_t dpi, maxDot, maxData, vSize;
  std::string_view normal, bit, send, skip;
  uint8_t flags;
};

// All four: ADJUSTX = ADJUSTY = 10000, NUMCODE FFh, AFTER and BITROW empty,
// LFEED 0D 0A, FFEED 0D 0C.
constexpr BuiltIn kBuiltIn[kPrinterCount] = {
    {"ESC/P24(15)", 180, 2448, 32, 24, "\x0D\x1B\x32", "\x1B\x33\x18", "\x1B\x2A\x27\xFF\x80",
     "\x1B\x5C\xFF\x80", 0x01},
    {"NM24(15)", 180, 2448, 10, 24, "\x0D\x1B\x41\x1B\x5D",
     "\x1A\x43\x1A\x46\x1B\x54\x31\x36\x1B\x3E", "\x1B\x4A\xFF\x40",
     std::string_view("\x1B\x55\xFF\x40\x00\x00\x00", 7), 0x00},
    {"PR24(15)", 160, 2176, 10, 24, "\x0D\x1B\x41\x1B\x5D", "\x1B\x54\x31\x38\x1B\x3E",
     "\x1B\x4A\xFF\x40", std::string_view("\x1B\x55\xFF\x40\x00\x00\x00", 7), 0x00},
    {"ESC/P48(15)", 360, 4896, 10, 48, "\x0D\x1B\x32", "\x1B\x78\x31\x1B\x2B\x30",
     "\x1B\x2A\x49\xFF\x80", "\x1B\x5C\xFF\x81", 0x01},
};

constexpr void putWord(Records& t, size_t at, uint16_t v) {
  t[at] = static_cast<uint8_t>(v & 0xFF);
  t[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Does not cut: the text must fit, 20 bytes for a name and 80 for a command, or it runs into the
// next field. Bytes behind the text keep the zeros the array started with.
constexpr void putString(Records& t, size_t at, std::string_view s) {
  t[at] = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) t[at + 1 + i] = static_cast<uint8_t>(s[i]);
}

// The record at index 1 starts at 683, so its dpi goes to 683 + 21 = 704. after and bitRow are not
// written, as their zero length byte already means an empty string.
constexpr Records buildRecords() {
  Records t{};
  for (size_t p = 0; p < kPrinterCount; ++p) {
    const BuiltIn& b = kBuiltIn[p];
    size_t r = p * kPrinterDefSize;
    putString(t, r + offsetof(PrinterDefRecord, name), b.name);
    putWord(t, r + offsetof(PrinterDefRecord, dpi), b.dpi);
    putWord(t, r + offsetof(PrinterDefRecord, maxDot), b.maxDot);
    putWord(t, r + offsetof(PrinterDefRecord, maxData), b.maxData);
    putWord(t, r + offsetof(PrinterDefRecord, adjustX), 10000);
    putWord(t, r + offsetof(PrinterDefRecord, adjustY), 10000);
    putWord(t, r + offsetof(PrinterDefRecord, vSize), b.vSize);
    t[r + offsetof(PrinterDefRecord, numCode)] = 0xFF;
    putString(t, r + offsetof(PrinterDefRecord, normal), b.normal);
    putString(t, r + offsetof(PrinterDefRecord, bit), b.bit);
    putString(t, r + offsetof(PrinterDefRecord, send), b.send);
    putString(t, r + offsetof(PrinterDefRecord, skip), b.skip);
    putString(t, r + offsetof(PrinterDefRecord, lfeed), "\x0D\x0A");
    putString(t, r + offsetof(PrinterDefRecord, ffeed), "\x0D\x0C");
    t[r + offsetof(PrinterDefRecord, flags)] = b.flags;
  }
  return t;
}

// The marker lives only in the patched table below, never beside a copy of
// the records.
constexpr Table buildTable() {
  Table t{};
  t[0] = kTableMarkerLength;
  auto marker = tableMarkerChars();
  for (size_t i = 0; i < kTableMarkerLength; ++i) t[1 + i] = static_cast<uint8_t>(marker[i]);
  Records records = buildRecords();
  // t[11] is left at 0 and closes the marker field; the first record starts at 12.
  for (size_t i = 0; i < records.size(); ++i) t[kTableMarkerFieldSize + i] = records[i];
  return t;
}

constexpr Records kBuiltInRecords = buildRecords();

}  // namespace

// The table the definition compiler patches.  Not const, so it lands in the
// initialised data as one block; read only through a volatile pointer.
alignas(16) constinit Table gPrinterTable = buildTable();

std::array<PrinterDef, kPrinterCount> builtInPrinters() {
  std::array<PrinterDef, kPrinterCount> defs;
  for (size_t p = 0; p < kPrinterCount; ++p) {
    PrinterDefRecord record;
    std::memcpy(&record, kBuiltInRecords.data() + p * kPrinterDefSize, kPrinterDefSize);
    defs[p] = decodePrinterDef(record);
  }
  return defs;
}

// A vSize of 0 becomes 1 and 200 becomes kBandRows. def is a copy, so the caller's definition is
// unchanged.
PrinterDef heldToBand(PrinterDef def) {
  if (def.vSize < 1) def.vSize = 1;
  if (def.vSize > kBandRows) def.vSize = kBandRows;
  return def;
}

PrinterDef printerInForce(int p) { return heldToBand(printerDef(p)); }

PrinterDef printerDef(int p) {
  // 0, 5 or a negative number falls back to printer 1, which keeps the offset below inside the
  // table.
  if (p < 1 || p > static_cast<int>(kPrinterCount)) p = 1;
  const volatile uint8_t* table = gPrinterTable.data();
  PrinterDefRecord record;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  // Printer 2 starts at 12 + 1 * 683 = 695. The bytes are copied in a loop because memcpy takes no
  // volatile pointer.
  size_t base = kTableMarkerFieldSize + static_cast<size_t>(p - 1) * kPrinterDefSize;
  for (size_t i = 0; i < kPrinterDefSize; ++i) bytes[i] = table[base + i];
  return decodePrinterDef(record);
}

}  // namespace qorda
