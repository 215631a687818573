/*
 * Converts a printer definition between its fixed byte record and the strings and numbers used in
 * memory. encodePrinterDef and decodePrinterDef walk the same fields, so a field added to the
 * record needs a line in both. Strings and words go through paired helpers that take the field by
 * array reference, so its size comes from the record type itself.
 */
#include "print/output/printer_def.h"

#include <algorithm>
#include <cstring>

namespace qorda {
namespace {

template <size_t N>
void putString(uint8_t (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  // One byte goes to the length: an 81-byte command field given 100 bytes stores length 80 and the
  // first 80.
  size_t length = std::min(text.size(), N - 1);
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, text.data(), length);
}

template <size_t N>
std::string getString(const uint8_t (&field)[N]) {
  // A damaged length must not read into the next field: 200 in the 21-byte name gives 20
  // characters.
  size_t length = std::min<size_t>(field[0], N - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

// Low byte first on every host: 360 is 0168h, stored as 68h 01h.
void putWord(uint8_t (&field)[2], uint16_t value) {
  field[0] = static_cast<uint8_t>(value & 0xFF);
  field[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t getWord(const uint8_t (&field)[2]) {
  return static_cast<uint16_t>(field[0] | (field[1] << 8));
}

}  // namespace

PrinterDefRecord encodePrinterDef(const PrinterDef& def) {
  PrinterDefRecord r;
  std::memset(&r, 0, sizeof r);
  putString(r.name, def.name);
  putWord(r.dpi, def.dpi);
  putWord(r.maxDot, def.maxDot);
  putWord(r.maxData, def.maxData);
  putWord(r.adjustX, def.adjustX);
  putWord(r.adjustY, def.adjustY);
  putWord(r.vSize, def.vSize);
  r.numCode[0] = def.numCode;
  putString(r.normal, def.normal);
  putString(r.bit, def.bit);
  putString(r.send, def.send);
  putString(r.after, def.after);
  putString(r.bitRow, def.bitRow);
  putString(r.skip, def.skip);
  putString(r.lfeed, def.lfeed);
  putString(r.ffeed, def.ffeed);
  r.flags[0] = def.flags;
  return r;
}

PrinterDef decodePrinterDef(const PrinterDefRecord& r) {
  PrinterDef def;
  def.name = getString(r.name);
  def.dpi = getWord(r.dpi);
  def.maxDot = getWord(r.maxDot);
  def.maxData = getWord(r.maxData);
  def.adjustX = getWord(r.adjustX);
  def.adjustY = getWord(r.adjustY);
  def.vSize = getWord(r.vSize);
  def.numCode = r.numCode[0];
  def.normal = getString(r.normal);
  def.bit = getString(r.bit);
  def.send = getString(r.send);
  def.after = getString(r.after);
  def.bitRow = getString(r.bitRow);
  def.skip = getString(r.skip);
  def.lfeed = getString(r.lfeed);
  def.ffeed = getString(r.ffeed);
  def.flags = r.flags[0];
  return def;
}

}  // namespace qorda
