// Memory for decoded pictures: not zero-filled, and large blocks on huge
// pages where the system offers them; or a read-only mapping of a file that
// holds a picture's pixels already decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace gp {

// Blocks of at least this many bytes get their own mapping, advised onto huge
// pages: a 4 MiB picture then costs two page faults instead of a thousand.
inline constexpr size_t kLargePixelBlock = size_t(2) << 20;

// A block of `bytes` (>= kLargePixelBlock), or null when the system has none.
void* mapPixelBlock(size_t bytes);
void unmapPixelBlock(void* p, size_t bytes) noexcept;

// An allocator whose resize() leaves new elements uninitialised: pictures are
// decoded straight into their pixels, so zero-filling them first (and taking
// every page fault for it) would be wasted.
template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    if (bytes >= kLargePixelBlock) {
      if (void* p = mapPixelBlock(bytes)) return static_cast<T*>(p);
      throw std::bad_alloc();
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) >= kLargePixelBlock)
      unmapPixelBlock(p, n * sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};

// A picture's pixels (ARGB8888 words): either memory of its own, from
// PixelAllocator, or a read-only file mapping it unmaps when it goes. Pixels
// are written only while the store owns them (after resize(), before the
// picture is shown); a mapped store's data() must never be written through.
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
  // Takes over `length` bytes mapped read-only at `base`; its pixels are the
  // `n` words from `base + offset`.
  void adoptMapping(const void* base, size_t length, size_t offset, size_t n) noexcept;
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
  }

 private:
  uint32_t* px_ = nullptr;
  size_t n_ = 0;
  const void* map_ = nullptr;  // the mapping, when mapped()
  size_t mapLength_ = 0;
};

}  // namespace gp
