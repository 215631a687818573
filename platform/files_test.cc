#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace qorda {
namespace {

TEST(FileExists, OpensForReadingOnly) {
  testing::TempDir dir;
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(fileExists(dir.file("missing")));
  dir.write("there", "x");
  EXPECT_TRUE(fileExists(dir.file("there")));
  EXPECT_EQ("x", dir.read("there"));
}

TEST(FileTests, PathExistsRemoveAndListTheDirectory) {
  testing::TempDir dir;
  dir.write("a", "x");
  dir.write(".hidden", "x");
  EXPECT_TRUE(pathExists(dir.file("a")));
  EXPECT_TRUE(pathExists(dir.path));  // a directory is there too
  EXPECT_FALSE(pathExists(dir.file("missing")));

  std::vector<std::string> names = directoryNames(dir.path);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{".hidden", "a"}), names);
  EXPECT_EQ(std::vector<std::string>{}, directoryNames(dir.file("missing")));

  EXPECT_EQ(0, removeFile(dir.file("a")));
  EXPECT_FALSE(pathExists(dir.file("a")));
  EXPECT_EQ(ENOENT, removeFile(dir.file("a")));
}

TEST(ReadWholeFile, ReadsEveryByte) {
  testing::TempDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.write("big", bytes);
  std::string read;
  EXPECT_EQ(0, readWholeFile(dir.file("big"), read));
  EXPECT_EQ(bytes, read);
  EXPECT_EQ(ENOENT, readWholeFile(dir.file("missing"), read));
  EXPECT_EQ(EISDIR, readWholeFile(dir.path, read));
}

TEST(ReadTextLines, TakesCrLfAndLfAlikeAndKeepsALastLineWithoutEnd) {
  testing::TempDir dir;
  dir.write("cfg", "a\r\nb\n\r\nc");
  std::vector<std::string> lines;
  ASSERT_TRUE(readTextLines(dir.file("cfg"), lines));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "", "c"}), lines);
  EXPECT_FALSE(readTextLines(dir.file("missing"), lines));
}

}  // namespace
}  // namespace qorda
