#include "print/output/png_file.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"

namespace qorda {

struct PngFile::Impl {
  explicit Impl(const std::string& filePath) : file(filePath), path(filePath) {}
  OutputFile file;
  std::string path;
  png_structp png = nullptr;
  png_infop info = nullptr;
  size_t rowBytes = 0;
};

namespace {

void writeData(png_structp png, png_bytep data, size_t length) {
  auto* impl = static_cast<PngFile::Impl*>(png_get_io_ptr(png));
  impl->file.send(std::string_view(reinterpret_cast<const char*>(data), length));
}

void flushData(png_structp png) { static_cast<PngFile::Impl*>(png_get_io_ptr(png))->file.flush(); }

// libpng only fails here on a fault of ours (the file's own failures end
// the program in OutputFile); either way there is no going on.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
  auto* impl = static_cast<PngFile::Impl*>(png_get_error_ptr(png));
  fatal("write " + (impl ? impl->path : std::string("PNG")) + ": " + message, EIO);
}

void pngWarning(png_structp, png_const_charp) {}

}  // namespace

PngFile::PngFile(const std::string& path, PngKind kind, uint32_t width, uint32_t height,
                 double dotsPerInch)
    : impl_(new Impl(path)), path_(path), width_(width), height_(height) {
  impl_->path = path;
  impl_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, impl_, pngError, pngWarning);
  if (!impl_->png) fatal("write " + path, ENOMEM);
  impl_->info = png_create_info_struct(impl_->png);
  if (!impl_->info) fatal("write " + path, ENOMEM);
  png_set_write_fn(impl_->png, impl_, writeData, flushData);
  bool bilevel = kind == PngKind::kBilevel;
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

PngFile::~PngFile() {
  if (impl_) {
    png_destroy_write_struct(&impl_->png, &impl_->info);
    delete impl_;
  }
}

void PngFile::writeRow(const uint8_t* row) {
  if (rows_ >= height_) return;
  png_write_row(impl_->png, row);
  ++rows_;
}

void PngFile::finish(uint8_t fill) {
  if (!impl_) return;
  std::vector<uint8_t> blank(impl_->rowBytes, fill);
  while (rows_ < height_) writeRow(blank.data());
  png_write_end(impl_->png, nullptr);
  impl_->file.close();
  png_destroy_write_struct(&impl_->png, &impl_->info);
  delete impl_;
  impl_ = nullptr;
}

}  // namespace qorda
