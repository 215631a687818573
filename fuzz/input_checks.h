// The inputs the programs read, each run through the program's own code
// and checked for what must hold whatever the bytes are.  The libFuzzer
// targets call these, and so does the test that replays the seed corpora
// and the inputs that once failed.
#ifndef QORDA_FUZZ_INPUT_CHECKS_H_
#define QORDA_FUZZ_INPUT_CHECKS_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/keys.h"
#include "common/text_output.h"

namespace qorda::fuzz {

// Each returns "" when every check held, else what went wrong.

// An HP-GL file printed by the print program to a numbered output file.
// The first kPipelineHeaderSize bytes choose the settings (printer 1 to 4,
// EMS, LFEED, MAG, ROTATE, OFFSETX, OFFSETY, one PEN and one LINE line);
// the rest is the plot file.  A second run, with the unit store in the
// other memory, must print the same bytes.
std::string checkPipeline(std::string_view data);
constexpr size_t kPipelineHeaderSize = 8;

// The options the header bytes stand for, without -OUTPUT and the file.
std::vector<std::string> pipelineOptions(std::string_view header);

// An HP-GL/2 file printed with FULL=1 to numbered output files (and page
// images).  The first kFullHeaderSize bytes choose the printer (1 to 4),
// LFEED, the page images, MAG, ROTATE, PAPER (none, A4, A5, A4L), MARGIN,
// FIT, TILE and the offsets; the rest is the plot file.  Every stream is
// framed by the printer's strings, and one thread prints what three do.
std::string checkFullPlot(std::string_view data);
constexpr size_t kFullHeaderSize = 6;

// The options the header bytes stand for, without OUTPUT, IMAGE and the
// file.
std::vector<std::string> fullOptions(std::string_view header);

// A settings file of the print program, and the same lines as options.
std::string checkSettingsLines(std::string_view data);

// A printer definition file through the compiler's parser, the patch of a
// printer table, and a band encoded with every printer it defines.
std::string checkDefinitionFile(std::string_view data);

// A set file loaded by the menu, saved and loaded again.
std::string checkSetFile(std::string_view data);

// A directory of this process's own for the files one check writes (with
// its final "/"), removed when the process ends normally.  Each check has
// its own, so that no check finds another's files.
std::string scratchDir(const std::string& check);
void writeScratchFile(const std::string& path, std::string_view data);
std::string readScratchFile(const std::string& path);

class NullOutput : public TextOutput {
 public:
  void write(std::string_view) override {}
};

// A keyboard whose input has ended: no key is ever pending.
class NoKeys : public KeySource {
 public:
  int poll() override { return -1; }
  int wait() override { return -1; }
  bool atEnd() const override { return true; }
};

}  // namespace qorda::fuzz

#endif  // QORDA_FUZZ_INPUT_CHECKS_H_
