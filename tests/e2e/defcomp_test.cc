// qordac against a copy of the built print program, in a temporary
// directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string output;  // standard output and standard error
};

Outcome runIn(const std::string& dir, const std::string& command) {
  qorda::testing::RunResult r = qorda::testing::runShell(dir, command);
  return {r.status, r.out};
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kBuiltInListing =
    "Printer No.1 = ESC/P24(15)\n"
    "Printer No.2 = NM24(15)\n"
    "Printer No.3 = PR24(15)\n"
    "Printer No.4 = ESC/P48(15)\n";

// Four printers of our own.  Printer 1 has bracketed start and end strings,
// a SEND with the width in four digits and an LFEED that is easy to count.
const std::string kNewPrinters =
    "PRINTER=ALPHA BETA GAMMA DELTA\n"
    "NAME=ALPHA\n"
    "DPI=180\n"
    "MAXDOT=2448\n"
    "VSIZE=24\n"
    "DIRECTION=1\n"
    "BIT=[BIT1]\n"
    "NORMAL=[END1]\n"
    "SEND=<S \\n \\$40 >\n"
    "LFEED=| \\l\n"
    "NAME=BETA\n"
    "VSIZE=8\n"
    "NAME=GAMMA\n"
    "DPI=360\n"
    "NAME=DELTA\n"
    "FILE=1\n";

const std::string kNewListing =
    "Printer No.1 = ALPHA\n"
    "Printer No.2 = BETA\n"
    "Printer No.3 = GAMMA\n"
    "Printer No.4 = DELTA\n";

class Qordac : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(QORDA_BIN, dir.file("qorda"));
    built = readFile(QORDA_BIN);
    ASSERT_FALSE(built.empty());
  }

  Outcome qordac(const std::string& args = "") const {
    return runIn(dir.path, std::string(QORDAC_BIN) + args);
  }
  std::string copy() const { return dir.read("qorda"); }
  bool copyIsExecutable() const { return ::access(dir.file("qorda").c_str(), X_OK) == 0; }
  std::string updated(const std::string& name = "qorda") const {
    return name + " update at new printer-code\n";
  }

  qorda::testing::TempDir dir;
  std::string built;
};

TEST_F(Qordac, TheSampleFileRecreatesTheBuiltInPrinters) {
  fs::copy_file(std::string(QORDA_SOURCE_DIR) + "/samples/QORDAC.CFG", dir.file("QORDAC.CFG"));
  Outcome run = qordac();
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(kBuiltInListing + updated(), run.output);
  EXPECT_TRUE(copy() == built) << "the copy is no longer identical to the built program";
  EXPECT_TRUE(copyIsExecutable());
}

TEST_F(Qordac, NewPrintersReachTheUsageTextAndTheOutput) {
  dir.write("QORDAC.CFG", kNewPrinters);
  Outcome run = qordac();
  ASSERT_EQ(0, run.status) << run.output;
  EXPECT_EQ(kNewListing + updated(), run.output);
  const std::string once = copy();

  // Only the four records behind the marker changed.
  ASSERT_EQ(built.size(), once.size());
  size_t marker = built.find("QORDA PRIN");
  ASSERT_NE(std::string::npos, marker);
  EXPECT_EQ(std::string::npos, built.find("QORDA PRIN", marker + 1)) << "the marker occurs twice";
  const size_t records = marker + 11;
  const size_t end = records + 4 * 683;
  EXPECT_TRUE(built.compare(0, records, once, 0, records) == 0);
  EXPECT_TRUE(built.compare(end, std::string::npos, once, end, std::string::npos) == 0);

  // Patching again changes nothing more.
  run = qordac();
  EXPECT_EQ(0, run.status);
  EXPECT_TRUE(copy() == once);
  ASSERT_TRUE(copyIsExecutable());

  Outcome usage = runIn(dir.path, "QORDA_DIR=. ./qorda");
  EXPECT_NE(std::string::npos,
            usage.output.find("      -PRINTER=n  0:CRT,1:ALPHA,2:BETA,3:GAMMA,4:DELTA\n"))
      << usage.output;

  // A small square: the stream starts with the new BIT and ends with the
  // new NORMAL, and its passes use the new SEND and LFEED.
  dir.write("square.plt", "IN;SP1;PA0,0;PD400,0,400,400,0,400,0,0;PU;");
  Outcome print = runIn(dir.path, "QORDA_DIR=. ./qorda -PRINTER=1 -OUTPUT=out.prn square.plt");
  ASSERT_EQ(0, print.status) << print.output;
  std::string stream = dir.read("out000.prn");
  ASSERT_GE(stream.size(), 12u) << print.output;
  EXPECT_EQ("[BIT1]", stream.substr(0, 6));
  EXPECT_EQ("[END1]", stream.substr(stream.size() - 6));
  EXPECT_NE(std::string::npos, stream.find("<S0")) << "no SEND with a four-digit width";
  EXPECT_NE(std::string::npos, stream.find("|\n")) << "no LFEED";
  EXPECT_EQ(std::string::npos, stream.find("\x1B*'")) << "the built-in SEND is still used";
}

// A file printer whose name is empty (the fourth, which the PRINTER line
// leaves unnamed and the empty NAME selects) still writes a file, named
// "printer" and numbered.
TEST_F(Qordac, AFilePrinterWithoutANameWritesAFileNamedPrinter) {
  dir.write("QORDAC.CFG",
            "PRINTER=ALPHA BETA GAMMA\nNAME=ALPHA\nNAME=BETA\nNAME=GAMMA\nNAME=\nFILE=1\n");
  ASSERT_EQ(0, qordac().status);
  dir.write("square.plt", "IN;SP1;PA0,0;PD400,0,400,400,0,400,0,0;PU;");
  qorda::testing::RunOptions options;
  options.cwd = dir.path;
  options.env = {{"QORDA_DIR", dir.path}, {"QORDA_PRINTER", dir.file("no-printer")}};
  qorda::testing::RunResult r =
      qorda::testing::runProgram(dir.file("qorda"), {"-PRINTER=4", "square.plt"}, options);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_FALSE(dir.read("printer000").empty()) << r.out;
  EXPECT_FALSE(dir.exists("no-printer"));
}

TEST_F(Qordac, FindsALowerCaseDefinitionFileAndAnExecutableByPath) {
  fs::create_directory(dir.file("bin"));
  fs::rename(dir.file("qorda"), dir.file("bin/print program"));
  dir.write("qordac.cfg", kNewPrinters);
  Outcome run = qordac(" 'bin/print program'");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(kNewListing + updated("bin/print program"), run.output);
  EXPECT_FALSE(dir.read("bin/print program") == built);
}

TEST_F(Qordac, FailuresChangeNothingAndExitWithStatusOne) {
  const std::string threeSections = kNewPrinters.substr(0, kNewPrinters.find("NAME=DELTA"));
  const std::string notAProgram = "#!/bin/sh\necho no table here\n";
  struct Case {
    const char* what;
    std::string definitions;  // empty: no definition file
    std::string args;
    std::string output;
  };
  const Case cases[] = {
      {"three sections", threeSections, "",
       "Printer No.1 = ALPHA\nPrinter No.2 = BETA\nPrinter No.3 = GAMMA\n"
       "Printer No.4 = DELTA not define\n"},
      {"no marker", kNewPrinters, " other", kNewListing + "Key code not found.\n"},
      {"definition error", kNewPrinters + "VSIZE=97\n", "", "VSIZE=97 is out of renge\n"},
      {"no definition file", "", "", "QORDAC.CFG not found\n"},
      {"no executable", kNewPrinters, " missing", "missing not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(dir.file("QORDAC.CFG"), ec);
    if (!c.definitions.empty()) dir.write("QORDAC.CFG", c.definitions);
    dir.write("other", notAProgram);
    Outcome run = qordac(c.args);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(c.output, run.output);
    EXPECT_TRUE(copy() == built);
    EXPECT_EQ(notAProgram, dir.read("other"));
  }
}

// More failures a user meets, each one line and status 1 with the program
// unchanged: a folder where the definition file should be, and a misspelt
// keyword (it must not add its bytes to the keyword before it).
TEST_F(Qordac, AFolderOrAMisspeltKeywordIsAFailure) {
  fs::create_directory(dir.file("QORDAC.CFG"));
  Outcome run = qordac();
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("qordac: read QORDAC.CFG: Is a directory (error 21)\n", run.output);
  fs::remove(dir.file("QORDAC.CFG"));

  std::string typo = kNewPrinters;
  typo.insert(typo.find("NORMAL=[END1]"), "SNED=\\e K \\n \\$80\n");
  dir.write("QORDAC.CFG", typo);
  run = qordac();
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("line 8: SNED=\\e K \\n \\$80 names no keyword\n", run.output);
  EXPECT_TRUE(copy() == built);
}

// A definition file saved with a byte-order mark is read as without one.
TEST_F(Qordac, AByteOrderMarkIsSkipped) {
  dir.write("QORDAC.CFG", "\xEF\xBB\xBF" + kNewPrinters);
  Outcome run = qordac();
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(kNewListing + updated(), run.output);
  Outcome help = qordac(" --help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.output.find("usage:\n  qordac [executable]\n")) << help.output;
}

TEST_F(Qordac, AnUnwritableDirectoryLeavesTheProgramIntact) {
  dir.write("QORDAC.CFG", kNewPrinters);
  fs::copy_file(QORDAC_BIN, dir.file("qordac"));
  ASSERT_EQ(0, ::chmod(dir.path.c_str(), 0555));
  // Permissions do not bind the superuser: run as nobody.
  std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  Outcome run = runIn(dir.path, asUser + "./qordac");
  ::chmod(dir.path.c_str(), 0755);
  if (run.output.find("setpriv") != std::string::npos) GTEST_SKIP() << run.output;
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(kNewListing + "qordac: create qorda.XXXXXX: Permission denied (error 13)\n",
            run.output);
  EXPECT_TRUE(copy() == built);
  EXPECT_TRUE(copyIsExecutable());
}

TEST_F(Qordac, AFailedWriteLeavesTheProgramIntact) {
  dir.write("QORDAC.CFG", kNewPrinters);
  // A file size limit of 32 KB fails the write part way, as a full disk
  // would; the signal of the limit is ignored, so the write reports it.
  Outcome run =
      runIn(dir.path, "sh -c 'trap \"\" XFSZ; ulimit -f 64; exec " + std::string(QORDAC_BIN) + "'");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(kNewListing + "flush error\nclose error\n", run.output);
  EXPECT_TRUE(copy() == built);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(2u, files) << "a temporary file was left behind";
}

}  // namespace
