// Numbered file names for the files an output makes per input file:
// OUT.PRN gives OUT000.PRN, OUT001.PRN, and so on.
#ifndef QORDA_PRINT_OUTPUT_NUMBERED_NAME_H_
#define QORDA_PRINT_OUTPUT_NUMBERED_NAME_H_

#include <cstdint>
#include <string>

namespace qorda {

// The largest number a numbered name takes.
constexpr int16_t kMaxCounter = 32767;

// The numbered name for `counter`: directory, name and extension of
// `base` kept whole, the counter in (at least) three digits before the
// extension, the last dot of the file name: OUT.PRN gives OUT000.PRN,
// a.b.prn a.b000.prn; a name without an extension (or only a leading dot)
// gets it at its end, never inside a directory name.
std::string numberedName(const std::string& base, int32_t counter);

// Claims the lowest free numbered name from `counter` on by creating it
// empty; counter is advanced to it.  A name under which anything exists (a
// file, a directory, a dangling link) is taken, so runs at once with the
// same base each get a number of their own.  False when every number up to
// 32767 is taken; a failed create for another reason throws HostError.
bool claimFreeNumberedName(const std::string& base, int16_t& counter, std::string& name);

// The line for a base whose every number is taken, e.g. "out.prn: no free
// output file name up to out32767.prn." with `what` "output file".
std::string noFreeNameLine(const std::string& base, const std::string& what);

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_NUMBERED_NAME_H_
