// Picture files decoded once, straight into the software rasteriser's format.
#pragma once

#include <string>
#include <vector>

#include "backend/sdl/soft_raster.h"

namespace gp {

// Decodes a PNG or JPEG file (colour or grey) directly into `out`
// (premultiplied ARGB8888), with no intermediate copy. False and a message
// (and an empty image) on failure, other kinds of file included.
bool decodePicture(const std::string& path, SoftImage& out, std::string& error);

// Starts decoding `paths` on a thread of its own, one after another. The
// first decodePicture of each then takes that result (waiting for it if need
// be), message and all, instead of decoding it again. Once a process.
void prefetchPictures(std::vector<std::string> paths);

// The same picture as a new ARGB8888 surface with straight alpha (for SDL's
// renderers and the window icon); null and a message on failure.
SDL_Surface* loadPictureSurface(const std::string& path, std::string& error);

}  // namespace gp
