/*
 * Builds input lists over files in a temporary directory of each test's own, and checks the names,
 * their order, the prefix and the count of dropped names. The files are written empty because only
 * their names matter here. One test also hands the names out through nextInputName, which moves
 * the list's own index.
 */
#include "print/driver/input_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/temp_dir.h"

namespace qorda {
namespace {

TEST(InputList, SortsMatchesByByteValueAndKeepsThePrefix) {
  testing::TempDir dir;
  for (const char* name : {"ABC1.PLT", "ABC.PLT", "abc.plt", "x.txt", ".hidden.plt"})
    dir.write(name, "");
  // This name fits the pattern too, yet the expected list lacks it: a directory is not an input.
  std::filesystem::create_directory(dir.file("DIR.PLT"));
  InputList list = buildInputList(dir.path + "/*.PLT");
  EXPECT_EQ(dir.path + "/", list.pathPrefix);
  EXPECT_EQ((std::vector<std::string>{"ABC.PLT", "ABC1.PLT"}), list.names);
  EXPECT_EQ("ABC.PLT", nextInputName(list));
  EXPECT_EQ("ABC1.PLT", nextInputName(list));
  EXPECT_EQ("", nextInputName(list));
  // Asking again after the end is harmless, since the index stops at the number of names.
  EXPECT_EQ("", nextInputName(list));
}

TEST(InputList, ANameThatBeginsAnotherComesFirst) {
  testing::TempDir dir;
  dir.write("ABC", "");
  dir.write("ABC.PLT", "");
  InputList list = buildInputList(dir.path + "/ABC*");
  EXPECT_EQ((std::vector<std::string>{"ABC", "ABC.PLT"}), list.names);
}

TEST(InputList, NoMatchAndNoDirectoryGiveAnEmptyList) {
  testing::TempDir dir;
  EXPECT_TRUE(buildInputList(dir.path + "/*.plt").names.empty());
  EXPECT_TRUE(buildInputList("").names.empty());
  EXPECT_EQ("", pathPrefixOf("plot.plt"));
  EXPECT_EQ("/a/b/", pathPrefixOf("/a/b/*.plt"));
}

TEST(InputList, KeepsAtMostAThousandNames) {
  testing::TempDir dir;
  // Starting at 10000 gives every number five digits, so byte order is numeric order: f10000 to
  // f10999 are kept, and f11000 to f11004 are the five dropped.
  for (int i = 0; i < 1005; ++i) dir.write("f" + std::to_string(10000 + i), "");
  InputList list = buildInputList(dir.path + "/f*");
  EXPECT_EQ(1000u, list.names.size());
  EXPECT_EQ(5u, list.droppedNames);
  EXPECT_EQ("f10999", list.names.back());
}

// A specification that names a file is that file, even with pattern
// characters in it; only one that names nothing is a pattern.
TEST(InputList, AnExistingNameIsThatFileAndOnlyOtherNamesArePatterns) {
  testing::TempDir dir;
  for (const char* name : {"a[1].plt", "a1.plt", "b\\.plt", "x*.plt", "xy.plt", ".hidden"})
    dir.write(name, "");
  dir.write("\x83\x5C*.plt", "");  // a Shift-JIS pair whose second byte is "\"
  dir.write("\x83\x5Cz.plt", "");
  std::filesystem::create_directory(dir.file("sub"));
  struct Case {
    const char* spec;
    std::vector<std::string> names;
  };
  // "a[12].plt" names no file, so it is a pattern whose brackets stand for one character, 1 or 2:
  // it matches a1.plt but not a[1].plt.
  const Case cases[] = {
      {"a[1].plt", {"a[1].plt"}},
      {"a[12].plt", {"a1.plt"}},
      {"b\\.plt", {"b\\.plt"}},
      {"x*.plt", {"x*.plt"}},
      {"x?.plt", {"x*.plt", "xy.plt"}},
      {".hidden", {".hidden"}},
      {"\x83\x5C*.plt", {"\x83\x5C*.plt"}},
      {"\x83\x5C?.plt", {"\x83\x5C*.plt", "\x83\x5Cz.plt"}},
      {"absent.plt", {}},
      {"sub", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    InputList list = buildInputList(dir.path + "/" + c.spec);
    EXPECT_EQ(c.names, list.names);
    EXPECT_EQ(dir.path + "/", list.pathPrefix);
  }
}

}  // namespace
}  // namespace qorda
