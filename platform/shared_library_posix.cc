/*
 * Wraps dlopen and dlsym directly, so a failure comes back as their null pointer.
 */
#include <dlfcn.h>

#include "platform/shared_library.h"

namespace qorda {

void* openSharedLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

void* sharedLibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

}  // namespace qorda
