/*
 * Checks in a temporary directory which file name findDefinitionFile picks as more candidates
 * appear.
 */
#include "defcomp/compiler.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace qorda {
namespace {

TEST(FindDefinitionFile, TakesTheExactNameFirstThenAnyLetterCase) {
  testing::TempDir dir;
  EXPECT_EQ("", findDefinitionFile(dir.path));
  dir.write("QORDAC.CFG.bak", "");
  dir.write("qordac.cfgx", "");
  EXPECT_EQ("", findDefinitionFile(dir.path));
  dir.write("qordac.cfg", "");
  dir.write("Qordac.Cfg", "");
  // Both names match in any case; "Q" (51h) sorts before "q" (71h).
  EXPECT_EQ("Qordac.Cfg", findDefinitionFile(dir.path));
  dir.write("QORDAC.CFG", "");
  EXPECT_EQ("QORDAC.CFG", findDefinitionFile(dir.path));
}

}  // namespace
}  // namespace qorda
