// hpgl_scaling_points: writes a copy of a plot file whose scaling points P1
// and P2 start at the given corners (an IP at its start and after every
// IN), for a peer renderer whose own default sheet differs from qorda's.
//
//   hpgl_scaling_points IN OUT P1X,P1Y,P2X,P2Y
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/scaling_points.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hpgl_scaling_points IN OUT P1X,P1Y,P2X,P2Y\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hpgl_scaling_points: %s cannot be opened\n", argv[1]);
    return 2;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream out(argv[2], std::ios::binary);
  out << qorda::tools::withScalingPoints(bytes, argv[3]);
  out.close();
  if (!out) {
    std::fprintf(stderr, "hpgl_scaling_points: %s cannot be written\n", argv[2]);
    return 2;
  }
  return 0;
}
