#include "backend/desktop/mapped_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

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

const void* MappedPixelMemory::mapFile(const std::string& path, size_t& length) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // never waits on a FIFO
  if (fd < 0) return nullptr;
  struct stat st {};
  void* base = MAP_FAILED;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    length = size_t(st.st_size);
    base = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);  // the mapping outlives the descriptor
  return base == MAP_FAILED ? nullptr : base;
}

void MappedPixelMemory::unmapFile(const void* base, size_t length) noexcept {
  munmap(const_cast<void*>(base), length);
}

void useMappedPixelMemory() {
  static MappedPixelMemory memory;
  setPixelMemory(&memory);
}

}  // namespace gp
