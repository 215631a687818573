#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace qorda {
namespace {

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
