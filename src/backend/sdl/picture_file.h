// Picture files decoded once, straight into the software rasteriser's format.
#pragma once

#include <string>

#include "backend/sdl/soft_raster.h"

namespace gp {

// Decodes a PNG or JPEG file (colour or grey) directly into `out`
// (premultiplied ARGB8888), with no intermediate copy. False and a message
// (and an empty image) on failure, other kinds of file included.
bool decodePicture(const std::string& path, SoftImage& out, std::string& error);

// The same picture as a new ARGB8888 surface with straight alpha (for SDL's
// renderers and the window icon); null and a message on failure.
SDL_Surface* loadPictureSurface(const std::string& path, std::string& error);

}  // namespace gp
