#include "backend/sdl/sdl_memory.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "backend/desktop/mapped_pixels.h"

namespace gp {
namespace {

// Whole huge pages: SDL zero-fills its surfaces, so every page is touched
// at once, and a 3.5 MiB surface then costs two faults instead of ~900.
size_t blockLength(size_t bytes) { return (bytes + kLargePixelBlock - 1) / kLargePixelBlock * kLargePixelBlock; }

struct Block {
  void* p;
  size_t bytes;  // as asked for
};

std::mutex gMutex;
std::vector<Block>* gBlocks;       // few at a time; never freed (SDL may free late at exit)
std::atomic<int> gBlockCount{0};  // lets frees skip the lock when there are none

void* takeBlock(size_t bytes) {
  void* p = mapPixelBlock(blockLength(bytes));  // fresh pages: zero
  if (!p) return nullptr;
  std::lock_guard lock(gMutex);
  if (!gBlocks) gBlocks = new std::vector<Block>;
  gBlocks->push_back({p, bytes});
  gBlockCount.fetch_add(1, std::memory_order_release);
  return p;
}

// The asked-for size of `p` if it is one of ours, taken off the list; else 0.
size_t releaseBlock(void* p) {
  if (gBlockCount.load(std::memory_order_acquire) == 0) return 0;
  std::lock_guard lock(gMutex);
  auto it = std::find_if(gBlocks->begin(), gBlocks->end(), [p](const Block& b) { return b.p == p; });
  if (it == gBlocks->end()) return 0;
  const size_t bytes = it->bytes;
  gBlocks->erase(it);
  gBlockCount.fetch_sub(1, std::memory_order_release);
  return bytes;
}

size_t blockSize(void* p) {
  if (gBlockCount.load(std::memory_order_acquire) == 0) return 0;
  std::lock_guard lock(gMutex);
  for (const Block& b : *gBlocks)
    if (b.p == p) return b.bytes;
  return 0;
}

void* sdlMalloc(size_t bytes) {
  if (bytes >= kLargePixelBlock)
    if (void* p = takeBlock(bytes)) return p;
  return std::malloc(bytes);
}

void* sdlCalloc(size_t n, size_t size) {
  if (size != 0 && n > size_t(-1) / size) return nullptr;
  if (n * size >= kLargePixelBlock)
    if (void* p = takeBlock(n * size)) return p;
  return std::calloc(n, size);
}

void sdlFree(void* p) {
  if (!p) return;
  if (const size_t bytes = releaseBlock(p)) {
    unmapPixelBlock(p, blockLength(bytes));
    return;
  }
  std::free(p);
}

void* sdlRealloc(void* p, size_t bytes) {
  if (!p) return sdlMalloc(bytes);
  const size_t old = blockSize(p);
  if (old == 0 && bytes < kLargePixelBlock) return std::realloc(p, bytes);
  if (old != 0 && bytes <= blockLength(old) && bytes >= kLargePixelBlock) {
    std::lock_guard lock(gMutex);  // fits the mapping it has
    for (Block& b : *gBlocks)
      if (b.p == p) b.bytes = std::max(b.bytes, bytes);
    return p;
  }
  void* q = sdlMalloc(bytes);
  if (!q) return nullptr;
  const size_t have = old != 0 ? old : malloc_usable_size(p);
  std::memcpy(q, p, std::min(have, bytes));
  sdlFree(p);
  return q;
}

}  // namespace

void useSdlLargeBlocks() { SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree); }

}  // namespace gp
