// Memory for decoded pictures: not zero-filled, large blocks where the
// platform puts them (huge pages on a desktop), and pictures whose pixels a
// file holds already decoded, mapped where the platform can map files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace gp {

// Blocks of at least this many bytes come from the platform's PixelMemory
// (a desktop's are mappings of their own on huge pages: a 4 MiB picture then
// costs two page faults instead of a thousand).
inline constexpr size_t kLargePixelBlock = size_t(2) << 20;

// Where large pixel blocks and mapped picture files come from. The default
// serves blocks from the heap and maps no file.
class PixelMemory {
 public:
  virtual ~PixelMemory() = default;
  // A block of `bytes` (>= kLargePixelBlock), its contents unset; null when there is none.
  virtual void* allocateBlock(size_t bytes);
  virtual void releaseBlock(void* p, size_t bytes) noexcept;
  // The bytes of the file at `path`, read-only, and their number; null when
  // the file cannot be mapped (the caller then reads it).
  virtual const void* mapFile(const std::string& path, size_t& length);
  virtual void unmapFile(const void* base, size_t length) noexcept;
};

// The platform's, for pictures made from now on (each store gives its memory
// back to the one it came from); null restores the default. Not owned.
void setPixelMemory(PixelMemory* memory);
PixelMemory& pixelMemory();

// A picture's pixels (ARGB8888 words): either memory of its own, left unset
// when made (pictures are decoded straight into it, so zero-filling it first,
// and taking every page fault for that, would be wasted), or a read-only file
// mapping it unmaps when it goes. Pixels are written only while the store owns
// them (after resize(), before the picture is shown); a mapped store's data()
// must never be written through.
class PixelStore {
 public:
  PixelStore() noexcept = default;
  PixelStore(const PixelStore& o);  // the copy owns its pixels
  PixelStore(PixelStore&& o) noexcept { swap(o); }
  PixelStore& operator=(PixelStore o) noexcept {
    swap(o);
    return *this;
  }
  ~PixelStore() { clear(); }

  // n pixels of its own: the first min(n, size()) kept, the rest unset.
  // Throws std::bad_alloc when there is no memory.
  void resize(size_t n);
  void clear() noexcept;
  // Takes over `length` bytes that `memory` mapped read-only at `base`; its
  // pixels are the `n` words from `base + offset`.
  void adoptMapping(PixelMemory& memory, const void* base, size_t length, size_t offset, size_t n) noexcept;
  bool mapped() const noexcept { return mapLength_ != 0; }

  uint32_t* data() noexcept { return px_; }
  const uint32_t* data() const noexcept { return px_; }
  size_t size() const noexcept { return n_; }
  bool empty() const noexcept { return n_ == 0; }
  uint32_t& operator[](size_t i) noexcept { return px_[i]; }
  uint32_t operator[](size_t i) const noexcept { return px_[i]; }

  void swap(PixelStore& o) noexcept {
    std::swap(px_, o.px_);
    std::swap(n_, o.n_);
    std::swap(map_, o.map_);
    std::swap(mapLength_, o.mapLength_);
    std::swap(memory_, o.memory_);
  }

 private:
  uint32_t* px_ = nullptr;
  size_t n_ = 0;
  const void* map_ = nullptr;  // the mapping, when mapped()
  size_t mapLength_ = 0;
  PixelMemory* memory_ = nullptr;  // where a large block or the mapping came from
};

}  // namespace gp
