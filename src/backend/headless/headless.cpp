#include "backend/headless/headless.h"

#include <cstring>
#include <fstream>

#include <SDL_image.h>

namespace gp {

HeadlessDisplay::HeadlessDisplay(int width, int height, HeadlessRaster raster) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot create a ") + std::to_string(width) + "x" + std::to_string(height) +
             " surface: " + SDL_GetError();
    return;
  }
  SDL_FillRect(surface_, nullptr, 0xff000000u);
  if (raster == HeadlessRaster::Direct) {
    renderer_ = std::make_unique<SdlRenderer>(surface_);
    return;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    error_ = std::string("cannot create a software renderer: ") + SDL_GetError();
    return;
  }
  renderer_ = std::make_unique<SdlRenderer>(sdl_);
}

HeadlessDisplay::~HeadlessDisplay() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

uint32_t HeadlessDisplay::pixel(int x, int y) {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  if (renderer_) renderer_->endFrame();
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  uint32_t v;
  std::memcpy(&v, row + 4 * x, 4);
  return v;
}

bool HeadlessDisplay::savePng(const std::string& path, std::string& error) {
  if (!surface_) {
    error = "no surface: " + error_;
    return false;
  }
  if (renderer_) renderer_->endFrame();
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

bool checkWavFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open sound " + path;
    return false;
  }
  char head[12] = {};
  in.read(head, sizeof head);
  if (in.gcount() < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = "not a WAV file: " + path;
    return false;
  }
  // Walk the chunks: a format chunk must come before the samples.
  bool format = false;
  char chunk[8];
  while (in.read(chunk, 8)) {
    const uint32_t size = uint32_t(uint8_t(chunk[4])) | uint32_t(uint8_t(chunk[5])) << 8 |
                          uint32_t(uint8_t(chunk[6])) << 16 | uint32_t(uint8_t(chunk[7])) << 24;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      format = size >= 16;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (format) return true;
      break;
    }
    in.seekg(size + (size & 1), std::ios::cur);
  }
  error = "undecodable WAV file (no format or sample data): " + path;
  return false;
}

std::unique_ptr<SoundClip> SilentAudio::load(const std::string& path, std::string& error) {
  if (!checkWavFile(path, error)) return nullptr;
  return std::make_unique<SoundClip>();
}

}  // namespace gp
