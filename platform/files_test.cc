#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/host_error.h"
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

// An installed copy: prefix/bin holds the programs, prefix/share/qorda the
// default settings file.
struct InstalledCopy {
  InstalledCopy() {
    std::filesystem::create_directories(dir.file("p/bin"));
    std::filesystem::create_directories(dir.file("p/share/qorda"));
    dir.write("p/share/qorda/qorda.cfg", "PRINTER=1\r\n");
  }
  std::string bin() const { return dir.file("p/bin/"); }
  testing::TempDir dir;
};

TEST(ProgramDir, QordaDirThenAFolderWithSettingsThenTheUsersFolder) {
  InstalledCopy copy;
  Environment env;
  env.home = copy.dir.file("home");
  env.qordaDir = "/opt/sets";
  EXPECT_EQ("/opt/sets/", programDirFor(env, copy.bin()));
  env.qordaDir = "";

  // The user's folder is made on first use with the installed defaults,
  // and kept as the user leaves it afterwards.
  EXPECT_EQ(copy.dir.file("home/.config/qorda/"), programDirFor(env, copy.bin()));
  EXPECT_EQ("PRINTER=1\r\n", copy.dir.read("home/.config/qorda/qorda.cfg"));
  copy.dir.write("home/.config/qorda/qorda.cfg", "PRINTER=2\r\n");
  EXPECT_EQ(copy.dir.file("home/.config/qorda/"), programDirFor(env, copy.bin()));
  EXPECT_EQ("PRINTER=2\r\n", copy.dir.read("home/.config/qorda/qorda.cfg"));

  env.xdgConfigHome = copy.dir.file("xdg");
  EXPECT_EQ(copy.dir.file("xdg/qorda/"), programDirFor(env, copy.bin()));
  EXPECT_EQ("PRINTER=1\r\n", copy.dir.read("xdg/qorda/qorda.cfg"));
  env.xdgConfigHome = "relative/config";  // not a base folder: HOME's
  EXPECT_EQ(copy.dir.file("home/.config/qorda/"), programDirFor(env, copy.bin()));

  // A folder holding qorda.cfg beside the program is the program directory.
  copy.dir.write("p/bin/qorda.cfg", "");
  EXPECT_EQ(copy.bin(), programDirFor(env, copy.bin()));
}

TEST(ProgramDir, WithoutInstalledDefaultsOrAHome) {
  testing::TempDir dir;
  Environment env;
  // No share folder: the user's folder is made empty.
  env.home = dir.file("home");
  EXPECT_EQ(dir.file("home/.config/qorda/"), programDirFor(env, dir.file("bin/")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("home/.config/qorda")));
  EXPECT_FALSE(dir.exists("home/.config/qorda/qorda.cfg"));
  // No home at all: the executable's folder, as before.
  env.home = "";
  EXPECT_EQ(dir.file("bin/"), programDirFor(env, dir.file("bin/")));
  // A file where the folder should be is the report of the failure.
  dir.write("file", "");
  env.home = dir.file("file");
  try {
    programDirFor(env, dir.file("bin/"));
    ADD_FAILURE() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(ENOTDIR, e.error());
    EXPECT_EQ("create " + dir.file("file"), std::string(e.what()));
  }
}

}  // namespace
}  // namespace qorda
