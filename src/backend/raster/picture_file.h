// Picture files decoded once, straight into the software rasteriser's format.
#pragma once

#include <cstdint>
#include <string>

#include "backend/raster/soft_raster.h"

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

// Where a decoder puts its pixels: rows of `w` ARGB8888 words, one after
// another.
class PictureTarget {
 public:
  virtual ~PictureTarget() = default;
  // Room for w x h pixels, or null when there is none.
  virtual uint32_t* allocate(uint32_t w, uint32_t h) = 0;
  // Drops what a failed decode left.
  virtual void discard() = 0;
};

// Decodes a PNG or JPEG file into `out` with straight (not premultiplied)
// alpha, as for a platform's own textures; `opaque` when it has no alpha at
// all. False and a message on failure.
bool decodePictureTo(const std::string& path, PictureTarget& out, bool& opaque, std::string& error);

}  // namespace gp
