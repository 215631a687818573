/*
 * Copies the input in one forward pass and adds the caller's commands at the start and behind each
 * IN and DF that stands as a command. At each position the scan finds an escape, a pair of letters
 * or some other byte. The pair decides how many of the bytes after it go out unread, so that
 * letters inside text are not taken for commands.
 */
#include "tools/peer_defaults.h"

#include <cctype>

namespace qorda::tools {
namespace {

constexpr char kEtx = 0x03, kEsc = 0x1B;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string withDefaults(const std::string& hpgl, const std::string& atIn,
                         const std::string& atDf) {
  std::string out = atIn;
  char terminator = kEtx;
  size_t i = 0, n = hpgl.size();
  // Copies up to and including the first byte `end` (or to the end).
  auto copyThrough = [&](char end) {
    while (i < n) {
      char c = hpgl[i++];
      out.push_back(c);
      if (c == end) return;
    }
  };
  while (i < n) {
    char c = hpgl[i];
    if (c == kEsc) {  // a PCL or device-control escape: up to its capital letter
      out.push_back(c);
      ++i;
      while (i < n) {
        char e = hpgl[i++];
        out.push_back(e);
        // In ESC%0B the bytes % and 0 lie below 0x40, so the escape ends with B and the scan takes
        // up the HP-GL right behind it.
        if (e >= 0x40 && e <= 0x5E) break;
      }
      continue;
    }
    if (!isLetter(c) || i + 1 >= n || !isLetter(hpgl[i + 1])) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::string mnemonic{static_cast<char>(std::toupper(static_cast<unsigned char>(c))),
                         static_cast<char>(std::toupper(static_cast<unsigned char>(hpgl[i + 1])))};
    out.append(hpgl, i, 2);
    i += 2;
    if (mnemonic == "IN" || mnemonic == "DF") {
      while (i < n && !isLetter(hpgl[i]) && hpgl[i] != ';' && hpgl[i] != kEsc)
        out.push_back(hpgl[i++]);
      // The added commands need a finished IN or DF before them, so one without a semicolon gets
      // its own: INSP1; becomes IN;IP1,2;SP1; when atIn is IP1,2;.
      if (i < n && hpgl[i] == ';')
        out.push_back(hpgl[i++]);
      else
        out.push_back(';');
      out += mnemonic == "IN" ? atIn : atDf;
    } else if (mnemonic == "LB" || mnemonic == "BL") {
      copyThrough(terminator);
    } else if (mnemonic == "WD") {
      copyThrough(kEtx);
    } else if (mnemonic == "PE") {
      copyThrough(';');
    } else if (mnemonic == "DT") {
      terminator = kEtx;
      if (i < n && hpgl[i] != ';') terminator = hpgl[i], out.push_back(hpgl[i++]);
    } else if (mnemonic == "SM") {
      if (i < n && hpgl[i] != ';') out.push_back(hpgl[i++]);
    } else if (mnemonic == "CO") {
      while (i < n && hpgl[i] != '"' && !isLetter(hpgl[i])) out.push_back(hpgl[i++]);
      if (i < n && hpgl[i] == '"') {
        out.push_back(hpgl[i++]);
        copyThrough('"');
      }
    }
  }
  return out;
}

}  // namespace qorda::tools
