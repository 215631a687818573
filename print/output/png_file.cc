#include "print/output/png_file.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <optional>
#include <vector>

#include "common/host_error.h"
#include "platform/files.h"

namespace qorda {

struct PngFile::Impl {
  explicit Impl(const std::string& filePath) : file(filePath), path(filePath) {}
  ~Impl() { png_destroy_write_struct(&png, &info); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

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
  auto* impl = static_cast<PngFile::Impl*>(png_get_io_ptr(png));
  try {
    impl->file.send(std::string_view(reinterpret_cast<const char*>(data), length));
    return;
  } catch (const HostError& e) {
    impl->failure = e;
  }
  png_error(png, "output failed");
}

void flushData(png_structp png) {
  auto* impl = static_cast<PngFile::Impl*>(png_get_io_ptr(png));
  try {
    impl->file.flush();
    return;
  } catch (const HostError& e) {
    impl->failure = e;
  }
  png_error(png, "output failed");
}

// Back to the setjmp of the call that entered libpng.  libpng only fails
// on its own on a fault of ours.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
  auto* impl = static_cast<PngFile::Impl*>(png_get_error_ptr(png));
  if (impl && !impl->failure) impl->failure.emplace("write " + impl->path + ": " + message, EIO);
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

}  // namespace

// Every call into libpng is preceded by setjmp on libpng's jump buffer in
// the same function, with no object in between whose destructor a longjmp
// would skip; a failure comes back there and leaves as the exception.
PngFile::PngFile(const std::string& path, PngKind kind, uint32_t width, uint32_t height,
                 double dotsPerInch)
    : impl_(std::make_unique<Impl>(path)), path_(path), width_(width), height_(height) {
  impl_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, impl_.get(), pngError, pngWarning);
  if (!impl_->png) throw HostError("write " + path, ENOMEM);
  impl_->info = png_create_info_struct(impl_->png);
  if (!impl_->info) throw HostError("write " + path, ENOMEM);
  const bool bilevel = kind == PngKind::kBilevel;
  if (setjmp(png_jmpbuf(impl_->png))) throwFailure();
  png_set_write_fn(impl_->png, impl_.get(), writeData, flushData);
  png_set_IHDR(impl_->png, impl_->info, width, height, bilevel ? 1 : 8,
               bilevel ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dotsPerInch > 0) {
    auto perMetre = static_cast<png_uint_32>(std::lround(dotsPerInch / 0.0254));
    png_set_pHYs(impl_->png, impl_->info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(impl_->png, impl_->info);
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
  if (setjmp(png_jmpbuf(impl_->png))) throwFailure();
  png_write_row(impl_->png, row);
  ++rows_;
}

void PngFile::finish(uint8_t fill) {
  if (!impl_) return;
  std::vector<uint8_t> blank(impl_->rowBytes, fill);
  while (rows_ < height_) writeRow(blank.data());
  if (setjmp(png_jmpbuf(impl_->png))) throwFailure();
  png_write_end(impl_->png, nullptr);
  impl_->file.close();
  impl_.reset();
}

}  // namespace qorda
