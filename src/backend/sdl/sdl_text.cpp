/*
 * Sets texts through a private SdlRenderer that targets a one-pixel surface on a single thread; if
 * that surface could not be made there is no renderer, and a text fails with SDL's error.
 */
#include "backend/sdl/sdl_text.h"

#include <SDL.h>

#include "backend/sdl/sdl_renderer.h"

namespace gp {

struct SdlText::Surface {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  ~Surface() {
    if (s) SDL_FreeSurface(s);
  }
};

SdlText::SdlText() : surface_(std::make_unique<Surface>()) {
  if (surface_->s) renderer_ = std::make_unique<SdlRenderer>(surface_->s, 1);
}

// Members go in reverse order, so the renderer dies before the surface it targets.
SdlText::~SdlText() = default;

bool SdlText::rasterise(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                        std::string& error) {
  if (!renderer_) {
    error = std::string("cannot set texts: ") + SDL_GetError();
    return false;
  }
  return renderer_->rasteriseText(utf8, style, out, width, error);
}

void SdlText::setFontResolver(FontResolver* fonts) {
  if (renderer_) renderer_->setFontResolver(fonts);
}

}  // namespace gp
