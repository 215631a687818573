/*
 * Compares the first bytes of a file with a table of signatures and words the message for a match.
 * The kind text links the two calls: notPlotKind hands it out from the table, and notPlotLine
 * finds the decompressor by that same text.
 */
#include "print/interp/not_a_plot.h"

namespace qorda {

namespace {

struct Signature {
  std::string_view bytes;
  std::string_view kind;
  std::string_view decompressor;  // for a compressed file
};

using namespace std::string_view_literals;

// The sv suffix keeps NUL bytes in the length, so the first TIFF signature counts four bytes. An
// entry longer than kSignatureBytes needs that constant raised too.
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1a\n"sv, "a PNG image", ""},
    {"\xff\xd8\xff"sv, "a JPEG image", ""},
    {"GIF87a"sv, "a GIF image", ""},
    {"GIF89a"sv, "a GIF image", ""},
    {"II*\0"sv, "a TIFF image", ""},
    {"MM\0*"sv, "a TIFF image", ""},
    {"%PDF-"sv, "a PDF document", ""},
    {"%!PS"sv, "a PostScript document", ""},
    {"PK\x03\x04"sv, "a ZIP archive", ""},
    {"\x7f"
     "ELF"sv,
     "a program", ""},
    {"\x1f\x8b\x08"sv, "gzip-compressed", "zcat"},
    {"\xfd"
     "7zXZ\0"sv,
     "xz-compressed", "xzcat"},
    {"\x28\xb5\x2f\xfd"sv, "zstd-compressed", "zstdcat"},
};

const Signature* signatureOf(std::string_view head) {
  for (const Signature& s : kSignatures) {
    // substr stops at the end of head, so a head shorter than the signature compares unequal.
    if (head.substr(0, s.bytes.size()) == s.bytes) return &s;
  }
  return nullptr;
}

}  // namespace

std::string_view notPlotKind(std::string_view head) {
  const Signature* s = signatureOf(head);
  return s ? s->kind : std::string_view();
}

std::string notPlotLine(const std::string& path, std::string_view kind, bool skipped) {
  std::string line = path + " is " + std::string(kind) + ", not an HP-GL plot";
  if (skipped) line += "; skipped";
  for (const Signature& s : kSignatures) {
    if (s.kind == kind && !s.decompressor.empty()) {
      line += " (" + std::string(s.decompressor) + " " + path + " | qorda - prints it)";
      break;
    }
  }
  return line + ".\n";
}

}  // namespace qorda
