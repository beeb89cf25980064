// Minimal RIFF/WAVE encoder: 16-bit PCM, little-endian, canonical 44-byte header.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace soundgen {

// Builds the whole file in memory: the header fields in order, then the samples, all through small
// lambdas that append to one vector. Input is checked before anything is allocated, and bad input
// throws. Channels are expected to be interleaved already.
inline std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples,
                                           std::uint32_t sampleRate, std::uint16_t channels = 1) {
  if (channels == 0) throw std::invalid_argument("wav: zero channels");
  if (samples.size() % channels != 0) throw std::invalid_argument("wav: partial frame");
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(samples.size()) * 2;
  // The RIFF size field holds 36 + dataBytes in 32 bits, so the sum must fit.
  if (dataBytes > 0xFFFFFFFFull - 36) throw std::length_error("wav: data too large");

  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  // Emits the low byte first whatever the host's byte order; u32 builds on it, low half first.
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::uint64_t v) {
    u16(static_cast<std::uint32_t>(v & 0xFFFF));
    u16(static_cast<std::uint32_t>((v >> 16) & 0xFFFF));
  };

  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
  tag("RIFF");
  // Counts everything after the first 8 bytes: 100 mono samples give 200 data bytes and 236 here.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);                            // fmt chunk size
  u16(1);                             // PCM
  u16(channels);
  u32(sampleRate);
  u32(std::uint64_t{sampleRate} * blockAlign);  // byte rate
  u16(blockAlign);
  u16(16);                            // bits per sample
  tag("data");
  u32(dataBytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace soundgen
