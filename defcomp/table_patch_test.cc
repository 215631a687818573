/*
 * Checks the printer listing, the marker search, the patching in memory and the replacement of
 * real files. fourPrinters supplies the definitions and imageWithTable an executable-like image.
 * The PatchExecutable tests write such images into a temporary folder, run patchExecutable and
 * compare both the console text and the file's bytes. Several expected values come from the
 * functions under test, so the tests with literal text and numbers are what pin those down.
 */
#include "defcomp/table_patch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

const std::string kMarker = "QORDA PRIN";

// The four records differ in name, send string and dpi (100 to 103), so records written in the
// wrong order or twice would show. The send strings hold bytes above 0x7F, which must come through
// unchanged.
PrinterDefinitions fourPrinters() {
  PrinterDefinitions defs;
  const char* names[] = {"A", "B", "C", "D"};
  for (size_t i = 0; i < kPrinterCount; ++i) {
    defs.records[i].name = names[i];
    defs.records[i].send = std::string("\x1B*\xFF\x80") + names[i];
    defs.records[i].dpi = static_cast<uint16_t>(100 + i);
    defs.defined[i] = true;
  }
  return defs;
}

// The records end to end without gaps, as patchImage lays them out. Comparing this with 4 *
// kPrinterDefSize bytes of an image needs sizeof record to equal kPrinterDefSize.
std::string recordBytes(const PrinterDefinitions& defs) {
  std::string bytes;
  for (const PrinterDef& def : defs.records) {
    PrinterDefRecord record = encodePrinterDef(def);
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

// An executable image: `before` bytes of code, the marker field and a
// table of filler, then a tail that holds the marker a second time.
std::string imageWithTable(size_t before) {
  std::string image(before, '\x90');
  image += '\x0A' + kMarker + '\0';
  image += std::string(kPrinterCount * kPrinterDefSize, '\x55');
  // This second marker has only 15 bytes from its first character to the end, far fewer than the
  // 2743 of a table, so findTable still reports kWhole.
  image += "tail " + kMarker + " tail";
  return image;
}

TEST(ListPrinters, ListsAllFourWhenEachWasDefined) {
  testing::RecordingOutput console;
  EXPECT_TRUE(listPrinters(fourPrinters(), console));
  EXPECT_EQ("Printer No.1 = A\nPrinter No.2 = B\nPrinter No.3 = C\nPrinter No.4 = D\n",
            console.text);
}

TEST(ListPrinters, StopsAtTheFirstPrinterWithoutASection) {
  PrinterDefinitions defs = fourPrinters();
  defs.defined[2] = false;
  // Printer 4 is undefined too, yet gets no line: the listing ends at printer 3.
  defs.defined[3] = false;
  testing::RecordingOutput console;
  EXPECT_FALSE(listPrinters(defs, console));
  EXPECT_EQ("Printer No.1 = A\nPrinter No.2 = B\nPrinter No.3 = C not define\n", console.text);
}

TEST(PatchImage, ChangesOnlyTheRecordsBehindTheFirstMarker) {
  // Far beyond the first 61,440 bytes: the whole image is searched.
  const size_t before = 100000;
  std::string image = imageWithTable(before);
  const std::string original = image;
  // One byte stands in front of the marker characters, hence before + 1.
  ASSERT_EQ(before + 1, findMarker(image));

  PrinterDefinitions defs = fourPrinters();
  patchImage(image, findMarker(image), defs);

  const size_t records = before + 1 + kRecordsBehindMarker;
  ASSERT_EQ(original.size(), image.size());
  // Three comparisons cover the whole image: the bytes up to the records, the records, and the
  // tail with its second marker.
  EXPECT_EQ(original.substr(0, records), image.substr(0, records));
  EXPECT_EQ(recordBytes(defs), image.substr(records, 4 * kPrinterDefSize));
  const size_t after = records + 4 * kPrinterDefSize;
  EXPECT_EQ(original.substr(after), image.substr(after));
}

TEST(PatchImage, ATableCutShortByTheEndKeepsTheImageSize) {
  // The marker is at 11 and the records start at 22. The 700 bytes there take the first record
  // (683) and 17 bytes of the second; the third would start at 1388, past the end at 722, so
  // patchImage returns.
  std::string image = std::string(10, 'x') + '\x0A' + kMarker + '\0' + std::string(700, '\x55');
  const size_t size = image.size();
  patchImage(image, findMarker(image), fourPrinters());
  ASSERT_EQ(size, image.size());
  EXPECT_EQ(recordBytes(fourPrinters()).substr(0, 700), image.substr(22));
}

TEST(FindMarker, NeedsAllTenCharacters) {
  EXPECT_EQ(std::string::npos, findMarker(""));
  EXPECT_EQ(std::string::npos, findMarker("QORDA PRI"));
  EXPECT_EQ(std::string::npos, findMarker("QORDA PRIX QORDA FONT qorda prin"));
  // The broken start "QOR" must not hide the marker at 3, and of two adjoining markers the first
  // is reported.
  EXPECT_EQ(3u, findMarker("QORQORDA PRINQORDA PRIN"));
}

// path() only names the file: it does not exist until a test writes it. `console` gathers the text
// of all calls in a test.
class PatchExecutable : public ::testing::Test {
 protected:
  std::string path() const { return dir.file("qorda"); }
  testing::TempDir dir;
  testing::RecordingOutput console;
};

TEST_F(PatchExecutable, ReplacesTheFileAndKeepsItsPermissions) {
  std::string image = imageWithTable(5000);
  dir.write("qorda", image);
  // chmod is not subject to the umask, so the file has exactly this mode before the patch.
  ASSERT_EQ(0, ::chmod(path().c_str(), 0751));

  ASSERT_TRUE(patchExecutable(path(), fourPrinters(), false, console));
  EXPECT_EQ(path() + " update at new printer-code\n", console.text);
  patchImage(image, findMarker(image), fourPrinters());
  EXPECT_EQ(image, dir.read("qorda"));
  struct stat st;
  ASSERT_EQ(0, ::stat(path().c_str(), &st));
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(0751u, st.st_mode & 07777);
}

TEST_F(PatchExecutable, WithoutTheMarkerLeavesTheFileAsItWas) {
  const std::string image = "MZ no table here QORDA PRI";
  dir.write("qorda", image);
  EXPECT_FALSE(patchExecutable(path(), fourPrinters(), false, console));
  EXPECT_EQ("Key code not found.\n", console.text);
  EXPECT_EQ(image, dir.read("qorda"));
}

TEST_F(PatchExecutable, AnUnreadableFileIsReported) {
  EXPECT_FALSE(patchExecutable(path(), fourPrinters(), false, console));
  EXPECT_EQ("qorda: read " + path() + ": No such file or directory (error 2)\n", console.text);
  // A failed read must not leave a new file behind.
  EXPECT_FALSE(dir.exists("qorda"));
}

// Files whose table cannot be patched whole: one line naming the problem,
// and the file as it was.
TEST_F(PatchExecutable, ATableCutShortOrThereTwiceIsRefused) {
  const std::string table = imageWithTable(100);
  struct Case {
    const char* what;
    std::string image;
    std::string line;
  };
  // The second image is 2843 bytes long with its marker at 101, which leaves 2742 bytes, one too
  // few. In the last one the markers at 1 and 112 have 2874 and 2763 bytes behind them, so both
  // count as tables.
  const Case cases[] = {
      {"only the marker", kMarker + "\0\0\0\0", tableCutShortMessage(path())},
      {"a byte short of the fourth record", table.substr(0, 100 + 12 + 2732 - 1),
       tableCutShortMessage(path())},
      {"two whole tables", table + table, tableTwiceMessage(path())},
      {"a marker in front of the table with room behind it", "x" + kMarker + table,
       tableTwiceMessage(path())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("qorda", c.image);
    // The recorded text would otherwise still hold the line of the previous case.
    console.text.clear();
    EXPECT_FALSE(patchExecutable(path(), fourPrinters(), false, console));
    EXPECT_EQ(c.line + "\n", console.text);
    EXPECT_EQ(c.image, dir.read("qorda"));
  }
  // The last byte of the fourth record is the file's last byte: patched.
  std::string exact = table.substr(0, 100 + 12 + 2732);
  // Here 2844 - 101 leaves exactly the 2743 bytes a table needs.
  dir.write("qorda", exact);
  EXPECT_TRUE(patchExecutable(path(), fourPrinters(), false, console));
}

TEST_F(PatchExecutable, ThroughALinkTheFileItNamesIsPatched) {
  const std::string image = imageWithTable(50);
  dir.write("real", image);
  // The relative target is looked up in the folder of the link itself, where "real" was written.
  ASSERT_EQ(0, ::symlink("real", path().c_str()));
  ASSERT_TRUE(patchExecutable(path(), fourPrinters(), false, console));
  struct stat st;
  // lstat looks at the link, where stat would follow it; a link replaced by a plain file would
  // show here.
  ASSERT_EQ(0, ::lstat(path().c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::string patched = image;
  patchImage(patched, findMarker(patched), fourPrinters());
  EXPECT_EQ(patched, dir.read("real"));
}

TEST_F(PatchExecutable, SeveralHardLinksAreSplitOnlyWhenAskedFor) {
  const std::string image = imageWithTable(50);
  dir.write("qorda", image);
  ASSERT_EQ(0, ::link(path().c_str(), dir.file("other").c_str()));
  EXPECT_FALSE(patchExecutable(path(), fourPrinters(), false, console));
  EXPECT_EQ(hardLinksMessage(path(), 2) + "\n", console.text);
  EXPECT_EQ(image, dir.read("qorda"));

  ASSERT_TRUE(patchExecutable(path(), fourPrinters(), true, console));
  EXPECT_NE(image, dir.read("qorda"));
  // Once split, the two names stand for different files: "other" keeps the old table.
  EXPECT_EQ(image, dir.read("other"));
}

TEST_F(PatchExecutable, AnEndlessFileEndsWithALineAboveTheLimit) {
  // Reading this device never reaches an end, so the read has to give up by itself. It fails
  // before the table search, and nothing is replaced.
  EXPECT_FALSE(patchExecutable("/dev/zero", fourPrinters(), false, console));
  EXPECT_EQ("qorda: read /dev/zero: File too large (error 27)\n", console.text);
}

// The tests above build their expected lines with these same functions and would not notice a
// changed wording; the literal texts here do.
TEST(PatchMessages, NameTheFileAndTheProblem) {
  EXPECT_EQ("q: the printer table runs past the end of the file; nothing written",
            tableCutShortMessage("q"));
  EXPECT_EQ("q: more than one printer table; nothing written", tableTwiceMessage("q"));
  EXPECT_EQ("q has 3 hard links; qordac --split-links patches this name alone, nothing written",
            hardLinksMessage("q", 3));
}

}  // namespace
}  // namespace qorda
