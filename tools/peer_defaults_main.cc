// hpgl_peer_defaults: writes a copy of a plot file with the given commands
// at its start and after every IN (AT_IN) and after every DF (AT_DF), for a
// peer renderer whose own device defaults differ from qorda's.
//
//   hpgl_peer_defaults IN OUT AT_IN [AT_DF]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/peer_defaults.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: hpgl_peer_defaults IN OUT AT_IN [AT_DF]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hpgl_peer_defaults: %s cannot be opened\n", argv[1]);
    return 2;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream out(argv[2], std::ios::binary);
  out << qorda::tools::withDefaults(bytes, argv[3], argc == 5 ? argv[4] : "");
  out.close();
  if (!out) {
    std::fprintf(stderr, "hpgl_peer_defaults: %s cannot be written\n", argv[2]);
    return 2;
  }
  return 0;
}
