#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/other_user.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using Failure = FileReplaceResult::Failure;

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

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

// A file size limit stops the write part way; the child's handler of
// SIGXFSZ then sends itself `sig`, so the signal arrives in the middle of
// the replacement (SIGXFSZ itself: the limit's default action ends the
// child there, as SIGKILL would).  Returns the child's wait status.
int replaceInterruptedBy(int sig, const std::string& path, bool create) {
  pid_t pid = ::fork();
  if (pid == 0) {
    static int gSignal;
    gSignal = sig;
    // As in a program started from a terminal, whatever started the tests.
    ::signal(sig, SIG_DFL);
    if (sig != SIGXFSZ) {
      struct sigaction onLimit {};
      onLimit.sa_handler = [](int) { ::raise(gSignal); };
      ::sigaction(SIGXFSZ, &onLimit, nullptr);
    }
    struct rlimit small = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string big(100000, 'n');
    if (create) {
      writeFileWhole(path, big);
    } else {
      replaceFileWhole(path, big);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(ReplaceFileWhole, ASignalDuringTheWriteRemovesTheNewFileAndKeepsTheOld) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    testing::TempDir dir;
    dir.write("prog", "old");
    int status = replaceInterruptedBy(sig, dir.file("prog"), false);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(sig, WTERMSIG(status));
    EXPECT_EQ("old", dir.read("prog"));
    EXPECT_EQ(std::vector<std::string>{"prog"}, namesIn(dir.path));
  }
  // A kill that cannot be caught (SIGKILL, or as here the file size
  // limit's own default action) leaves the new file behind but the old
  // one whole.
  testing::TempDir dir;
  dir.write("qorda.003", "PRINTER=1\r\n");
  int status = replaceInterruptedBy(SIGXFSZ, dir.file("qorda.003"), true);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ("PRINTER=1\r\n", dir.read("qorda.003"));
}

TEST(ReplaceFileWhole, FollowsALinkAndKeepsOwnerGroupAndSpecialBits) {
  testing::TempDir dir;
  dir.write("real", "old");
  ASSERT_EQ(0, ::symlink("real", dir.file("link").c_str()));
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(0, ::chown(dir.file("real").c_str(), 1234, 5678));
  }
  ASSERT_EQ(0, ::chmod(dir.file("real").c_str(), 06755));
  ASSERT_TRUE(replaceFileWhole(dir.file("link"), "new").ok());
  EXPECT_EQ("new", dir.read("real"));
  struct stat link, real;
  ASSERT_EQ(0, ::lstat(dir.file("link").c_str(), &link));
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  ASSERT_EQ(0, ::stat(dir.file("real").c_str(), &real));
  EXPECT_EQ(06755u, real.st_mode & 07777);
  if (root) {
    EXPECT_EQ(1234u, real.st_uid);
    EXPECT_EQ(5678u, real.st_gid);
  }
  EXPECT_EQ((std::vector<std::string>{"link", "real"}), sorted(namesIn(dir.path)));
}

// Only root may give a file away: another user's replacement of a file it
// does not own fails at keeping the owner, and the old file stays whole.
TEST(ReplaceFileWhole, AFileOfAnotherOwnerIsKeptWhenTheOwnerCannotBeKept) {
  testing::TempDir dir;
  dir.write("prog", "old");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another owner";
  ASSERT_EQ(0, ::chown(dir.file("prog").c_str(), 1234, 5678));
  ASSERT_EQ(0, ::chmod(dir.file("prog").c_str(), 0666));
  ASSERT_EQ(0, ::chmod(dir.path.c_str(), 0777));
  std::optional<std::string> result = testing::runAsNobody([&] {
    FileReplaceResult r = replaceFileWhole(dir.file("prog"), "new");
    return std::to_string(static_cast<int>(r.failure)) + " " + std::to_string(r.error) + " " +
           r.operation;
  });
  ::chmod(dir.path.c_str(), 0755);
  if (!result) GTEST_SKIP() << "cannot become the user nobody";
  EXPECT_EQ(std::to_string(static_cast<int>(Failure::kOwner)) + " " + std::to_string(EPERM) +
                " keep the owner and group of " + dir.file("prog"),
            *result);
  EXPECT_EQ("old", dir.read("prog"));
  EXPECT_EQ(std::vector<std::string>{"prog"}, namesIn(dir.path));
}

TEST(WriteFileWhole, CreatesAMissingFileWithTheUmasksPermissions) {
  testing::TempDir dir;
  mode_t mask = ::umask(022);
  FileReplaceResult r = writeFileWhole(dir.file("qordam.cfg"), "title\r\n");
  ::umask(mask);
  ASSERT_TRUE(r.ok()) << r.operation;
  EXPECT_EQ("title\r\n", dir.read("qordam.cfg"));
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.file("qordam.cfg").c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 07777);
}

}  // namespace
}  // namespace qorda
