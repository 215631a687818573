// What the three programs answer to --help, -h and --version, and the
// warning for an option that names no keyword.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RunResult;
using testing::TempDir;

// Runs the built programs as child processes and compares their exit status, output and error text
// with what is expected. Each test makes its own TempDir, and run() points the settings directory
// and the printer into it, so that files left there show whether a run went on to do work. The
// banner opens the version text of all three programs, but only qorda's help.
const std::string kBanner = "HP-GL plotter file print out program ver 0.21(94/ 8/25)\n";

RunResult run(const std::string& program, const TempDir& dir,
              const std::vector<std::string>& args) {
  return testing::runProgram(program, args, testing::qordaInDirectory(dir.path));
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandLine, VersionOfEachProgram) {
  TempDir dir;
  for (const auto& [program, name] : {std::pair<std::string, std::string>{QORDA_BIN, "qorda"},
                                      {QORDAC_BIN, "qordac"},
                                      {QORDAM_BIN, "qordam"}}) {
    RunResult r = run(program, dir, {"--version"});
    EXPECT_EQ(0, r.status) << name;
    // The whole output is compared, so nothing may follow the version line: for qordac it is the
    // banner and then "qordac 0.21".
    EXPECT_EQ(kBanner + name + " 0.21\n", r.out);
    EXPECT_EQ("", r.err);
  }
  // Nothing was read or written on the way.
  EXPECT_FALSE(dir.exists("printer"));
  EXPECT_FALSE(dir.exists("qorda.000"));
}

TEST(CommandLine, HelpOfEachProgramAloneOnTheLine) {
  TempDir dir;
  for (const char* flag : {"--help", "-h"}) {
    RunResult qorda = run(QORDA_BIN, dir, {flag});
    EXPECT_EQ(0, qorda.status);
    // A find result of 0 means the output starts with this text; what follows is left open.
    EXPECT_EQ(0u, qorda.out.find(kBanner + "usage:\n  qorda filename [option]\n")) << qorda.out;
    // The keywords the usage text leaves out, after it.
    for (const char* keyword : {"-CRT=n", "-MAXDOT=n", "-LFEED=n", "-ROTATE=n", "-START=n",
                                "-COLOR=n", "-UNIT=n", "-IMAGE=file", "-DUMPUNITS=n", "-FULL=n"})
      EXPECT_TRUE(contains(qorda.out, "\n      " + std::string(keyword))) << keyword;
    // A missing -CRT=n would give npos and still pass as the larger value, so this relies on the
    // loop above having found it.
    EXPECT_LT(qorda.out.find("qorda.cfg file name\n"), qorda.out.find("-CRT=n"));
    EXPECT_EQ("", qorda.err);

    RunResult qordac = run(QORDAC_BIN, dir, {flag});
    EXPECT_EQ(0, qordac.status);
    EXPECT_EQ(0u, qordac.out.find("usage:\n  qordac [executable]\n")) << qordac.out;
    // The directory holds no definition file, so "not found" here would mean that qordac had gone
    // on to look for one.
    EXPECT_FALSE(contains(qordac.out, "not found")) << qordac.out;

    RunResult qordam = run(QORDAM_BIN, dir, {flag});
    EXPECT_EQ(0, qordam.status);
    EXPECT_EQ(0u, qordam.out.find("usage:\n  qordam [file ...]\n")) << qordam.out;
  }
  EXPECT_FALSE(dir.exists("printer"));
  EXPECT_FALSE(dir.exists("qorda.000"));

  // Beside other arguments --help is an option like any other.
  dir.write("a.plt", "IN;");
  // The output name gets a three-digit counter before its extension, hence o000.prn below.
  RunResult r = run(QORDA_BIN, dir, {"a.plt", "--help", "-OUTPUT=o.prn"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("qorda: --help: no such keyword, ignored\n", r.err);
  EXPECT_TRUE(dir.exists("o000.prn"));
}

TEST(CommandLine, AnOptionOfNoKeywordIsNamedAndTheRunGoesOn) {
  TempDir dir;
  dir.write("a.plt", "IN;SP1;PD100,100;");
  // The bad options stand on both sides of a good one, and the warnings must come in command-line
  // order.
  RunResult typo = run(QORDA_BIN, dir, {"a.plt", "-MGA=50", "-OUTPUT=t.prn", "-PEN9=2", "-foo=1"});
  EXPECT_EQ(0, typo.status);
  EXPECT_EQ(
      "qorda: -MGA=50: no such keyword, ignored\n"
      "qorda: -PEN9=2: no such keyword, ignored\n"
      "qorda: -foo=1: no such keyword, ignored\n",
      typo.err);
  // The lower-case -mag must be accepted without a warning. Its 100 percent drawing then serves as
  // the reference: had -MGA=50 been taken for a scale, the two streams would differ.
  RunResult plain = run(QORDA_BIN, dir, {"a.plt", "-OUTPUT=p.prn", "-mag=100"});
  EXPECT_EQ(0, plain.status);
  EXPECT_EQ("", plain.err);
  EXPECT_EQ(dir.read("p000.prn"), dir.read("t000.prn"));
  // The settings file's unknown lines stay silent, as ever.
  dir.write("qorda.cfg", "MGA=50\r\nPRINTER=1\r\n");
  // The same misspelling that warns as an option must give no error text when it comes from
  // qorda.cfg, written only now so that the runs above had no settings file.
  RunResult file = run(QORDA_BIN, dir, {"a.plt", "-OUTPUT=f.prn"});
  EXPECT_EQ("", file.err);
}

}  // namespace
}  // namespace qorda
