// A fresh directory for one test, removed with everything in it afterwards.
#ifndef QORDA_TESTING_TEMP_DIR_H_
#define QORDA_TESTING_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qorda::testing {

// Ties a directory's lifetime to an object: the constructor creates it, the helpers resolve names
// against its path, and the destructor deletes the whole tree.
class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/qorda-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable buffer; path takes its copy
    // before base goes away.
    char* made = mkdtemp(base.data());
    path = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return path + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  // A file that can't be opened reads as "", so use exists() to tell missing from empty.
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

  std::string path;
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_TEMP_DIR_H_
