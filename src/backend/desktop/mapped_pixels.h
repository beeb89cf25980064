// Pixel memory on a POSIX desktop: large blocks are mappings of their own,
// advised onto huge pages; pre-decoded pictures are mapped from their files.
#pragma once

#include <cstddef>

#include "backend/raster/pixel_memory.h"

namespace gp {

// A mapping of at least `bytes` starting on a huge-page boundary (fresh
// pages: zero), or null when the system has none.
void* mapPixelBlock(size_t bytes);
void unmapPixelBlock(void* p, size_t bytes) noexcept;

class MappedPixelMemory : public PixelMemory {
 public:
  void* allocateBlock(size_t bytes) override { return mapPixelBlock(bytes); }
  void releaseBlock(void* p, size_t bytes) noexcept override { unmapPixelBlock(p, bytes); }
  const void* mapFile(const std::string& path, size_t& length) override;
  void unmapFile(const void* base, size_t length) noexcept override;
};

// Makes the pictures made from now on use MappedPixelMemory (one for the process).
void useMappedPixelMemory();

}  // namespace gp
