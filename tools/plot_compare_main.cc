// plot_compare: says whether qorda's page image and another renderer's
// picture of the same plot, at the same resolution, show the same drawing.
//
//   plot_compare QORDA.png PEER.pbm [--name=NAME] [--tolerance=DOTS]
//                [--outliers=PERCENT] [--search=DOTS] [--diff=OUT.pbm]
//
// The peer's picture has plotter x to the right and y up (hp2xx's -m pbm
// or -m png); it is turned into qorda's frame before the two are aligned.
// Prints one line; exit status 0 for a match, 1 for a difference, 2 when a
// picture cannot be read.  --diff writes both in one colour PPM, x to the
// right and y up: qorda's dots that lie far from the peer's red, the peer's
// far from qorda's blue, the others grey.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/plot_compare.h"

namespace {

bool option(const std::string& arg, const char* name, std::string& value) {
  std::string prefix = std::string("--") + name + "=";
  if (arg.compare(0, prefix.size(), prefix) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qorda::tools;
  std::string files[2], name, value, diff;
  int nfiles = 0;
  CompareLimits limits;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (option(arg, "name", value)) {
      name = value;
    } else if (option(arg, "tolerance", value)) {
      limits.tolerance = std::atoi(value.c_str());
    } else if (option(arg, "outliers", value)) {
      limits.outliers = std::atof(value.c_str()) / 100;
    } else if (option(arg, "search", value)) {
      limits.search = std::atoi(value.c_str());
    } else if (option(arg, "diff", value)) {
      diff = value;
    } else if (arg.compare(0, 2, "--") != 0 && nfiles < 2) {
      files[nfiles++] = arg;
    } else {
      nfiles = -1;
      break;
    }
  }
  if (nfiles != 2 || limits.tolerance < 0 || limits.tolerance > 60 || limits.search < 0) {
    std::fprintf(stderr,
                 "usage: plot_compare QORDA.png PEER.pbm [--name=NAME] [--tolerance=DOTS] "
                 "[--outliers=PERCENT] [--search=DOTS] [--diff=OUT.pbm]\n");
    return 2;
  }
  if (name.empty()) name = files[0];
  Bitmap a, picture;
  std::string error;
  if (!readBitmap(files[0], a, error) || !readBitmap(files[1], picture, error)) {
    std::fprintf(stderr, "plot_compare: %s\n", error.c_str());
    return 2;
  }
  Bitmap b = fromPlotterPicture(picture);
  CompareResult result = comparePictures(a, b, limits);
  std::printf("%s\n", resultLine(name, result, a, b).c_str());
  if (!diff.empty() && !writeDifference(diff, a, b, result, limits)) {
    std::fprintf(stderr, "plot_compare: %s cannot be written\n", diff.c_str());
    return 2;
  }
  return result.match ? 0 : 1;
}
