#include "print/interp/stroke_font.h"

#include <array>
#include <string_view>

namespace qorda {
namespace {

// The glyphs as pen paths on the grid (see encodeGlyphPath).
constexpr std::string_view kGlyphPaths[kGlyphCount] = {
    // 20h to 2Fh: blank ! " # $ % & ' ( ) * + , - . /
    "",
    "4239 3B3C",
    "2224 4244",
    "2B33 4B53 1565 0959",
    "6453231415264657594A2A19 313D",
    "*62 030525252303 6B69494B6B",
    "6C161322425354080B1C3C68",
    "4234",
    "5133262A3C4E",
    "2143565A4C2E",
    "3339 1458 5418",
    "343A 0767",
    "3B3C2E",
    "1757",
    "3B3C",
    "0C62",
    // 30h to 3Fh: 0 to 9 : ; < = > ?
    "2242646A4C2C0A0422 53",
    "14323C 1C5C",
    "04224264660C6C",
    "03125263655626 56676B5C1C0B",
    "5C520969",
    "6212072646686A4C1C0B",
    "523214070A2C4C6A68462608",
    "02622C",
    "261513224253554626080A2C4C6A6846",
    "1C3C5A676442220406284866",
    "3536 3B3C",
    "3536 3B3C2E",
    "63076B",
    "0565 0969",
    "03670B",
    "04224264653839 3B3C",
    // 40h to 4Fh: @ A to O
    "59553527395968644222040A2C5C",
    "*526C 1A6A",
    "*125263655616 56676A5C0C",
    "635222140A1C4C5B",
    "*1242645A3C0C",
    "5C0C1262 1747",
    "*1262 1747",
    "635222140A1C4C5B6848",
    "*12 625C 1757",
    "1C5C 3C42 2262",
    "3262 524B3C1C0A",
    "*12 6208 355C",
    "120C5C",
    "*1238625C",
    "*125C62",
    "22425365695B4C2C1B09051322",
    // 50h to 5Fh: P to Z [ \ ] ^ _
    "*125263655717",
    "22425365695B4C2C1B09051322 396C",
    "*125263655717 376C",
    "63522213162757686B5C1C0B",
    "0262 423C",
    "120A2C4C5A62",
    "023C62",
    "021C365C62",
    "0C62 125C",
    "123762 372C",
    "12620C5C",
    "51312D4D",
    "026C",
    "11413D0D",
    "153255",
    "0E6E",
    // 60h to 6Fh: ` a to o (the grave accent is blank)
    "",
    "675616070B1C5C6B 666C",
    "020C 071656676B5C1C0B",
    "675616070B1C5C6B",
    "626C 675616070B1C5C6B",
    "0969675616070B1C5C6B",
    "635232232C 0646",
    "675616070B1C5C6B 666E5F1F1F0E",
    "020C 071656676C",
    "363C 3334",
    "464E3F1F0E 4344",
    "020C 560A 286C",
    "22323B4C",
    "060C 071626373C 374656676C",
    "060C 071656676C",
    "1656676B5C1C0B0716",
    // 70h to 7Eh: p to z { | } ~
    "060F 071656676B5C1C0B",
    "666F 675616070B1C5C6B",
    "060C 08265667",
    "675616070819596A6B5C1C0B",
    "232B3C5C6B 0656",
    "060B1C5C6B 666C",
    "063C66",
    "061C385C66",
    "066C 660C",
    "063C 661F",
    "06660C6C",
    "51323627383C5D",
    "313D",
    "11323647383C1D",
    "051424465665",
    // A0h to AFh: blank, half-width full stop, corner brackets, comma,
    // middle dot, wo, small a i u e o ya yu yo tsu
    "",
    "2C3C4B4A39291A1A1B2C",
    "191252",
    "555C2C",
    "192A3C",
    "3747483837",
    "0363584A2C 1757",
    "16565748 373A2C",
    "5619 383C",
    "3637 191757593C",
    "1757 373C 0C6C",
    "0868 464C3B 481C",
    "086759 263C",
    "18585C 0C6C",
    "17575C1C 2959",
    "1729 3749 675A2C",
    // B0h to BFh: prolonged sound mark, a i u e o ka ki ku ke ko sa shi su
    // se so
    "0767",
    "02626346 2435381C",
    "6208 353C",
    "3234 070464674A2C",
    "1454 343C 0C6C",
    "0565 424C3B 450B",
    "05656A5C4B 32280C",
    "0464 0868 224C",
    "3206 2464582C",
    "2207 1565 453A1C",
    "03636C0C",
    "0565 2228 52593C",
    "0324 0627 0C3A65",
    "1363470C 386C",
    "056557 222B3C6C",
    "0327 63571C",
    // C0h to CFh: ta chi tsu te to na ni nu ne no ha hi fu he ho ma
    "3206 2464582C 2658",
    "5214 0666 333A1C",
    "0316 2336 63582C",
    "1252 0565 35391C",
    "222C 2658",
    "0565 42492C",
    "1454 0B6B",
    "1363570C 166C",
    "3233 04640A 373C 486A",
    "62571C",
    "240A 446C",
    "1655 121B2C6C",
    "0363571C",
    "08256B",
    "0565 323C2B 180B 586B",
    "036338 264B",
    // D0h to DFh: mi mu me mo ya yu yo ra ri ru re ro wa n, voiced and
    // semi-voiced sound marks
    "1254 1557 096C",
    "320B6A 586C",
    "621C 155A",
    "1353 0666 333B4C6C",
    "056447 223C",
    "15555B 0B6B",
    "13535C1C 1757",
    "1252 0565592C",
    "1318 52582C",
    "23280C 424C69",
    "121C67",
    "04646C0C04",
    "0306 0363582C",
    "0325 0C3A65",
    "1224 3244",
    "22324334241322",
};

using FontBlock = std::array<uint8_t, kStrokeFontSize>;

constexpr FontBlock buildFont() {
  FontBlock block{};
  block[0] = kFontMarkerLength;
  auto marker = fontMarkerChars();
  for (size_t i = 0; i < kFontMarkerLength; ++i) block[1 + i] = static_cast<uint8_t>(marker[i]);
  for (size_t k = 0; k < kGlyphCount; ++k) {
    GlyphRecord record = encodeGlyphPath(kGlyphPaths[k]);
    for (size_t i = 0; i < kGlyphRecordSize; ++i) {
      block[kFontMarkerFieldSize + k * kGlyphRecordSize + i] = record[i];
    }
  }
  return block;
}

}  // namespace

// Not const, so it lands in the initialised data as one block; read only
// through a volatile pointer.
alignas(16) constinit FontBlock gStrokeFont = buildFont();

int glyphIndex(uint8_t code) {
  int k = code <= 0x7E ? code - 0x20 : code - 0x41;
  if (k < 0 || k >= static_cast<int>(kGlyphCount)) return -1;
  return k;
}

GlyphRecord glyphRecord(int k) {
  if (k < 0 || k >= static_cast<int>(kGlyphCount)) return GlyphRecord{};
  // The block does not change while the program runs: every record is
  // read from it once, at the first glyph drawn.
  static const std::array<GlyphRecord, kGlyphCount> records = [] {
    std::array<GlyphRecord, kGlyphCount> all{};
    const volatile uint8_t* font = gStrokeFont.data();
    for (size_t g = 0; g < kGlyphCount; ++g) {
      const size_t base = kFontMarkerFieldSize + g * kGlyphRecordSize;
      for (size_t i = 0; i < kGlyphRecordSize; ++i) all[g][i] = font[base + i];
    }
    return all;
  }();
  return records[static_cast<size_t>(k)];
}

}  // namespace qorda
