#include "print/driver/input_list.h"

#include <algorithm>
#include <string_view>

#include "platform/files.h"

namespace qorda {

std::string pathPrefixOf(const std::string& spec) {
  size_t slash = spec.rfind('/');
  return slash == std::string::npos ? std::string() : spec.substr(0, slash + 1);
}

bool hasWildcards(std::string_view name) {
  return name.find_first_of("*?[") != std::string_view::npos;
}

InputList buildInputList(const std::string& spec) {
  InputList list;
  list.pathPrefix = pathPrefixOf(spec);
  const std::string name = spec.substr(list.pathPrefix.size());
  if (name.empty()) return list;
  // A name that is there is that file, whatever characters it holds; only
  // a name that is not there is a pattern.  Plain names never read the
  // directory, so many of them cost one test each.
  if (pathExists(spec)) {
    if (!isDirectory(spec)) list.names.push_back(name);
    return list;
  }
  if (!hasWildcards(name)) return list;
  list.names = searchDirectory(spec);
  if (list.names.size() > kMaxInputNames) {
    list.droppedNames = list.names.size() - kMaxInputNames;
    // Keep the first 1000 in sorted order, so which ones run does not
    // depend on the directory's order.
    std::sort(list.names.begin(), list.names.end());
    list.names.resize(kMaxInputNames);
  }
  // std::string compares bytes as unsigned char, which is the byte order.
  std::sort(list.names.begin(), list.names.end());
  return list;
}

std::string nextInputName(InputList& list) {
  if (list.nextIndex < list.names.size()) return list.names[list.nextIndex++];
  return std::string();
}

}  // namespace qorda
