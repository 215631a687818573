#include "platform/key_sequences.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace qorda {
namespace {

// Bytes that arrive after given gaps, in milliseconds of waiting.
class TimedScript : public TimedByteSource {
 public:
  void type(const std::string& bytes, int gapBefore = 0) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      entries_.push_back({static_cast<unsigned char>(bytes[i]), i == 0 ? gapBefore : 0});
    }
  }
  int pollFor(int millis) override {
    if (entries_.empty()) {
      ended_ = true;
      return -1;
    }
    Entry& next = entries_.front();
    if (millis >= 0 && next.gap > millis) {
      next.gap -= millis;
      return -1;
    }
    int byte = next.byte;
    entries_.pop_front();
    return byte;
  }
  bool atEnd() const override { return ended_; }

 private:
  struct Entry {
    int byte;
    int gap;
  };
  std::deque<Entry> entries_;
  bool ended_ = false;
};

// The DOS bytes the menu reads for what the terminal sends, up to the end
// of the input (which then reads as ESC once more).
std::string translate(const std::string& sent, bool utf8 = true) {
  TimedScript script;
  script.type(sent);
  MenuKeys keys(script, utf8);
  std::string out;
  for (;;) {
    int b = keys.wait();
    if (keys.atEnd()) break;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string dos(int code) { return std::string(1, '\0') + static_cast<char>(code); }

TEST(KeySequencesTest, TerminalSequencesBecomeDosKeys) {
  struct Case {
    const char* comment;
    std::string sent;
    std::string read;
  } cases[] = {
      {"cursor up", "\x1b[A", dos(0x48)},
      {"cursor down", "\x1b[B", dos(0x50)},
      {"cursor right", "\x1b[C", dos(0x4D)},
      {"cursor left", "\x1b[D", dos(0x4B)},
      {"application cursor keys", "\x1bOA\x1bOB\x1bOC\x1bOD",
       dos(0x48) + dos(0x50) + dos(0x4D) + dos(0x4B)},
      {"Ctrl+left and right", "\x1b[1;5D\x1b[1;5C", dos(0x73) + dos(0x74)},
      {"Shift+Tab", "\x1b[Z", dos(0x0F)},
      {"Insert, Delete, Page Up, Page Down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       dos(0x52) + dos(0x53) + dos(0x49) + dos(0x51)},
      {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF",
       dos(0x47) + dos(0x4F) + dos(0x47) + dos(0x4F) + dos(0x47) + dos(0x4F)},
      {"an unknown sequence is an unknown key", "\x1b[15~", dos(0x00)},
      {"plain keys pass", "ab\r\t", "ab\r\t"},
      {"backspace is Ctrl-H", "\x7f", "\x08"},
      {"a UTF-8 character arrives as Shift-JIS", "\xe3\x81\x82", "\x82\xa0"},
      {"half-width katakana", "\xef\xbd\xb1", "\xb1"},
      {"a character Shift-JIS cannot hold is dropped",
       "a\xf0\x9f\x98\x80"
       "b",
       "ab"},
      // Alt with a key (or ESC and a key within one key's time): the key
      // alone, as no Alt binding exists; it must not cancel an edit.
      {"Alt+letter is the letter", "\x1bx", "x"},
      {"Alt+digit and Alt+blank",
       "\x1b"
       "5\x1b ",
       "5 "},
      {"ESC, then Alt+a",
       "\x1b\x1b"
       "a.",
       "\x1b"
       "a."},
      {"ESC and Enter are both keys", "\x1b\r.", "\x1b\r."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read, translate(c.sent)) << c.comment;
}

TEST(KeySequencesTest, WithoutUtf8BytesPassAsTyped) {
  EXPECT_EQ("\x82\xa0", translate("\x82\xa0", false));
}

TEST(KeySequencesTest, ALoneEscIsTheEscKey) {
  TimedScript script;
  script.type("\x1b");
  script.type("[A", kSequenceMillis + 1);  // too late to belong to the ESC
  MenuKeys keys(script, true);
  EXPECT_EQ(0x1b, keys.wait());
  EXPECT_EQ('[', keys.wait());
  EXPECT_EQ('A', keys.wait());
}

TEST(KeySequencesTest, AKeyTypedAfterEscIsAKeyOfItsOwn) {
  // Within the sequence time, but not with the ESC: ESC, then the key.
  TimedScript script;
  script.type("\x1b");
  script.type("q", 10);
  MenuKeys keys(script, true);
  EXPECT_EQ(0x1b, keys.wait());
  EXPECT_EQ('q', keys.wait());
}

TEST(KeySequencesTest, PollReportsNoKeyAndTheEndReadsAsEsc) {
  TimedScript script;
  script.type("q", 1000);
  MenuKeys keys(script, true);
  EXPECT_EQ(-1, keys.poll());
  EXPECT_FALSE(keys.atEnd());
  EXPECT_EQ('q', keys.wait());
  EXPECT_EQ(0x1b, keys.poll());
  EXPECT_TRUE(keys.atEnd());
  EXPECT_EQ(0x1b, keys.wait());
  EXPECT_EQ(0x1b, keys.wait());
}

}  // namespace
}  // namespace qorda
