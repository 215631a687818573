// Files that are plainly not HP-GL: images, documents, archives and
// programs, known by the signature of their first bytes, so that printing
// one says what it is instead of sending the plotter commands its bytes
// happen to spell.
#ifndef QORDA_PRINT_INTERP_NOT_A_PLOT_H_
#define QORDA_PRINT_INTERP_NOT_A_PLOT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qorda {

// The bytes of a file's start that notPlotKind looks at.
inline constexpr size_t kSignatureBytes = 8;

// What a file starting with `head` is ("a PNG image", "gzip-compressed",
// ...), or empty when it may be a plot.  HP-GL, and PCL around it, starts
// with none of these signatures.
std::string_view notPlotKind(std::string_view head);

// The line for such a file, with its line end: "pic.png is a PNG image,
// not an HP-GL plot; skipped." when `skipped`, else without "; skipped";
// a compressed file adds how to print it.
std::string notPlotLine(const std::string& path, std::string_view kind, bool skipped);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_NOT_A_PLOT_H_
