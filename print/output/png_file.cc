#include "print/output/png_file.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/host_error.h"
#include "platform/files.h"
#include "platform/shared_library.h"

namespace qorda {
namespace {

// libpng is loaded when the first PNG file is made: the runs that write
// none (most print runs) load none of it.
#define QORDA_PNG_FUNCTIONS(F) \
  F(png_create_info_struct)    \
  F(png_create_write_struct)   \
  F(png_destroy_write_struct)  \
  F(png_error)                 \
  F(png_get_error_ptr)         \
  F(png_get_io_ptr)            \
  F(png_longjmp)               \
  F(png_set_IHDR)              \
  F(png_set_longjmp_fn)        \
  F(png_set_pHYs)              \
  F(png_set_write_fn)          \
  F(png_write_end)             \
  F(png_write_info)            \
  F(png_write_row)

// The library the header describes.
static_assert(PNG_LIBPNG_VER_SONUM == 16);
constexpr char kLibpng[] = "libpng16.so.16";

struct PngFunctions {
#define QORDA_PNG_POINTER(name) decltype(&::name) name = nullptr;
  QORDA_PNG_FUNCTIONS(QORDA_PNG_POINTER)
#undef QORDA_PNG_POINTER
};

// Null when libpng cannot be loaded, or lacks a function.
const PngFunctions* loadPng() {
  static const PngFunctions* loaded = []() -> const PngFunctions* {
    void* library = openSharedLibrary(kLibpng);
    if (!library) return nullptr;
    static PngFunctions functions;
    bool complete = true;
#define QORDA_PNG_LOAD(name)                                \
  if (void* symbol = sharedLibrarySymbol(library, #name)) { \
    std::memcpy(&functions.name, &symbol, sizeof symbol);   \
  } else {                                                  \
    complete = false;                                       \
  }
    QORDA_PNG_FUNCTIONS(QORDA_PNG_LOAD)
#undef QORDA_PNG_LOAD
    return complete ? &functions : nullptr;
  }();
  return loaded;
}

// Before the file is made: a run without libpng fails on the first image.
const PngFunctions& requirePng(const std::string& path) {
  const PngFunctions* functions = loadPng();
  if (!functions) throw HostError(std::string("load ") + kLibpng + " for " + path, ELIBACC);
  return *functions;
}

// Only reached once a file has been made, so with libpng loaded.
const PngFunctions& libpng() { return *loadPng(); }

// What png.h's png_jmpbuf gives, through the loaded library.
std::jmp_buf& jumpBuffer(png_structp png) {
  return *libpng().png_set_longjmp_fn(png, longjmp, sizeof(std::jmp_buf));
}

}  // namespace

struct PngFile::Impl {
  explicit Impl(const std::string& filePath)
      : functions(requirePng(filePath)), file(filePath), path(filePath) {}
  ~Impl() { functions.png_destroy_write_struct(&png, &info); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  const PngFunctions& functions;
  OutputFile file;
  std::string path;
  png_structp png = nullptr;
  png_infop info = nullptr;
  size_t rowBytes = 0;
  // Why the last libpng call gave up: the file's own failure, or libpng's
  // message.
  std::optional<HostError> failure;
};

namespace {

// libpng calls back from C: a failure of the file is kept and libpng is
// left through its error path, never by an exception through its frames.
void writeData(png_structp png, png_bytep data, size_t length) {
  auto* impl = static_cast<PngFile::Impl*>(libpng().png_get_io_ptr(png));
  try {
    impl->file.send(std::string_view(reinterpret_cast<const char*>(data), length));
    return;
  } catch (const HostError& e) {
    impl->failure = e;
  }
  libpng().png_error(png, "output failed");
}

void flushData(png_structp png) {
  auto* impl = static_cast<PngFile::Impl*>(libpng().png_get_io_ptr(png));
  try {
    impl->file.flush();
    return;
  } catch (const HostError& e) {
    impl->failure = e;
  }
  libpng().png_error(png, "output failed");
}

// Back to the setjmp of the call that entered libpng.  libpng only fails
// on its own on a fault of ours.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
  auto* impl = static_cast<PngFile::Impl*>(libpng().png_get_error_ptr(png));
  if (impl && !impl->failure) impl->failure.emplace("write " + impl->path + ": " + message, EIO);
  libpng().png_longjmp(png, 1);
  std::abort();  // png_longjmp does not return
}

void pngWarning(png_structp, png_const_charp) {}

}  // namespace

// Every call into libpng is preceded by setjmp on libpng's jump buffer in
// the same function, with no object in between whose destructor a longjmp
// would skip; a failure comes back there and leaves as the exception.
PngFile::PngFile(const std::string& path, PngKind kind, uint32_t width, uint32_t height,
                 double dotsPerInch)
    : impl_(std::make_unique<Impl>(path)), path_(path), height_(height) {
  const PngFunctions& f = impl_->functions;
  impl_->png = f.png_create_write_struct(PNG_LIBPNG_VER_STRING, impl_.get(), pngError, pngWarning);
  if (!impl_->png) throw HostError("write " + path, ENOMEM);
  impl_->info = f.png_create_info_struct(impl_->png);
  if (!impl_->info) throw HostError("write " + path, ENOMEM);
  const bool bilevel = kind == PngKind::kBilevel;
  if (setjmp(jumpBuffer(impl_->png))) throwFailure();
  f.png_set_write_fn(impl_->png, impl_.get(), writeData, flushData);
  f.png_set_IHDR(impl_->png, impl_->info, width, height, bilevel ? 1 : 8,
                 bilevel ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dotsPerInch > 0) {
    auto perMetre = static_cast<png_uint_32>(std::lround(dotsPerInch / 0.0254));
    f.png_set_pHYs(impl_->png, impl_->info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  f.png_write_info(impl_->png, impl_->info);
  impl_->rowBytes = bilevel ? (width + 7) / 8 : static_cast<size_t>(width) * 3;
}

PngFile::~PngFile() = default;

void PngFile::throwFailure() {
  HostError failure = impl_->failure.value_or(HostError("write " + path_, EIO));
  impl_->failure.reset();
  throw failure;
}

void PngFile::writeRow(const uint8_t* row) {
  if (rows_ >= height_) return;
  if (setjmp(jumpBuffer(impl_->png))) throwFailure();
  impl_->functions.png_write_row(impl_->png, row);
  ++rows_;
}

void PngFile::finish(uint8_t fill) {
  if (!impl_) return;
  std::vector<uint8_t> blank(impl_->rowBytes, fill);
  while (rows_ < height_) writeRow(blank.data());
  if (setjmp(jumpBuffer(impl_->png))) throwFailure();
  impl_->functions.png_write_end(impl_->png, nullptr);
  impl_->file.close();
  impl_.reset();
}

}  // namespace qorda
