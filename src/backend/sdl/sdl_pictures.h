// Between SDL surfaces and our rasteriser's pictures and pixel targets.
#pragma once

#include <string>

#include <SDL.h>

#include "backend/raster/soft_raster.h"

namespace gp {

// The surface's pixels as a target; an invalid one unless it is ARGB8888 or
// XRGB8888 (SDL_PIXELFORMAT_RGB888).
PixelTarget pixelTargetOf(SDL_Surface* surface);

// Converts any surface; an empty image when the conversion fails.
SoftImage toSoftImage(SDL_Surface* surface);

// A picture file as a new ARGB8888 surface with straight alpha (for SDL's
// renderers and the window icon); null and a message on failure.
SDL_Surface* loadPictureSurface(const std::string& path, std::string& error);

}  // namespace gp
