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
  std::filesystem::create_directory(dir.file("DIR.PLT"));
  InputList list = buildInputList(dir.path + "/*.PLT");
  EXPECT_EQ(dir.path + "/", list.pathPrefix);
  EXPECT_EQ((std::vector<std::string>{"ABC.PLT", "ABC1.PLT"}), list.names);
  EXPECT_EQ("ABC.PLT", nextInputName(list));
  EXPECT_EQ("ABC1.PLT", nextInputName(list));
  EXPECT_EQ("", nextInputName(list));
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
  for (int i = 0; i < 1005; ++i) dir.write("f" + std::to_string(10000 + i), "");
  InputList list = buildInputList(dir.path + "/f*");
  EXPECT_EQ(1000u, list.names.size());
  EXPECT_EQ(5u, list.droppedNames);
  EXPECT_EQ("f10999", list.names.back());
}

}  // namespace
}  // namespace qorda
