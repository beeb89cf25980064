/*
 * Gives a picture's pixels their memory and takes it back. A store holds a small array from
 * std::allocator, a large block from a PixelMemory, or a file mapping; clear() tells them apart by
 * mapLength_ and memory_ and returns each to where it came from. resize() builds the new pixels in
 * a second store and swaps the two.
 */
#include "backend/raster/pixel_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace gp {
namespace {

PixelMemory heap;
PixelMemory* current = &heap;

}  // namespace

void* PixelMemory::allocateBlock(size_t bytes) { return ::operator new(bytes, std::nothrow); }
void PixelMemory::releaseBlock(void* p, size_t) noexcept { ::operator delete(p); }
const void* PixelMemory::mapFile(const std::string&, size_t&) { return nullptr; }
void PixelMemory::unmapFile(const void*, size_t) noexcept {}

void setPixelMemory(PixelMemory* memory) { current = memory ? memory : &heap; }
PixelMemory& pixelMemory() { return *current; }

PixelStore::PixelStore(const PixelStore& o) {
  resize(o.n_);
  if (n_) std::memcpy(px_, o.px_, n_ * sizeof(uint32_t));
}

void PixelStore::resize(size_t n) {
  // A mapped store goes on even at the same size: its read-only pixels become a copy it may write.
  if (n == n_ && !mapped()) return;
  PixelStore next;
  if (n) {
    if (n > size_t(-1) / sizeof(uint32_t)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(uint32_t);
    // 1024 x 512 pixels are 2097152 bytes, just enough for a PixelMemory block.
    if (bytes >= kLargePixelBlock) {
      next.memory_ = &pixelMemory();
      next.px_ = static_cast<uint32_t*>(next.memory_->allocateBlock(bytes));
      if (!next.px_) throw std::bad_alloc();
    } else {
      next.px_ = std::allocator<uint32_t>().allocate(n);
    }
    next.n_ = n;
    if (const size_t keep = std::min(n, n_)) std::memcpy(next.px_, px_, keep * sizeof(uint32_t));
  }
  // A throw above leaves this store as it was; from here next's destructor frees the old pixels.
  swap(next);
}

void PixelStore::clear() noexcept {
  if (mapped())
    memory_->unmapFile(map_, mapLength_);
  else if (px_ && memory_)
    memory_->releaseBlock(px_, n_ * sizeof(uint32_t));
  else if (px_)
    std::allocator<uint32_t>().deallocate(px_, n_);
  px_ = nullptr;
  n_ = 0;
  map_ = nullptr;
  mapLength_ = 0;
  memory_ = nullptr;
}

void PixelStore::adoptMapping(PixelMemory& memory, const void* base, size_t length, size_t offset,
                              size_t n) noexcept {
  clear();
  memory_ = &memory;
  map_ = base;
  mapLength_ = length;
  px_ = reinterpret_cast<uint32_t*>(const_cast<char*>(static_cast<const char*>(base) + offset));
  n_ = n;
}

}  // namespace gp
