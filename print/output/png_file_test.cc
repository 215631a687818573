#include "print/output/png_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/host_error.h"

namespace qorda {
namespace {

// Every write to /dev/full fails with ENOSPC, like a full disk.
constexpr char kFullDisk[] = "/dev/full";

// Rows that do not compress, so the file's buffer fills and libpng's write
// callback meets the failure in the middle of a row.
std::vector<uint8_t> noisyRow(size_t bytes, uint32_t& seed) {
  std::vector<uint8_t> row(bytes);
  for (uint8_t& b : row) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return row;
}

TEST(PngFile, FullDiskThrowsTheFilesError) {
  // Inside libpng, while the rows are compressed.
  bool thrown = false;
  try {
    PngFile png(kFullDisk, PngKind::kRgb, 640, 400, 0);
    uint32_t seed = 1;
    for (int y = 0; y < 400; ++y) png.writeRow(noisyRow(640 * 3, seed).data());
    png.finish(0);
  } catch (const HostError& e) {
    thrown = true;
    EXPECT_EQ("write /dev/full", std::string(e.what()));
    EXPECT_EQ(ENOSPC, e.error());
  }
  EXPECT_TRUE(thrown);
  // At the end, when the small file's buffer goes out on close.
  thrown = false;
  try {
    PngFile png(kFullDisk, PngKind::kBilevel, 8, 2, 0);
    png.finish(0xFF);
  } catch (const HostError& e) {
    thrown = true;
    EXPECT_EQ("write /dev/full", std::string(e.what()));
    EXPECT_EQ(ENOSPC, e.error());
  }
  EXPECT_TRUE(thrown);
}

}  // namespace
}  // namespace qorda
