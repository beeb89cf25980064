// The few names of SDL's surface API that our rasteriser and picture decoders
// use, for a build without SDL: a plain block of 32-bit pixels. Goes once the
// rasteriser draws into a pixel target of its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

using Uint8 = uint8_t;
using Uint32 = uint32_t;

inline constexpr Uint32 SDL_PIXELFORMAT_ARGB8888 = 0x16362004u;
inline constexpr Uint32 SDL_PIXELFORMAT_RGB888 = 0x16161804u;

struct SDL_PixelFormat {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
};

struct SDL_Rect {
  int x, y, w, h;
};

struct SDL_Surface {
  SDL_PixelFormat* format = nullptr;
  int w = 0, h = 0, pitch = 0;
  void* pixels = nullptr;
  SDL_PixelFormat formatStore;
  bool ownsPixels = false;
};

// A surface over `pixels` (not owned) of w x h ARGB8888 pixels.
inline SDL_Surface* gpWrapPixels(void* pixels, int w, int h) {
  auto* s = new SDL_Surface;
  s->formatStore.format = SDL_PIXELFORMAT_ARGB8888;
  s->format = &s->formatStore;
  s->w = w;
  s->h = h;
  s->pitch = w * 4;
  s->pixels = pixels;
  return s;
}

inline SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32, int w, int h, int, Uint32 format) {
  if (w < 0 || h < 0 || format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  void* px = std::calloc(size_t(w) * size_t(h) + 1, 4);
  if (!px) return nullptr;
  SDL_Surface* s = gpWrapPixels(px, w, h);
  s->ownsPixels = true;
  return s;
}

inline void SDL_FreeSurface(SDL_Surface* s) {
  if (!s) return;
  if (s->ownsPixels) std::free(s->pixels);
  delete s;
}

inline SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 format, Uint32) {
  if (!src || format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, format);
  if (!s) return nullptr;
  for (int y = 0; y < src->h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<const uint8_t*>(src->pixels) + y * src->pitch,
                size_t(src->w) * 4);
  return s;
}

inline int SDL_LockSurface(SDL_Surface*) { return 0; }
inline void SDL_UnlockSurface(SDL_Surface*) {}

inline int SDL_FillRect(SDL_Surface* s, const SDL_Rect* r, Uint32 color) {
  if (!s) return -1;
  int x0 = 0, y0 = 0, x1 = s->w, y1 = s->h;
  if (r) {
    x0 = r->x < 0 ? 0 : r->x;
    y0 = r->y < 0 ? 0 : r->y;
    x1 = r->x + r->w > s->w ? s->w : r->x + r->w;
    y1 = r->y + r->h > s->h ? s->h : r->y + r->h;
  }
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = x0; x < x1; ++x) row[x] = color;
  }
  return 0;
}
