/*
 * Checks which argument lists count as a help or version request, and the exact version text.
 */
#include "common/program_help.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

HelpRequest request(std::vector<std::string> args) { return helpRequest(args); }

TEST(ProgramHelp, OnlyAnArgumentOfItsOwnAsksForHelpOrTheVersion) {
  EXPECT_EQ(HelpRequest::kHelp, request({"--help"}));
  EXPECT_EQ(HelpRequest::kHelp, request({"-h"}));
  EXPECT_EQ(HelpRequest::kVersion, request({"--version"}));
  EXPECT_EQ(HelpRequest::kNone, request({}));
  EXPECT_EQ(HelpRequest::kNone, request({"--help", "a.plt"}));
  EXPECT_EQ(HelpRequest::kNone, request({"a.plt", "-h"}));
  EXPECT_EQ(HelpRequest::kNone, request({"-H"}));  // the keyword line "H"
  // Arguments are compared byte for byte, so case matters.
  EXPECT_EQ(HelpRequest::kNone, request({"--Version"}));
}

TEST(ProgramHelp, VersionIsTheBannerAndTheProjectsVersion) {
  // Banner and version text are joined with nothing between them; the program's name and project
  // version follow on the second line.
  EXPECT_EQ("HP-GL plotter file print out program ver 0.21(94/ 8/25)\nqordam 0.21\n",
            versionText("qordam"));
}

}  // namespace
}  // namespace qorda
