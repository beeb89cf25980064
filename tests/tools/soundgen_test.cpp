#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "soundgen/wav.hpp"

// Byte-exact canonical header: a wrong size field, rate, block align or byte order
// makes SDL_mixer reject or mangle every generated sound.
TEST(SoundgenWav, EncodesCanonicalPcmHeaderAndLittleEndianSamples) {
  const std::vector<std::uint8_t> expected = {
      'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',  // RIFF size = 36 + 4 data bytes
      'f', 'm', 't', ' ', 16, 0, 0, 0,                      // fmt chunk, 16 bytes
      1, 0, 1, 0,                                           // PCM, mono
      0x44, 0xAC, 0, 0,                                     // 44100 Hz
      0x88, 0x58, 0x01, 0,                                  // 88200 bytes/s
      2, 0, 16, 0,                                          // block align 2, 16 bit
      'd', 'a', 't', 'a', 4, 0, 0, 0,                       // 4 data bytes
      0x01, 0x00, 0xFE, 0xFF};                              // 1, -2
  EXPECT_EQ(soundgen::encodeWav({1, -2}, 44100), expected);
}
