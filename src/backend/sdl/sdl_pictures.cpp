/*
 * Moves pictures between SDL surfaces and the rasteriser's formats. Files are decoded straight
 * into a surface through SurfaceTarget, surfaces become premultiplied SoftImages, and a surface's
 * own memory can be wrapped as a drawing target without a copy.
 */
#include "backend/sdl/sdl_pictures.h"

#include <utility>

#include "backend/raster/picture_file.h"

namespace gp {
namespace {

class SurfaceTarget : public PictureTarget {
 public:
  ~SurfaceTarget() override { discard(); }
  // The decoder writes rows back to back, hence the pitch check; a second call drops the first
  // surface.
  uint32_t* allocate(uint32_t w, uint32_t h) override {
    discard();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return nullptr;
    if (surface_->pitch != int(w) * 4) {  // never so for 32-bit pixels; refused rather than assumed
      discard();
      return nullptr;
    }
    return static_cast<uint32_t*>(surface_->pixels);
  }
  void discard() override {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  // Hands the surface to the caller, who must free it; the destructor then finds nothing to
  // discard.
  SDL_Surface* release() { return std::exchange(surface_, nullptr); }

 private:
  SDL_Surface* surface_ = nullptr;
};

}  // namespace

PixelTarget pixelTargetOf(SDL_Surface* s) {
  PixelTarget t;
  if (!s || (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888)) return t;
  // Borrowed memory: the target is good only while the surface lives.
  t.pixels = s->pixels;
  t.width = s->w;
  t.height = s->h;
  t.stride = s->pitch;
  t.format = s->format->format == SDL_PIXELFORMAT_RGB888 ? PixelFormat::Xrgb8888 : PixelFormat::Argb8888;
  return t;
}

SoftImage toSoftImage(SDL_Surface* surface) {
  SoftImage img;
  if (!surface) return img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return img;
  img.width = s->w;
  img.height = s->h;
  img.pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, in bytes, as SDL may pad them; the image's own rows are packed.
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    uint32_t* dst = img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t c = src[x], a = c >> 24;
      if (a == 255) {
        dst[x] = c;
        continue;
      }
      // Premultiplies with rounding: 200 at alpha 128 is (25600 + 127) / 255 = 100, and a channel
      // never exceeds its alpha.
      auto pm = [a](uint32_t ch) { return (ch * a + 127) / 255; };
      dst[x] = a << 24 | pm((c >> 16) & 255) << 16 | pm((c >> 8) & 255) << 8 | pm(c & 255);
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  img.findRuns();
  return img;
}


SDL_Surface* loadPictureSurface(const std::string& path, std::string& error) {
  SurfaceTarget target;
  bool opaque = false;
  // On failure the target's destructor frees a surface already allocated.
  if (!decodePictureTo(path, target, opaque, error)) return nullptr;
  return target.release();
}

}  // namespace gp
