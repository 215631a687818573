/*
 * Takes arbitrary bytes as a printer definition file and returns a description of the first fault
 * found, or an empty string. The input goes through a scratch file into the parser; a rejected
 * file passes if its error message is one non-empty line. Accepted records are checked against
 * their ranges, patched into a made-up image and decoded again. Each defined printer then encodes
 * the same band by the fast and the literal path, and the two byte streams must agree.
 */
#include <cstdio>
#include <cstring>

#include "defcomp/definition_parser.h"
#include "defcomp/table_patch.h"
#include "fuzz/input_checks.h"
#include "platform/files.h"
#include "print/output/band_encoder.h"
#include "print/raster/band_buffer.h"

namespace qorda::fuzz {
namespace {

// Joins all sends into one string, so two encoders that split the same bytes differently still
// compare equal.
class RecordingChannel : public OutputChannel {
 public:
  void send(std::string_view data) override { bytes.append(data); }
  std::string bytes;
};

// What the parser must never let into a record it accepts.
std::string recordFault(const PrinterDef& def, int p) {
  char text[120];
  // `text` is reused by each call; the returned string is a copy and outlives it. `p` is the
  // printer's number from 1.
  auto fault = [&](const char* what, long value) {
    std::snprintf(text, sizeof text, "printer %d: %s %ld", p, what, value);
    return std::string(text);
  };
  if (def.name.size() > kNameCapacity)
    return fault("name length", static_cast<long>(def.name.size()));
  for (const std::string* s : {&def.normal, &def.bit, &def.send, &def.after, &def.bitRow, &def.skip,
                               &def.lfeed, &def.ffeed}) {
    if (s->size() > kCommandCapacity) return fault("command length", static_cast<long>(s->size()));
  }
  if (def.dpi < 1 || def.dpi > 1200) return fault("DPI", def.dpi);
  if (def.maxDot < 1 || def.maxDot > 5120) return fault("MAXDOT", def.maxDot);
  if (def.maxData < 1 || def.maxData > 640) return fault("MAXDATA / 8", def.maxData);
  if (def.adjustX < 5000 || def.adjustX > 15000) return fault("ADJUSTX", def.adjustX);
  if (def.adjustY < 5000 || def.adjustY > 15000) return fault("ADJUSTY", def.adjustY);
  if (def.vSize < 1 || def.vSize > 96) return fault("VSIZE", def.vSize);
  // Only the five low bits may be set: 0x1F passes, 0x20 is a fault.
  if (def.flags & ~0x1F) return fault("flags", def.flags);
  return "";
}

// A band with runs of blank and drawn column groups, drawn from the input.
void fillBand(BandBuffer& band, std::string_view data) {
  uint32_t h = 2166136261u;
  // Every byte of the input goes into `h`, so the same input gives the same band and a failure can
  // be repeated. Empty input leaves the start value, which still fills a band.
  for (char c : data) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  // The last group is not written here.
  for (size_t g = 0; g < kBandGroups - 1; ++g) {
    if (g % 16 == 0) h = h * 1103515245u + 12345u;
    // A group is blank when two neighbouring bits of `h` are both 0. Neighbouring groups share a
    // bit, which makes runs: with h = 8, groups 0 and 1 are blank and group 2 is drawn.
    bool blank = ((h >> (g % 16)) & 3) == 0;
    for (size_t r = 0; r < kBandRows; ++r) {
      band.at(g, r) = blank ? uint8_t{0} : static_cast<uint8_t>((h >> ((r + g) % 24)) ^ (r * 37));
    }
  }
}

}  // namespace

std::string checkDefinitionFile(std::string_view data) {
  const std::string path = scratchDir("definitions") + "QORDAC.CFG";
  writeScratchFile(path, data);
  std::vector<std::string> lines;
  if (!readTextLines(path, lines)) return "the definition file cannot be read back";

  PrinterDefinitions defs;
  std::string message;
  if (!parseDefinitions(lines, defs, message)) {
    if (message.empty()) return "an error without a message";
    if (message.find('\n') != std::string::npos) return "an error message of more than one line";
    return "";
  }
  // Undefined printers are checked as well, so the values a record has without a section must also
  // be in range.
  for (size_t i = 0; i < kPrinterCount; ++i) {
    std::string fault = recordFault(defs.records[i], static_cast<int>(i) + 1);
    if (!fault.empty()) return fault;
  }
  NullOutput console;
  // Neither result nor text is looked at: the call only has to get through any accepted
  // definitions.
  listPrinters(defs, console);

  // Patched into a table and read back, every record is what was parsed.
  auto marker = tableMarkerChars();
  std::string image = "MZ executable head ";
  // `at` is the start of the marker field, its length byte. The marker characters begin at at + 1,
  // the position findMarker must return and patchImage expects.
  size_t at = image.size();
  image.push_back(static_cast<char>(kTableMarkerLength));
  image.append(marker.data(), marker.size());
  image.push_back('\0');
  image.append(kPrinterCount * kPrinterDefSize, '\xA5');
  image.append("tail");
  if (findMarker(image) != at + 1) return "the marker is not found where it stands";
  patchImage(image, at + 1, defs);
  for (size_t i = 0; i < kPrinterCount; ++i) {
    PrinterDefRecord record;
    // Counted from the length byte, not from the marker as in patchImage; both have to arrive at
    // the same first record.
    std::memcpy(&record, image.data() + at + kTableMarkerFieldSize + i * kPrinterDefSize,
                sizeof record);
    if (!(decodePrinterDef(record) == defs.records[i])) {
      return "printer " + std::to_string(i + 1) + " changed on its way through the table";
    }
  }
  if (image.substr(image.size() - 4) != "tail") return "the patch wrote past the table";

  // Every defined printer encodes a band, the fast way as the literal one.
  BandBuffer band;
  fillBand(band, data);
  for (size_t i = 0; i < kPrinterCount; ++i) {
    if (!defs.defined[i]) continue;
    const PrinterDef& def = defs.records[i];
    RunSettings settings;
    settings.bandHeight = bandHeightFor(def.vSize);
    settings.maxDot = def.maxDot;
    BandState run;
    // The passes below the drawing's last row are not sent: a varying last
    // row covers that end and keeps the band short on average.
    run.maxUnitRow = static_cast<uint16_t>(data.size() * 7 % 100);
    // New for each printer, so the comparison covers this printer's bytes alone.
    RecordingChannel fast, literal;
    EncodeBand(fast, def, band, run, settings, EncoderPath::kFast);
    EncodeBand(literal, def, band, run, settings, EncoderPath::kLiteral);
    if (fast.bytes != literal.bytes) {
      return "printer " + std::to_string(i + 1) + ": the fast encoding differs from the literal";
    }
  }
  return "";
}

}  // namespace qorda::fuzz
