// Memory for decoded pictures: not zero-filled, and large blocks on huge
// pages where the system offers them.
#pragma once

#include <cstddef>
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

}  // namespace gp
