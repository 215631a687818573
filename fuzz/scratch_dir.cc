/*
 * Keeps the files of the checks under one temporary root for the whole process, with a subfolder
 * for each check. The first scratchDir call makes the root and registers its removal at exit;
 * later calls reuse it. Failures to create or write abort, so a disk problem is not mistaken for a
 * failed check.
 */
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/input_checks.h"

namespace qorda::fuzz {
namespace {

// The string is built before scratchDir registers removeScratch, so at exit it is destroyed only
// after removeScratch has used it.
std::string& scratchPath() {
  static std::string path;
  return path;
}

void removeScratch() {
  std::error_code ec;
  if (!scratchPath().empty()) std::filesystem::remove_all(scratchPath(), ec);
}

}  // namespace

std::string scratchDir(const std::string& check) {
  std::string& path = scratchPath();
  if (path.empty()) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qorda-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    std::atexit(removeScratch);
  }
  std::string dir = path + "/" + check;
  std::error_code ec;
  // create_directories also brings back a scratch root that something
  // outside removed during a long run.
  std::filesystem::create_directories(dir, ec);
  if (ec) std::abort();
  return dir + "/";
}

void writeScratchFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) std::abort();
}

std::string readScratchFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qorda::fuzz
