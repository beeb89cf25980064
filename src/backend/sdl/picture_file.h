// Picture files decoded once, straight into the software rasteriser's format.
#pragma once

#include <string>

#include "backend/sdl/soft_raster.h"

namespace gp {

// Decodes a PNG or JPEG file (colour or grey) directly into `out`
// (premultiplied ARGB8888), with no intermediate copy. False and a message
// (and an empty image) on failure, other kinds of file included.
bool decodePicture(const std::string& path, SoftImage& out, std::string& error);

// A picture may also ship pre-decoded: its companion file, named after it
// with this suffix ("splashscreen.jpg.argb"), holds a small header and then,
// from a page boundary, exactly the pixels decodePicture() gives. It is a
// cache, not an asset: the header names the picture's size, the CRC32 of its
// bytes and that of the pixels written, and a missing, stale or damaged
// companion is passed over.
inline constexpr const char* kDecodedSuffix = ".argb";

// decodePicture(), but from `path`'s companion when there is one that matches
// the file beside it: mapped read-only, nothing decoded or copied.
bool loadPicture(const std::string& path, SoftImage& out, std::string& error);

// Decodes `path` and writes its companion to `companion` (replaced whole, by
// rename). Refuses, with a message, a picture that cannot be decoded or that
// decodes only in part (a cut-off or damaged JPEG).
bool writeDecodedPicture(const std::string& path, const std::string& companion, std::string& error);

// The same picture as a new ARGB8888 surface with straight alpha (for SDL's
// renderers and the window icon); null and a message on failure.
SDL_Surface* loadPictureSurface(const std::string& path, std::string& error);

}  // namespace gp
