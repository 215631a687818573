/*
 * Runs against the system's C library: the handle from openSharedLibrary feeds
 * sharedLibrarySymbol, and both report failure as null.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qorda {
namespace {

TEST(SharedLibraryTest, FindsTheSymbolsOfALoadedLibrary) {
  void* libc = openSharedLibrary("libc.so.6");
  ASSERT_NE(nullptr, libc);
  EXPECT_EQ(libc, openSharedLibrary("libc.so.6"));
  void* symbol = sharedLibrarySymbol(libc, "strlen");
  ASSERT_NE(nullptr, symbol);
  size_t (*length)(const char*);
  // Copying the bytes makes a function pointer of an object pointer without a cast between the two
  // kinds, which C++ supports only conditionally.
  std::memcpy(&length, &symbol, sizeof symbol);
  EXPECT_EQ(5u, length("qorda"));
}

TEST(SharedLibraryTest, AMissingLibraryOrSymbolIsNull) {
  EXPECT_EQ(nullptr, openSharedLibrary("libqorda-none.so.1"));
  void* libc = openSharedLibrary("libc.so.6");
  ASSERT_NE(nullptr, libc);
  EXPECT_EQ(nullptr, sharedLibrarySymbol(libc, "qorda_no_such_function"));
}

}  // namespace
}  // namespace qorda
