#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace qorda {
namespace {

using Failure = FileReplaceResult::Failure;

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ReplaceFileWhole, EachFailingStepIsNamedAndLeavesNothingBehind) {
  testing::TempDir dir;
  FileReplaceResult missing = replaceFileWhole(dir.file("absent"), "new");
  EXPECT_EQ(Failure::kStat, missing.failure);
  EXPECT_EQ(ENOENT, missing.error);
  EXPECT_EQ("stat " + dir.file("absent"), missing.operation);
  EXPECT_EQ(std::vector<std::string>{}, namesIn(dir.path));

  // A directory in the file's place: the new file cannot replace it.
  ASSERT_EQ(0, ::mkdir(dir.file("sub").c_str(), 0755));
  dir.write("sub/x", "x");
  FileReplaceResult overDirectory = replaceFileWhole(dir.file("sub"), "new");
  EXPECT_EQ(Failure::kRename, overDirectory.failure);
  EXPECT_EQ(EISDIR, overDirectory.error);
  EXPECT_EQ(std::vector<std::string>{"sub"}, namesIn(dir.path));
}

}  // namespace
}  // namespace qorda
