// The input list: a file specification expanded into sorted names and the
// directory prefix that opens them.
#ifndef QORDA_PRINT_DRIVER_INPUT_LIST_H_
#define QORDA_PRINT_DRIVER_INPUT_LIST_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qorda {

constexpr size_t kMaxInputNames = 1000;

struct InputList {
  std::vector<std::string> names;  // sorted by byte value
  size_t nextIndex = 0;
  std::string pathPrefix;   // the specification up to its last "/"
  size_t droppedNames = 0;  // matches beyond the 1000th
};

// Sets the prefix and the names: a specification that names a file (not a
// directory) is that file alone, even when it holds "*", "?" or "[";
// otherwise one with those characters is a pattern: the directory is
// searched for the names matching its last component, at most 1000 are
// kept, sorted byte by byte (a name that is the beginning of another
// first).  Paths keep their case.
InputList buildInputList(const std::string& spec);

// The name holds a character of the patterns ("*", "?" or "[").
bool hasWildcards(std::string_view name);

// The directory part of a specification: up to and including its last "/".
std::string pathPrefixOf(const std::string& spec);

// The next name, or an empty string once all have been handed out.
std::string nextInputName(InputList& list);

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_INPUT_LIST_H_
