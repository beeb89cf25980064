// Fuzz target: the PNG and JPEG decoders, and the check of a pre-decoded
// companion. The first byte picks: even, the rest is a picture file; odd, the
// rest is a companion for a small picture of ours, which may only ever give
// exactly that picture's pixels.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "backend/raster/picture_file.h"

namespace {

std::string scratch(const char* name) {
  return "/tmp/gp-fuzz-picture-" + std::to_string(::getpid()) + "-" + name;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// A 5 x 3 picture with alpha, and what it decodes to.
struct Known {
  std::string path = scratch("known.png");
  gp::SoftImage pixels;
  Known() {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 5;
    img.height = 3;
    img.format = PNG_FORMAT_RGBA;
    uint8_t px[5 * 3 * 4];
    for (size_t i = 0; i < sizeof px; ++i) px[i] = uint8_t(i * 41 + 3);
    png_image_write_to_file(&img, path.c_str(), 0, px, 0, nullptr);
    std::string error;
    if (!gp::decodePicture(path, pixels, error)) __builtin_trap();
  }
};

// The straight-alpha path, as a platform's own textures take it.
class Straight : public gp::PictureTarget {
 public:
  uint32_t* allocate(uint32_t w, uint32_t h) override {
    if (w == 0 || h == 0 || w > 4096 || h > 4096) __builtin_trap();
    pixels.assign(size_t(w) * h, 0);
    return pixels.data();
  }
  void discard() override { pixels.clear(); }
  std::vector<uint32_t> pixels;
};

bool same(const gp::SoftImage& a, const gp::SoftImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
         std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * 4) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string error;
  if ((data[0] & 1) == 0) {
    static const std::string file = scratch("input");
    put(file, data + 1, size - 1);
    gp::SoftImage img;
    const bool ok = gp::decodePicture(file, img, error);
    if (ok && (img.width <= 0 || img.height <= 0 || img.width > 4096 || img.height > 4096 ||
               img.pixels.size() != size_t(img.width) * size_t(img.height)))
      __builtin_trap();
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
    Straight straight;
    bool opaque = false;
    if (gp::decodePictureTo(file, straight, opaque, error) != ok) __builtin_trap();
    return 0;
  }
  static const Known known;
  put(known.path + gp::kDecodedSuffix, data + 1, size - 1);
  gp::SoftImage img;
  if (!gp::loadPicture(known.path, img, error) || !same(img, known.pixels)) __builtin_trap();
  return 0;
}
