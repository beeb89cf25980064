#include "backend/sdl/pixel_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gp {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t roundUp(size_t v, size_t to) { return (v + to - 1) / to * to; }

// Whole pages; whole huge pages when that wastes at most an eighth.
size_t mappedLength(size_t bytes) {
  const size_t pages = roundUp(bytes, 4096), huge = roundUp(bytes, kHugePage);
  return huge - pages <= pages / 8 ? huge : pages;
}

}  // namespace

// A mapping of its own, starting on a huge-page boundary, with huge pages
// asked for over the whole huge pages in it.
void* mapPixelBlock(size_t bytes) {
  const size_t length = mappedLength(bytes);
  const size_t span = length + kHugePage;  // room to move the start onto a boundary
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = roundUp(base, kHugePage), end = start + length;
  if (start > base) munmap(raw, start - base);
  if (base + span > end) munmap(reinterpret_cast<void*>(end), base + span - end);
#ifdef MADV_HUGEPAGE
  if (length >= kHugePage) madvise(reinterpret_cast<void*>(start), length / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void unmapPixelBlock(void* p, size_t bytes) noexcept { munmap(p, mappedLength(bytes)); }

PixelStore::PixelStore(const PixelStore& o) {
  resize(o.n_);
  if (n_) std::memcpy(px_, o.px_, n_ * sizeof(uint32_t));
}

void PixelStore::resize(size_t n) {
  if (n == n_ && !mapped()) return;
  PixelStore next;
  if (n) {
    next.px_ = PixelAllocator<uint32_t>().allocate(n);
    next.n_ = n;
    if (const size_t keep = std::min(n, n_)) std::memcpy(next.px_, px_, keep * sizeof(uint32_t));
  }
  swap(next);
}

void PixelStore::clear() noexcept {
  if (mapped())
    munmap(const_cast<void*>(map_), mapLength_);
  else if (px_)
    PixelAllocator<uint32_t>().deallocate(px_, n_);
  px_ = nullptr;
  n_ = 0;
  map_ = nullptr;
  mapLength_ = 0;
}

void PixelStore::adoptMapping(const void* base, size_t length, size_t offset, size_t n) noexcept {
  clear();
  map_ = base;
  mapLength_ = length;
  px_ = reinterpret_cast<uint32_t*>(const_cast<char*>(static_cast<const char*>(base) + offset));
  n_ = n;
}

}  // namespace gp
