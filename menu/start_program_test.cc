/*
 * Tests the name and PATH helpers on plain strings, then the search and the start plan on real
 * files in a temporary directory; no program is started. The fixture's file() sets which names
 * exist and whether they are executable, and the tests compare the found kind and path, the
 * argument vector and the dropped text with what those files call for. The message functions are
 * compared as whole lines.
 */
#include "menu/start_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/fatal.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::TempDir;

// Collects elements until the first empty one, the same stop rule as in findProgram; an empty
// element and the end of the list look alike here.
std::vector<std::string> pathElements(std::string_view list) {
  std::vector<std::string> elements;
  size_t position = 0;
  for (;;) {
    std::string d = nextPathElement(list, position);
    if (d.empty()) return elements;
    elements.push_back(d);
  }
}

TEST(StartProgramTest, NameHelpers) {
  EXPECT_EQ("qorda.sh", forceExtension("qorda", "sh"));
  // The only dot lies in the directory part, so the extension is added and replaces nothing.
  EXPECT_EQ("/opt/q-0.21/qorda.sh", forceExtension("/opt/q-0.21/qorda", "sh"));
  EXPECT_EQ("run.sh", forceExtension("run.exe", "sh"));
  EXPECT_EQ("a/x.tar.sh", forceExtension("a/x.tar.gz", "sh"));
  EXPECT_EQ("x.sh", forceExtension("x.", "sh"));

  EXPECT_EQ("qorda", joinPath("", "qorda"));
  EXPECT_EQ("/bin/qorda", joinPath("/bin", "qorda"));
  EXPECT_EQ("/bin/qorda", joinPath("/bin/", "qorda"));

  EXPECT_EQ((std::vector<std::string>{"/a", "/b"}), pathElements(" /a : /b "));
  // An empty element ends the list.
  EXPECT_EQ((std::vector<std::string>{"/a"}), pathElements("/a::/b"));
  EXPECT_EQ((std::vector<std::string>{}), pathElements(":/a"));
  EXPECT_EQ((std::vector<std::string>{}), pathElements(""));
}

class ProgramSearchTest : public ::testing::Test {
 protected:
  // The mode is set in both cases, so it does not depend on the umask or on what write leaves.
  void file(const std::string& name, bool executable) {
    dir.write(name, "#!/bin/sh\n");
    chmod(dir.file(name).c_str(), executable ? 0755 : 0644);
  }
  TempDir dir;
};

TEST_F(ProgramSearchTest, TheBareNameComesBeforeAScript) {
  file("qorda", true);
  file("qorda.sh", false);
  FoundProgram found = findWithExtension(dir.file("qorda"));
  EXPECT_EQ(ProgramKind::kDirect, found.kind);
  EXPECT_EQ(dir.file("qorda"), found.path);
}

TEST_F(ProgramSearchTest, ABareNameWithoutExecutePermissionIsPassedOver) {
  file("qorda", false);
  file("qorda.sh", false);
  FoundProgram found = findWithExtension(dir.file("qorda"));
  EXPECT_EQ(ProgramKind::kScript, found.kind);
  EXPECT_EQ(dir.file("qorda.sh"), found.path);
  EXPECT_EQ(ProgramKind::kNotFound, findWithExtension(dir.file("other")).kind);
}

TEST_F(ProgramSearchTest, PathIsSearchedUpToAnEmptyElement) {
  std::filesystem::create_directory(dir.file("d1"));
  std::filesystem::create_directory(dir.file("d2"));
  std::filesystem::create_directory(dir.file("d3"));
  file("d2/qorda", true);
  file("d3/qorda.sh", false);
  std::string d1 = dir.file("d1"), d2 = dir.file("d2"), d3 = dir.file("d3");
  // d1 is empty, so the search has to move on. The name is tried as given first, so these checks
  // need a working directory without a runnable qorda.
  EXPECT_EQ(dir.file("d2/qorda"), findProgram("qorda", d1 + ":" + d2).path);
  // d3 is listed ahead of d2, so its script beats the executable in d2: the bare name goes before
  // the script only within one directory.
  EXPECT_EQ(dir.file("d3/qorda.sh"), findProgram("qorda", d1 + ":" + d3 + ":" + d2).path);
  EXPECT_EQ(ProgramKind::kNotFound, findProgram("qorda", d1 + "::" + d2).kind);
  // A name with a directory is looked for there only.
  EXPECT_EQ(ProgramKind::kNotFound, findProgram(dir.file("d1/qorda"), d2).kind);
}

TEST_F(ProgramSearchTest, ArgumentsOfTheStart) {
  file("qorda", true);
  StartPlan plan = planStart(dir.file("qorda"), "=qorda.005 a.plt  b.plt", "", "/bin/sh");
  EXPECT_EQ(dir.file("qorda"), plan.program);
  EXPECT_EQ((std::vector<std::string>{dir.file("qorda"), "=qorda.005", "a.plt", "b.plt"}),
            plan.args);
  EXPECT_EQ("", plan.dropped);
  // An empty answer at the file prompt leaves the set argument alone.
  plan = planStart(dir.file("qorda"), "=qorda.000 ", "", "/bin/sh");
  EXPECT_EQ((std::vector<std::string>{dir.file("qorda"), "=qorda.000"}), plan.args);
}

TEST_F(ProgramSearchTest, AScriptGoesToTheInterpreterAsAFile) {
  file("qorda.sh", false);
  // The shell characters have to come through as one untouched argument, split off only at the
  // blank.
  StartPlan plan = planStart(dir.file("qorda"), "=qorda.001 $(x);y", "", "/bin/dash");
  EXPECT_EQ("/bin/dash", plan.program);
  EXPECT_EQ((std::vector<std::string>{"/bin/dash", dir.file("qorda.sh"), "=qorda.001", "$(x);y"}),
            plan.args);
}

// The cut keeps whole words only: a word it would split goes with the rest.
TEST_F(ProgramSearchTest, TheTailIsCutTo126CharactersAtABlank) {
  file("qorda", true);
  const std::string head = "=qorda.002 " + std::string(100, 'a') + " ";  // 112 characters
  struct Case {
    const char* what;
    std::string rest;
    std::string kept;
    std::string dropped;
    size_t words;
  };
  // With 112 characters in head, 14 of rest fit before the limit. "abcdefghijklmn" fills them
  // exactly, so index 126 is the blank or the text simply ends; with 13 letters two blanks lie at
  // indexes 125 and 126, and both vanish from the kept and the dropped text. In the first case the
  // cut falls at the "." of "important_plot.plt", so that word goes whole and 111 characters stay.
  const Case cases[] = {
      {"the cut inside a word", "important_plot.plt zz*.plt", head.substr(0, 111),
       "important_plot.plt zz*.plt", 2},
      {"the cut right after a word", "abcdefghijklmn x.plt", head + "abcdefghijklmn", "x.plt", 1},
      {"the cut at a blank", "abcdefghijklm  x.plt y", head + "abcdefghijklm", "x.plt y", 2},
      {"nothing to cut", "abcdefghijklmn", head + "abcdefghijklmn", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPlan plan = planStart(dir.file("qorda"), head + c.rest, "", "/bin/sh");
    std::string kept;
    // Index 0 is the program's path and is left out; joining with one blank hides blanks at the
    // end of the tail.
    for (size_t i = 1; i < plan.args.size(); ++i) kept += (i > 1 ? " " : "") + plan.args[i];
    EXPECT_EQ(c.kept, kept);
    EXPECT_EQ(c.dropped, plan.dropped);
    EXPECT_EQ(c.words, plan.droppedWords);
  }
  setProgramName("qordam");
  EXPECT_EQ("qordam: the command line is cut to 126 characters, 1 file left out: f.plt",
            cutWarning("f.plt", 1));
  EXPECT_EQ("qordam: the command line is cut to 126 characters, 2 files left out: f.plt -MAG=5",
            cutWarning("f.plt -MAG=5", 2));
  EXPECT_EQ("/x/qorda: not found", missingProgramMessage("/x/qorda"));
}

TEST_F(ProgramSearchTest, SomethingThatCannotBeStartedIsNotExecutable) {
  file("qorda", false);
  std::filesystem::create_directory(dir.file("bin"));
  std::filesystem::create_directory(dir.file("bin/qorda"));
  for (const std::string& name : {dir.file("qorda"), dir.file("bin/qorda")}) {
    SCOPED_TRACE(name);
    StartPlan plan = planStart(name, "=qorda.002 a", "", "/bin/sh");
    EXPECT_EQ(ProgramKind::kNotExecutable, plan.found.kind);
    EXPECT_EQ(name, plan.found.path);
    EXPECT_TRUE(plan.args.empty());
  }
  // Along PATH, a later program that runs wins over an earlier one that
  // cannot; without one, the first is reported.
  std::filesystem::create_directory(dir.file("d"));
  file("d/qorda", true);
  EXPECT_EQ(dir.file("d/qorda"), findProgram("qorda", dir.file("bin") + ":" + dir.file("d")).path);
  // Neither bin/qorda, a directory, nor the plain file qorda in dir.path can run, so the earlier
  // of the two is kept.
  FoundProgram found = findProgram("qorda", dir.file("bin") + ":" + dir.path);
  EXPECT_EQ(ProgramKind::kNotExecutable, found.kind);
  EXPECT_EQ(dir.file("bin/qorda"), found.path);
  EXPECT_EQ("/x/qorda: not executable", notExecutableMessage("/x/qorda"));
}

TEST_F(ProgramSearchTest, NothingFound) {
  StartPlan plan = planStart(dir.file("qorda"), "=qorda.002 a", "", "/bin/sh");
  EXPECT_EQ(ProgramKind::kNotFound, plan.found.kind);
  EXPECT_TRUE(plan.args.empty());
}

}  // namespace
}  // namespace qorda
