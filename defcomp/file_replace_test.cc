/*
 * Tests replaceFile on real files: a success, a write that fails part way and a directory that
 * refuses new files. Each case checks the console text, the contents and the directory listing, so
 * a leftover temporary file would show. The failure cases put the changed limit, signal handler or
 * directory mode back before checking.
 */
#include "defcomp/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakes.h"
#include "testing/other_user.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(0, ::stat(path.c_str(), &st));
  // The mask drops the file type but keeps the set-user-ID bit, which the 04755 case needs.
  return st.st_mode & 07777;
}

TEST(ReplaceFile, NewContentsWithTheOldPermissionsAndNoLeftovers) {
  testing::TempDir dir;
  dir.write("prog", "old contents, longer than the new");
  ASSERT_EQ(0, ::chmod(dir.file("prog").c_str(), 04755));
  testing::RecordingOutput console;
  EXPECT_TRUE(replaceFile(dir.file("prog"), "new", console));
  EXPECT_EQ("", console.text);
  EXPECT_EQ("new", dir.read("prog"));
  EXPECT_EQ(04755u, modeOf(dir.file("prog")));
  EXPECT_EQ(std::vector<std::string>{"prog"}, namesIn(dir.path));
}

// A file size limit makes the write fail part way, as a full disk would.
TEST(ReplaceFile, AFailedWriteKeepsTheOldFile) {
  testing::TempDir dir;
  const std::string old(1000, 'o');
  dir.write("prog", old);
  struct rlimit saved;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write return an error instead.
  auto* savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // The new 10000 bytes cross this limit. Only the soft limit is lowered, so it can be raised
  // again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));

  testing::RecordingOutput console;
  bool replaced = replaceFile(dir.file("prog"), std::string(10000, 'n'), console);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);

  EXPECT_FALSE(replaced);
  EXPECT_EQ("flush error\nclose error\n", console.text);
  EXPECT_EQ(old, dir.read("prog"));
  EXPECT_EQ(std::vector<std::string>{"prog"}, namesIn(dir.path));
}

TEST(ReplaceFile, ADirectoryWithoutWritePermissionKeepsTheOldFile) {
  testing::TempDir dir;
  dir.write("prog", "old");
  ASSERT_EQ(0, ::chmod(dir.path.c_str(), 0555));
  // Root writes anywhere: the replacement then runs as another user.
  auto attempt = [&] {
    testing::RecordingOutput console;
    bool replaced = replaceFile(dir.file("prog"), "new", console);
    // Outcome and console text travel as one string, so both ways of running the attempt are
    // checked alike.
    return std::string(replaced ? "replaced\n" : "kept\n") + console.text;
  };
  std::optional<std::string> result =
      ::access(dir.path.c_str(), W_OK) == 0 ? testing::runAsNobody(attempt) : attempt();
  ::chmod(dir.path.c_str(), 0755);
  if (!result) GTEST_SKIP() << "permissions do not bind this user and it cannot become nobody";
  // Creating the temporary file is what fails, so the message shows its name pattern with the X's
  // unfilled.
  EXPECT_EQ("kept\nqorda: create " + dir.file("prog") + ".XXXXXX: Permission denied (error 13)\n",
            *result);
  EXPECT_EQ("old", dir.read("prog"));
  EXPECT_EQ(std::vector<std::string>{"prog"}, namesIn(dir.path));
}

}  // namespace
}  // namespace qorda
