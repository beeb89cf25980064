/*
 * Checks SDL's memory functions after useSdlLargeBlocks() has switched how they serve big
 * requests. Blocks are filled with a seeded pattern, resized across sizes from 100 bytes to 9 MiB
 * and compared again with the same seed. Zeroed allocations and surfaces are then tested for stale
 * contents.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "backend/sdl/sdl_memory.h"

namespace gp {
namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Byte i is seed + 7 * i modulo 256, so seed 3 gives 3, 10, 17. As 7 is odd, the pattern repeats
// only every 256 bytes, and data moved by a smaller offset does not pass holds().
void fill(void* p, size_t n, uint8_t seed) {
  auto* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
}

bool holds(const void* p, size_t n, uint8_t seed) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != static_cast<uint8_t>(seed + i * 7)) return false;
  return true;
}

TEST(SdlMemory, ReallocKeepsContentsAcrossSmallAndLargeBlocks) {
  void* before = SDL_malloc(3 * kMiB);  // from the C library, freed after the switch
  ASSERT_NE(before, nullptr);
  useSdlLargeBlocks();
  struct Case {
    size_t from, to;
  };
  const Case cases[] = {
      {1000, 3 * kMiB},          // small to large
      {3 * kMiB, 3 * kMiB + 5},  // large, within its mapping
      {3 * kMiB, 9 * kMiB},      // large, past its mapping
      {9 * kMiB, 2 * kMiB},      // large, shrunk
      {3 * kMiB, 100},           // large to small
      {100, 200},                // small stays small
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    void* p = SDL_malloc(c.from);
    ASSERT_NE(p, nullptr);
    fill(p, c.from, 3);
    void* q = SDL_realloc(p, c.to);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(holds(q, std::min(c.from, c.to), 3));
    // Seed 5 differs from seed 3 in every byte, so leftovers of the first pattern cannot pass.
    fill(q, c.to, 5);  // the whole new size is writable
    EXPECT_TRUE(holds(q, c.to, 5));
    SDL_free(q);
  }
  SDL_free(before);
  SDL_free(nullptr);
}

TEST(SdlMemory, LargeCallocAndSurfacesAreZeroAndUsable) {
  useSdlLargeBlocks();
  auto* z = static_cast<uint8_t*>(SDL_calloc(5, kMiB));
  ASSERT_NE(z, nullptr);
  // A step just under 4096 touches every 4 KiB page, each time at a slightly different offset.
  for (size_t i = 0; i < 5 * kMiB; i += 4093) ASSERT_EQ(z[i], 0) << i;
  EXPECT_EQ(SDL_calloc(size_t(-1) / 2, 4), nullptr);  // overflow refused
  SDL_free(z);
  // Each round leaves a colour in the pixels before freeing, so a later surface given the same
  // block shows whether it was zeroed again.
  for (int round = 0; round < 3; ++round) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1280 * 720 - 1], 0u);
    EXPECT_EQ(SDL_FillRect(s, nullptr, 0xff102030u), 0);
    // Column 5 of the last row; indexing by 1280 relies on rows of 5120 bytes without padding.
    EXPECT_EQ(px[1280 * 719 + 5], 0xff102030u);
    SDL_FreeSurface(s);
  }
}

}  // namespace
}  // namespace gp
