// Picture files decoded once, straight into the software rasteriser's format.
#pragma once

#include <string>

#include "backend/sdl/soft_raster.h"

namespace gp {

// Decodes a PNG or JPEG file directly into `out` (premultiplied ARGB8888),
// with no intermediate copy; any other kind of picture goes through SDL_image
// and is converted. False and a message (and an empty image) on failure.
bool decodePicture(const std::string& path, SoftImage& out, std::string& error);

}  // namespace gp
