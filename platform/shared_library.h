// Libraries loaded when a run first needs them (Xlib for the preview,
// libpng for the page images and the screenshot), so that the runs that
// never use them do not pay for loading them at start.
#ifndef QORDA_PLATFORM_SHARED_LIBRARY_H_
#define QORDA_PLATFORM_SHARED_LIBRARY_H_

namespace qorda {

// The library of file name `soname`, its symbols bound now and kept to
// itself; null when it cannot be loaded.  Loading it again gives the same
// library.  It stays loaded for the rest of the run.
void* openSharedLibrary(const char* soname);

// The address of `name` in `library` (from openSharedLibrary); null when
// the library lacks it.
void* sharedLibrarySymbol(void* library, const char* name);

}  // namespace qorda

#endif  // QORDA_PLATFORM_SHARED_LIBRARY_H_
