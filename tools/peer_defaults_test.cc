/*
 * Runs withDefaults over a table of short plots and compares the whole output. The text for IN
 * differs from the text for DF, so a mix-up of the two shows.
 */
#include "tools/peer_defaults.h"

#include <gtest/gtest.h>

namespace qorda::tools {
namespace {

TEST(WithDefaults, SetsThemAtTheStartAndAfterEveryInAndDfOutsideText) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  // The escape case splits its literal after \x1b because a hex escape takes in the hex digits
  // that follow, and E is one.
  const Case cases[] = {
      {"at the start and after IN; after DF its own", "IN;SC0,100,0,100;PD100,100;DF;",
       "IP1,2;IN;IP1,2;SC0,100,0,100;PD100,100;DF;SR;"},
      {"IN without its semicolon, and lower case", "INSP1;in;", "IP1,2;IN;IP1,2;SP1;in;IP1,2;"},
      {"IN inside a label, a PE, a comment or a symbol is text",
       "LBPRINTING\x03PE<=INo;CO\"BEGIN\";SMI;IN;",
       "IP1,2;LBPRINTING\x03PE<=INo;CO\"BEGIN\";SMI;IN;IP1,2;"},
      {"a label ends at DT's terminator", "DT@;LBBIN@IN;", "IP1,2;DT@;LBBIN@IN;IP1,2;"},
      {"PCL escapes around HP-GL/2",
       "\x1b"
       "E\x1b%0BIN;\x1b%0A",
       "IP1,2;\x1b"
       "E\x1b%0BIN;IP1,2;\x1b%0A"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, withDefaults(c.in, "IP1,2;", "SR;")) << c.what;
}

}  // namespace
}  // namespace qorda::tools
