#include "backend/raster/soft_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gp {
namespace {

constexpr uint32_t kRB = 0x00ff00ffu;
constexpr int kStripe = 16;  // rows per stripe when drawing on several threads

// Set by tests: the scalar loops alone, the reference for the vector ones.
std::atomic<bool> scalarOnly{false};
// Cleared by tests: every pixel sampled on its own, the reference for shared rows.
std::atomic<bool> shareRows{true};

// As std::lround (to nearest, halves away from zero) for |x| below 2^62,
// without its library call: x - trunc(x) is exact. Not a number gives 0.
int64_t nearest(double x) {
  if (std::isnan(x)) return 0;
  int64_t i = static_cast<int64_t>(x);
  const double f = x - static_cast<double>(i);
  return i + int64_t(f >= 0.5) - int64_t(f <= -0.5);
}

uint32_t toByte(double v) { return static_cast<uint32_t>(nearest(std::clamp(v, 0.0, 1.0) * 255.0)); }
uint32_t toWeight(double v) { return static_cast<uint32_t>(nearest(std::clamp(v, 0.0, 1.0) * 256.0)); }

// A colour fill's premultiplied pixel; its alpha is the opacity.
uint32_t solidColour(Color c) {
  const double a = std::clamp(c.a, 0.0, 1.0);
  return toByte(a) << 24 | toByte(c.r * a) << 16 | toByte(c.g * a) << 8 | toByte(c.b * a);
}

// a + (b - a) * f / 256 on all four channels; f in 0..255.
[[gnu::always_inline]] inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & kRB) * g + (b & kRB) * f) >> 8) & kRB;
  const uint32_t ag = (((a >> 8) & kRB) * g + ((b >> 8) & kRB) * f) & ~kRB;
  return rb | ag;
}

// All four channels times m / 256; m in 0..256.
[[gnu::always_inline]] inline uint32_t scale(uint32_t c, uint32_t m) {
  return (((c & kRB) * m >> 8) & kRB) | ((((c >> 8) & kRB) * m) & ~kRB);
}

struct Tint {
  uint32_t r, g, b, a;  // 0..256
};

enum class Mod { None, Uniform, PerChannel };

template <Mod M>
[[gnu::always_inline]] inline uint32_t modulate(uint32_t s, const Tint& t) {
  if constexpr (M == Mod::None) {
    return s;
  } else if constexpr (M == Mod::Uniform) {
    return scale(s, t.a);
  } else {
    return (((s >> 24) * t.a) >> 8) << 24 | ((((s >> 16) & 255) * t.r) >> 8) << 16 |
           ((((s >> 8) & 255) * t.g) >> 8) << 8 | (((s & 255) * t.b) >> 8);
  }
}

// s is premultiplied and valid (every colour channel <= alpha).
template <BlendMode B>
[[gnu::always_inline]] inline void blend(uint32_t& d, uint32_t s) {
  if constexpr (B == BlendMode::Normal) {
    const uint32_t a = s >> 24;
    if (a == 0) return;
    if (a == 255) {
      d = s;
      return;
    }
    const uint32_t inv = 255 - a;
    uint32_t rb = (d & kRB) * inv;
    rb = ((rb + ((rb >> 8) & kRB) + 0x00800080u) >> 8) & kRB;
    uint32_t ag = ((d >> 8) & kRB) * inv;
    ag = (ag + ((ag >> 8) & kRB) + 0x00800080u) & ~kRB;
    d = s + (rb | ag);
  } else if constexpr (B == BlendMode::Add) {
    // Saturating per channel, red and blue in 16-bit lanes; the target's alpha stays.
    if ((s & 0x00ffffffu) == 0) return;
    uint32_t rb = (d & kRB) + (s & kRB);
    rb = (rb | ((rb >> 8) & 0x00010001u) * 255) & kRB;
    uint32_t g = (d & 0xff00u) + (s & 0xff00u);
    g = (g | ((g >> 8) & 0x100u) * 255) & 0xff00u;
    d = (d & 0xff000000u) | rb | g;
  } else {
    // max(0, d - s) per channel: a lane keeps its borrow bit when it did not underflow.
    if ((s & 0x00ffffffu) == 0) return;
    uint32_t rb = ((d & kRB) | 0x01000100u) - (s & kRB);
    rb &= ((rb >> 8) & 0x00010001u) * 255;
    uint32_t g = ((d & 0xff00u) | 0x10000u) - (s & 0xff00u);
    g &= ((g >> 16) & 1u) * 0xff00u;
    d = (d & 0xff000000u) | rb | g;
  }
}

struct Sampler {
  const uint32_t* px;
  int stride;
  int minX, maxX, minY, maxY;  // texel bounds of the source region, inclusive

  // Bilinear at 16.16 texel coordinates (texel centres at integers), clamped to the region.
  [[gnu::always_inline]] inline uint32_t at(int32_t u, int32_t v) const {
    int x0 = u >> 16, y0 = v >> 16;
    uint32_t fx = static_cast<uint32_t>(u >> 8) & 255, fy = static_cast<uint32_t>(v >> 8) & 255;
    int x1 = x0 + 1, y1 = y0 + 1;
    if (x0 < minX) {
      x0 = x1 = minX;
      fx = 0;
    } else if (x1 > maxX) {
      x0 = x1 = std::min(x0, maxX);
      fx = 0;
    }
    if (y0 < minY) {
      y0 = y1 = minY;
      fy = 0;
    } else if (y1 > maxY) {
      y0 = y1 = std::min(y0, maxY);
      fy = 0;
    }
    const uint32_t* r0 = px + static_cast<ptrdiff_t>(y0) * stride;
    const uint32_t* r1 = px + static_cast<ptrdiff_t>(y1) * stride;
    const uint32_t top = fx ? lerp(r0[x0], r0[x1], fx) : r0[x0];
    const uint32_t bottom = fx ? lerp(r1[x0], r1[x1], fx) : r1[x0];
    return fy ? lerp(top, bottom, fy) : top;
  }
  // The same where both neighbours lie inside the region in both directions
  // (lerp with weight 0 returns its first argument, so the result is equal).
  [[gnu::always_inline]] inline uint32_t inner(int32_t u, int32_t v) const {
    const uint32_t* r0 = px + static_cast<ptrdiff_t>(v >> 16) * stride + (u >> 16);
    const uint32_t fx = static_cast<uint32_t>(u >> 8) & 255, fy = static_cast<uint32_t>(v >> 8) & 255;
    return lerp(lerp(r0[0], r0[1], fx), lerp(r0[stride], r0[stride + 1], fx), fy);
  }
};

// Four pixels at a time in 16-bit lanes (two pixels a register), with
// exactly the integer arithmetic of lerp, modulate and blend above.
#if defined(__SSE2__)
#define GP_RASTER_VECTORS 1

struct Lanes {
  __m128i tint;  // modulate weights per channel, both pixels
  __m128i zero = _mm_setzero_si128();
};

// (a (256 - f) + b f) >> 8 per lane, which is a + floor((b - a) f / 256):
// the high half of the signed product 2 (b - a) * 128 f. Weights come as 128 f.
[[gnu::always_inline]] inline __m128i lerp16(__m128i a, __m128i b, __m128i f128) {
  return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 1), f128));
}

// 128 times the weight (u >> 8) & 255 of four 16.16 coordinates.
[[gnu::always_inline]] inline __m128i weights(__m128i u) { return _mm_and_si128(_mm_srli_epi32(u, 1), _mm_set1_epi32(255 << 7)); }

// Four 32-bit weights as each pixel's weight on its four lanes: pixels 0 and 1, then 2 and 3.
[[gnu::always_inline]] inline void spread(__m128i f4, __m128i& f01, __m128i& f23) {
  const __m128i twice = _mm_or_si128(f4, _mm_slli_epi32(f4, 16));
  f01 = _mm_unpacklo_epi32(twice, twice);
  f23 = _mm_unpackhi_epi32(twice, twice);
}

template <Mod M>
[[gnu::always_inline]] inline __m128i modulate16(__m128i s, const Lanes& l) {
  if constexpr (M == Mod::None) return s;
  else return _mm_srli_epi16(_mm_mullo_epi16(s, l.tint), 8);
}

// Blends four source pixels (s01: pixels 0 and 1, s23: 2 and 3, 16-bit lanes) onto out[0..3].
template <BlendMode B>
[[gnu::always_inline]] inline void blend4(uint32_t* out, __m128i s01, __m128i s23, const Lanes& l) {
  const __m128i s = _mm_packus_epi16(s01, s23);
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  __m128i r;
  if constexpr (B == BlendMode::Normal) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    if (opaque == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
      return;
    }
    const __m128i none = _mm_cmpeq_epi32(alpha, l.zero);  // alpha 0 leaves the target as it is
    if (opaque == 0 && _mm_movemask_epi8(none) == 0xffff) return;
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    auto over = [&](__m128i s16, __m128i d16) {
      const __m128i inv = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff));
      const __m128i x = _mm_mullo_epi16(d16, inv);
      return _mm_add_epi16(s16, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), half), 8));
    };
    r = _mm_packus_epi16(over(s01, _mm_unpacklo_epi8(d, l.zero)), over(s23, _mm_unpackhi_epi8(d, l.zero)));
    r = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, r));
  } else {
    const __m128i colour = _mm_and_si128(s, _mm_set1_epi32(0x00ffffff));
    r = B == BlendMode::Add ? _mm_adds_epu8(d, colour) : _mm_subs_epu8(d, colour);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
}

// Texel pairs p[0], p[1] of two pixels as (first texels, second texels) in 16-bit lanes.
[[gnu::always_inline]] inline void pairs(const uint32_t* p, const uint32_t* q, __m128i& first, __m128i& second,
                                         const Lanes& l) {
  const __m128i both = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
  first = _mm_unpacklo_epi8(both, l.zero);
  second = _mm_unpackhi_epi8(both, l.zero);
}

// Bilinear samples of two pixels whose top-left texels are p and q.
[[gnu::always_inline]] inline __m128i bilinear2(const uint32_t* p, const uint32_t* q, int stride, __m128i fx,
                                                __m128i fy, const Lanes& l) {
  __m128i a, b, c, d;
  pairs(p, q, a, b, l);
  pairs(p + stride, q + stride, c, d, l);
  return lerp16(lerp16(a, b, fx), lerp16(c, d, fx), fy);
}

Lanes lanesFor(const Tint& t, Mod m) {
  Lanes l;
  const short a = short(t.a);
  l.tint = m == Mod::PerChannel ? _mm_set_epi16(a, short(t.r), short(t.g), short(t.b), a, short(t.r), short(t.g), short(t.b))
                                : _mm_set1_epi16(a);
  return l;
}
#endif

// floor(a / b) for b > 0 and |a| below 2^52: a double estimate, off by at
// most one, put right (an integer division costs more than a whole span step).
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(b));
  if (q * b > a) --q;
  else if ((q + 1) * b <= a) ++q;
  return q;
}

// The steps k in [0, n) with lo <= u0 + k * du < hi, as [first, last]; false when none.
bool stepsWithin(int64_t u0, int64_t du, int64_t lo, int64_t hi, int n, int& first, int& last) {
  int64_t a = 0, b = n - 1;
  if (const int64_t un = u0 + b * du; u0 >= lo && u0 < hi && un >= lo && un < hi) {
    first = 0;  // inside at both ends of a line: inside throughout
    last = n - 1;
    return true;
  }
  if (du == 0) {
    if (u0 < lo || u0 >= hi) return false;
  } else if (du > 0) {
    a = std::max(a, -floorDiv(u0 - lo, du));           // ceil((lo - u0) / du)
    b = std::min(b, -floorDiv(u0 - hi, du) - 1);       // ceil((hi - u0) / du) - 1
  } else {
    a = std::max(a, floorDiv(u0 - hi, -du) + 1);
    b = std::min(b, floorDiv(u0 - lo, -du));
  }
  if (a > b) return false;
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}

constexpr int64_t kFar = int64_t(1) << 50;

#if defined(GP_RASTER_VECTORS)
// The inner part of a span (every sample has both neighbours inside the
// region) four pixels at a time, from step k while a full group fits before
// b; uu and vv are step k's coordinates and move on with it. Returns the
// first step not drawn.
template <BlendMode B, Mod M>
int vectorSteps(uint32_t* out, int k, int b, int32_t& uu, int32_t& vv, int32_t du, int32_t dv, const Sampler& s,
                const Lanes& l) {
  const auto at = [](int32_t w, int i, int32_t step) {
    return static_cast<int32_t>(static_cast<uint32_t>(w) + static_cast<uint32_t>(i) * static_cast<uint32_t>(step));
  };
  if (dv == 0) {
    const uint32_t* r0 = s.px + static_cast<ptrdiff_t>(vv >> 16) * s.stride;
    const uint32_t fy = static_cast<uint32_t>(vv >> 8) & 255;
    const __m128i wy = _mm_set1_epi16(short(fy << 7));
    if (du == 65536 && (uu & 0xffff) == 0) {
      const uint32_t* src = r0 + (uu >> 16) - k;
      const int first = k;
      for (; k + 3 <= b; k += 4) {
        const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        __m128i lo = _mm_unpacklo_epi8(top, l.zero), hi = _mm_unpackhi_epi8(top, l.zero);
        if (fy) {
          const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + s.stride + k));
          lo = lerp16(lo, _mm_unpacklo_epi8(bottom, l.zero), wy);
          hi = lerp16(hi, _mm_unpackhi_epi8(bottom, l.zero), wy);
        }
        blend4<B>(out + k, modulate16<M>(lo, l), modulate16<M>(hi, l), l);
      }
      uu = at(uu, k - first, du);
    } else {
      __m128i U = _mm_set_epi32(at(uu, 3, du), at(uu, 2, du), at(uu, 1, du), uu);
      const __m128i step = _mm_set1_epi32(at(0, 4, du));
      for (; k + 3 <= b; k += 4, uu = at(uu, 4, du), U = _mm_add_epi32(U, step)) {
        __m128i f01, f23;
        spread(weights(U), f01, f23);
        const uint32_t* p0 = r0 + (uu >> 16);
        const uint32_t* p1 = r0 + (at(uu, 1, du) >> 16);
        const uint32_t* p2 = r0 + (at(uu, 2, du) >> 16);
        const uint32_t* p3 = r0 + (at(uu, 3, du) >> 16);
        __m128i s01, s23;
        if (fy == 0) {
          __m128i a, c;
          pairs(p0, p1, a, c, l);
          s01 = lerp16(a, c, f01);
          pairs(p2, p3, a, c, l);
          s23 = lerp16(a, c, f23);
        } else {
          s01 = bilinear2(p0, p1, s.stride, f01, wy, l);
          s23 = bilinear2(p2, p3, s.stride, f23, wy, l);
        }
        blend4<B>(out + k, modulate16<M>(s01, l), modulate16<M>(s23, l), l);
      }
    }
  } else {
    __m128i U = _mm_set_epi32(at(uu, 3, du), at(uu, 2, du), at(uu, 1, du), uu);
    __m128i V = _mm_set_epi32(at(vv, 3, dv), at(vv, 2, dv), at(vv, 1, dv), vv);
    const __m128i stepU = _mm_set1_epi32(at(0, 4, du)), stepV = _mm_set1_epi32(at(0, 4, dv));
    const ptrdiff_t stride = s.stride;
    // Texel indices row * stride + column in one multiply-add of 16-bit pairs,
    // for regions whose coordinates fit (inside them, both are non-negative).
    const bool narrow = s.stride < 32768 && s.maxY < 32768;
    const __m128i pairsOf = _mm_set1_epi32(int(1u | static_cast<uint32_t>(s.stride) << 16));
    const __m128i high = _mm_set1_epi32(int(0xffff0000u));
    const int first = k;
    for (; k + 3 <= b; k += 4, U = _mm_add_epi32(U, stepU), V = _mm_add_epi32(V, stepV)) {
      const uint32_t* p[4];
      if (narrow) {
        alignas(16) int32_t at4[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at4),
                        _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(U, 16), _mm_and_si128(V, high)), pairsOf));
        for (int i = 0; i < 4; ++i) p[i] = s.px + at4[i];
      } else {
        const int32_t u0 = at(uu, k - first, du), v0 = at(vv, k - first, dv);
        for (int i = 0; i < 4; ++i) p[i] = s.px + static_cast<ptrdiff_t>(at(v0, i, dv) >> 16) * stride + (at(u0, i, du) >> 16);
      }
      const auto load = [](const uint32_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
      const __m128i top01 = _mm_unpacklo_epi32(load(p[0]), load(p[1]));
      const __m128i bottom01 = _mm_unpacklo_epi32(load(p[0] + stride), load(p[1] + stride));
      const __m128i top23 = _mm_unpacklo_epi32(load(p[2]), load(p[3]));
      const __m128i bottom23 = _mm_unpacklo_epi32(load(p[2] + stride), load(p[3] + stride));
      const __m128i any = _mm_or_si128(_mm_or_si128(top01, bottom01), _mm_or_si128(top23, bottom23));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, l.zero)) == 0xffff) continue;  // draws nothing
      __m128i fx01, fx23, fy01, fy23;
      spread(weights(U), fx01, fx23);
      spread(weights(V), fy01, fy23);
      const auto sample = [&](__m128i top, __m128i bottom, __m128i fx, __m128i fy) {
        const __m128i t = lerp16(_mm_unpacklo_epi8(top, l.zero), _mm_unpackhi_epi8(top, l.zero), fx);
        const __m128i u = lerp16(_mm_unpacklo_epi8(bottom, l.zero), _mm_unpackhi_epi8(bottom, l.zero), fx);
        return modulate16<M>(lerp16(t, u, fy), l);
      };
      blend4<B>(out + k, sample(top01, bottom01, fx01, fy01), sample(top23, bottom23, fx23, fy23), l);
    }
    uu = at(uu, k - first, du);
    vv = at(vv, k - first, dv);
  }
  return k;
}
#endif

template <BlendMode B, Mod M>
void texturedSpan(uint32_t* row, int x0, int x1, int32_t u, int32_t v, int32_t du, int32_t dv, const Sampler& s,
                  const Tint& t) {
  const int n = x1 - x0 + 1;
  auto clamped = [&](int k0, int k1) {
    int32_t uu = static_cast<int32_t>(u + int64_t(k0) * du), vv = static_cast<int32_t>(v + int64_t(k0) * dv);
    for (int k = k0; k <= k1; ++k, uu += du, vv += dv) blend<B>(row[x0 + k], modulate<M>(s.at(uu, vv), t));
  };
  // Where every sample has both neighbours inside the region, the clamping leaves the loop.
  int ua = 0, ub = -1, va = 0, vb = -1;
  if (!stepsWithin(u, du, int64_t(s.minX) << 16, int64_t(s.maxX) << 16, n, ua, ub) ||
      !stepsWithin(v, dv, int64_t(s.minY) << 16, int64_t(s.maxY) << 16, n, va, vb) ||
      std::max(ua, va) > std::min(ub, vb)) {
    clamped(0, n - 1);
    return;
  }
  const int a = std::max(ua, va), b = std::min(ub, vb);
  if (a > 0) clamped(0, a - 1);
  uint32_t* out = row + x0;
  int32_t uu = static_cast<int32_t>(u + int64_t(a) * du), vv = static_cast<int32_t>(v + int64_t(a) * dv);
  int k = a;
#if defined(GP_RASTER_VECTORS)
  if (b - a >= 3 && !scalarOnly.load(std::memory_order_relaxed)) k = vectorSteps<B, M>(out, a, b, uu, vv, du, dv, s, lanesFor(t, M));
#endif
  if (dv == 0) {
    // One texel row pair for the whole run.
    const uint32_t* r0 = s.px + static_cast<ptrdiff_t>(vv >> 16) * s.stride;
    const uint32_t* r1 = r0 + s.stride;
    const uint32_t fy = static_cast<uint32_t>(vv >> 8) & 255;
    if (du == 65536 && (uu & 0xffff) == 0) {
      // Texel-aligned and unscaled: a copy where the source is opaque.
      const uint32_t* src = r0 + (uu >> 16) - k;
      if (fy == 0) {
        for (; k <= b; ++k) blend<B>(out[k], modulate<M>(src[k], t));
      } else {
        const uint32_t* src1 = r1 + (uu >> 16) - k;
        for (; k <= b; ++k) blend<B>(out[k], modulate<M>(lerp(src[k], src1[k], fy), t));
      }
    } else if (fy == 0) {
      for (; k <= b; ++k, uu += du) {
        const int c = uu >> 16;
        const uint32_t fx = static_cast<uint32_t>(uu >> 8) & 255;
        blend<B>(out[k], modulate<M>(lerp(r0[c], r0[c + 1], fx), t));
      }
    } else {
      for (; k <= b; ++k, uu += du) {
        const int c = uu >> 16;
        const uint32_t fx = static_cast<uint32_t>(uu >> 8) & 255;
        blend<B>(out[k], modulate<M>(lerp(lerp(r0[c], r0[c + 1], fx), lerp(r1[c], r1[c + 1], fx), fy), t));
      }
    }
  } else {
    for (; k <= b; ++k, uu += du, vv += dv) {
      const uint32_t* r0 = s.px + static_cast<ptrdiff_t>(vv >> 16) * s.stride + (uu >> 16);
      if ((r0[0] | r0[1] | r0[s.stride] | r0[s.stride + 1]) == 0) continue;  // draws nothing
      blend<B>(out[k], modulate<M>(s.inner(uu, vv), t));
    }
  }
  if (b < n - 1) clamped(b + 1, n - 1);
}

template <BlendMode B>
void solidSpan(uint32_t* row, int x0, int x1, uint32_t colour) {
  if (B == BlendMode::Normal && (colour >> 24) == 255) {
    std::fill(row + x0, row + x1 + 1, colour);
    return;
  }
  for (int x = x0; x <= x1; ++x) blend<B>(row[x], colour);
}

using TexturedSpan = void (*)(uint32_t*, int, int, int32_t, int32_t, int32_t, int32_t, const Sampler&, const Tint&);

template <BlendMode B>
TexturedSpan pickMod(Mod m) {
  switch (m) {
    case Mod::None: return texturedSpan<B, Mod::None>;
    case Mod::Uniform: return texturedSpan<B, Mod::Uniform>;
    case Mod::PerChannel: break;
  }
  return texturedSpan<B, Mod::PerChannel>;
}

struct StepRange {
  int first, last;
};

// For a span of constant v (an unrotated draw): the steps whose samples may
// touch a texel that is not fully transparent; the rest would draw nothing.
// Returns false when the image's runs say nothing (every step may draw).
bool visibleSteps(const SoftImage& img, const Sampler& s, int32_t u, int32_t v, int32_t du, int n,
                  std::vector<StepRange>& out) {
  out.clear();
  if (img.rowRuns.size() != size_t(img.height) + 1) return false;
  int y0 = v >> 16, y1 = y0 + 1;
  const bool fy = ((v >> 8) & 255) != 0;
  if (y0 < s.minY) y0 = y1 = s.minY;
  else if (y1 > s.maxY) y0 = y1 = std::min(y0, s.maxY);
  else if (!fy) y1 = y0;
  for (int y : {y0, y1}) {
    for (uint32_t i = img.rowRuns[size_t(y)]; i < img.rowRuns[size_t(y) + 1]; ++i) {
      const int f = std::max(img.runs[i].first, s.minX), l = std::min(img.runs[i].last, s.maxX);
      if (f > l) continue;
      // A sample at u reads columns u >> 16 and the next (clamped at the region's edges).
      const int64_t lo = f == s.minX ? -kFar : int64_t(f - 1) << 16;
      const int64_t hi = l == s.maxX ? kFar : int64_t(l + 1) << 16;
      int a = 0, b = 0;
      if (stepsWithin(u, du, lo, hi, n, a, b)) out.push_back({a, b});
    }
    if (y1 == y0) break;
  }
  std::sort(out.begin(), out.end(), [](const StepRange& p, const StepRange& q) { return p.first < q.first; });
  size_t w = 0;
  for (const StepRange& r : out) {
    if (w > 0 && r.first <= out[w - 1].last + 1)
      out[w - 1].last = std::max(out[w - 1].last, r.last);
    else
      out[w++] = r;
  }
  out.resize(w);
  return true;
}

// Narrows [lo, hi) to the x where 0 <= c + k x < 1.
bool clipUnit(double c, double k, double& lo, double& hi) {
  if (k == 0) return c >= 0 && c < 1;
  const double a = -c / k, b = (1 - c) / k;
  if (k > 0) {
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  } else {
    lo = std::max(lo, b);
    hi = std::min(hi, a);
  }
  return lo < hi;
}

// An unrotated draw samples every pixel of a target row from the same two
// picture rows, and the rows below read the same picture rows again. So each
// picture row is interpolated across once, at the span's columns, and each
// target row only interpolates down between two such rows: the arithmetic of
// Sampler::at and inner, in the same order, so the pixels are the same.
// A pixel's channels in four 16-bit lanes (blue lowest), as the vector code holds them.
[[gnu::always_inline]] inline uint64_t widen(uint32_t c) {
  return uint64_t(c & 255) | uint64_t((c >> 8) & 255) << 16 | uint64_t((c >> 16) & 255) << 32 | uint64_t(c >> 24) << 48;
}
[[gnu::always_inline]] inline uint32_t narrow(uint64_t w) {
  return uint32_t(w & 255) | uint32_t((w >> 16) & 255) << 8 | uint32_t((w >> 32) & 255) << 16 | uint32_t((w >> 48) & 255) << 24;
}

struct SharedRows {
  const Sampler* s = nullptr;
  int32_t u = 0, du = 0;  // step k of the span samples at u + k du
  int x0 = 0, n = 0;      // the span: target columns x0 .. x0 + n - 1
  int inFirst = 0, inLast = -1;  // steps whose two columns both lie inside the region
  static constexpr int kChunk = 16;  // steps interpolated at a time, as rows ask for them
  struct Row {
    int y = -1;  // picture row held, or -1
    std::vector<uint64_t> px;  // widened
    std::vector<uint8_t> done;  // per chunk of steps
  };
  Row rows[2];
#if defined(GP_RASTER_VECTORS)
  // Per inner step: its column and its weight (128 f on four 16-bit lanes),
  // kept for the next draw that has the same steps and region columns.
  std::vector<int32_t> column;
  std::vector<uint64_t> weight;
  struct {
    int32_t u = 0, du = 0;
    int n = -1, minX = 0, maxX = 0;
  } tables;
#endif

  void forget() { n = 0; }
  // Whether row spans start at target column x0 with n steps from u.
  bool holds(int32_t u0, int first, int steps) const { return n > 0 && u0 == u && first == x0 && steps == n; }
  void start(const Sampler& sampler, int32_t u0, int32_t step, int first, int steps) {
    s = &sampler;
    u = u0, du = step, x0 = first, n = steps;
    if (!stepsWithin(u, du, int64_t(s->minX) << 16, int64_t(s->maxX) << 16, n, inFirst, inLast)) inFirst = 0, inLast = -1;
#if defined(GP_RASTER_VECTORS)
    if (tables.u != u || tables.du != du || tables.n != n || tables.minX != s->minX || tables.maxX != s->maxX) {
      tables = {u, du, n, s->minX, s->maxX};
      column.resize(size_t(n));
      weight.resize(size_t(n));
      for (int k = inFirst; k <= inLast; ++k) {
        const int32_t uu = static_cast<int32_t>(u + int64_t(k) * du);
        column[size_t(k)] = uu >> 16;
        weight[size_t(k)] = uint64_t((static_cast<uint32_t>(uu >> 8) & 255) << 7) * 0x0001000100010001ull;
      }
    }
#endif
    for (Row& r : rows) {
      r.y = -1;
      if (r.px.size() < size_t(n) + 3) r.px.resize(size_t(n) + 3);  // room for a group of four past the end
    }
  }
  // Picture row y interpolated across at steps [a, b] (and maybe others);
  // the row held for `keep` stays.
  const uint64_t* across(int y, int a, int b, int keep) {
    Row* r = rows[0].y == y ? &rows[0] : rows[1].y == y ? &rows[1] : nullptr;
    if (!r) {
      r = rows[0].y == keep ? &rows[1] : &rows[0];
      r->y = y;
      r->done.assign(size_t((n + kChunk - 1) / kChunk), 0);
    }
    const uint32_t* src = s->px + static_cast<ptrdiff_t>(y) * s->stride;
    for (int c = a / kChunk, last = b / kChunk; c <= last; ++c) {
      if (r->done[size_t(c)]) continue;
      const int first = c;  // a run of chunks not yet interpolated, done at once
      while (c <= last && !r->done[size_t(c)]) r->done[size_t(c++)] = 1;
      fill(r->px.data(), src, first * kChunk, std::min(n - 1, c * kChunk - 1));
    }
    return r->px.data();
  }

 private:
  // Steps [a, b] of picture row `src` into out[a .. b].
  void fill(uint64_t* out, const uint32_t* src, int a, int b) const {
    auto clamped = [&](int k0, int k1) {
      for (int k = k0; k <= k1; ++k) {
        const int32_t uu = static_cast<int32_t>(u + int64_t(k) * du);
        const int c = uu >> 16;
        const uint32_t fx = static_cast<uint32_t>(uu >> 8) & 255;
        if (c < s->minX) out[k] = widen(src[s->minX]);
        else if (c + 1 > s->maxX) out[k] = widen(src[std::min(c, s->maxX)]);
        else out[k] = widen(fx ? lerp(src[c], src[c + 1], fx) : src[c]);
      }
    };
    const int ia = std::max(a, inFirst), ib = std::min(b, inLast);
    if (ia > ib) {
      clamped(a, b);
      return;
    }
    if (a < ia) clamped(a, ia - 1);
    int k = ia;
#if defined(GP_RASTER_VECTORS)
    if (!scalarOnly.load(std::memory_order_relaxed)) {
      const __m128i zero = _mm_setzero_si128();
      const int32_t* col = column.data();
      const uint64_t* w = weight.data();
      const auto pair = [&](int j) {
        const __m128i both = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + col[j])),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + col[j + 1])));
        return lerp16(_mm_unpacklo_epi8(both, zero), _mm_unpackhi_epi8(both, zero),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j)));
      };
      for (; k + 1 <= ib; k += 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), pair(k));
    }
#endif
    int32_t uu = static_cast<int32_t>(u + int64_t(k) * du);
    for (; k <= ib; ++k, uu += du) {
      const int c = uu >> 16;
      out[k] = widen(lerp(src[c], src[c + 1], static_cast<uint32_t>(uu >> 8) & 255));
    }
    if (ib < b) clamped(ib + 1, b);
  }
};

// Steps [a, b] of a span at out[0 ...]: between interpolated rows `top` and
// `bottom` at weight fy (bottom is null for weight 0), tinted and blended.
template <BlendMode B, Mod M>
void sharedSpan(uint32_t* out, int a, int b, const uint64_t* top, const uint64_t* bottom, uint32_t fy, const Tint& t) {
  int k = a;
#if defined(GP_RASTER_VECTORS)
  if (!scalarOnly.load(std::memory_order_relaxed)) {
    const Lanes l = lanesFor(t, M);
    const __m128i wy = _mm_set1_epi16(short(fy << 7));
    const auto load = [](const uint64_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    for (; k + 3 <= b; k += 4) {
      __m128i lo = load(top + k), hi = load(top + k + 2);
      if (bottom) {
        lo = lerp16(lo, load(bottom + k), wy);
        hi = lerp16(hi, load(bottom + k + 2), wy);
      }
      blend4<B>(out + k, modulate16<M>(lo, l), modulate16<M>(hi, l), l);
    }
  }
#endif
  if (bottom)
    for (; k <= b; ++k) blend<B>(out[k], modulate<M>(lerp(narrow(top[k]), narrow(bottom[k]), fy), t));
  else
    for (; k <= b; ++k) blend<B>(out[k], modulate<M>(narrow(top[k]), t));
}

using SharedSpan = void (*)(uint32_t*, int, int, const uint64_t*, const uint64_t*, uint32_t, const Tint&);

template <BlendMode B>
SharedSpan pickShared(Mod m) {
  switch (m) {
    case Mod::None: return sharedSpan<B, Mod::None>;
    case Mod::Uniform: return sharedSpan<B, Mod::Uniform>;
    case Mod::PerChannel: break;
  }
  return sharedSpan<B, Mod::PerChannel>;
}

void rasterInto(uint32_t* pixels, int W, int H, int pitch, const SoftImage* image, const SrcRect& src, const Quad& q,
                Color tint, BlendMode blendMode, int band, int bands);

// 16.16 fixed point.
int32_t fixed(double v) { return static_cast<int32_t>(nearest(std::clamp(v, -32000.0, 32000.0) * 65536.0)); }

}  // namespace

void rasterScalarOnly(bool on) { scalarOnly.store(on); }
void rasterShareRows(bool on) { shareRows.store(on); }

bool rasterVectorised() {
#if defined(GP_RASTER_VECTORS)
  return true;
#else
  return false;
#endif
}

void SoftImage::findRuns() {
  constexpr int kGap = 8;  // shorter transparent gaps stay inside a run
  rowRuns.assign(size_t(height) + 1, 0);
  runs.clear();
  uint32_t all = 0xffffffffu;  // every texel and-ed: its alpha is 255 when they all are
  for (int y = 0; y < height; ++y) {
    rowRuns[size_t(y)] = static_cast<uint32_t>(runs.size());
    const uint32_t* p = pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width;) {
      all &= p[x];
      if ((p[x] >> 24) == 0) {
        ++x;
        continue;
      }
      const int first = x;
      int last = x;
      for (++x; x < width && x - last <= kGap; ++x) {
        all &= p[x];
        if ((p[x] >> 24) != 0) last = x;
      }
      runs.push_back({first, last});  // columns last + 1 .. x - 1 are transparent
    }
  }
  rowRuns[size_t(height)] = static_cast<uint32_t>(runs.size());
  opaque = width > 0 && height > 0 && (all >> 24) == 255;
}

void SoftImage::opaqueRuns() {
  rowRuns.resize(size_t(height) + 1);
  runs.assign(width > 0 ? size_t(height) : 0, Run{0, width - 1});
  for (size_t y = 0; y < rowRuns.size(); ++y) rowRuns[y] = width > 0 ? static_cast<uint32_t>(y) : 0;
  opaque = width > 0 && height > 0;
}

void rasterClear(const PixelTarget& target, Color c) {
  if (!target.valid()) return;
  const uint32_t px = 0xff000000u | toByte(c.r) << 16 | toByte(c.g) << 8 | toByte(c.b);
  auto* base = static_cast<uint8_t*>(target.pixels);
  for (int y = 0; y < target.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + ptrdiff_t(y) * target.stride);
    std::fill(row, row + target.width, px);
  }
}

void rasterQuad(const PixelTarget& target, const SoftImage* image, const SrcRect& src, const Quad& q, Color tint,
                BlendMode blendMode, int band, int bands) {
  if (!target.valid()) return;
  rasterInto(static_cast<uint32_t*>(target.pixels), target.width, target.height, target.stride, image, src, q, tint,
             blendMode, band, bands);
}

namespace {

// Where a draw lands on a W x H target: its rows and, per row, its pixels
// (those whose centre lies inside), as rasterInto draws them.
struct Placement {
  double dsdx = 0, dsdy = 0, dtdx = 0, dtdy = 0, s00 = 0, t00 = 0;
  int rowFirst = 0, rowLast = -1;
  // False when the draw touches no pixel.
  bool place(int W, int H, const SoftImage* image, const SrcRect& src, const Quad& q) {
    if (image && (image->width <= 0 || image->height <= 0 || src.w <= 0 || src.h <= 0)) return false;
    for (const auto& p : q)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (image && !(std::isfinite(src.x) && std::isfinite(src.y) && std::isfinite(src.w) && std::isfinite(src.h)))
      return false;
    // Screen point p = q0 + s * e + t * f with (s, t) in the unit square.
    const double ex = q[1].x - q[0].x, ey = q[1].y - q[0].y;
    const double fx = q[3].x - q[0].x, fy = q[3].y - q[0].y;
    const double det = ex * fy - ey * fx;
    if (std::abs(det) < 1e-12) return false;
    dsdx = fy / det, dsdy = -fx / det, dtdx = -ey / det, dtdy = ex / det;
    s00 = -(q[0].x * dsdx + q[0].y * dsdy), t00 = -(q[0].x * dtdx + q[0].y * dtdy);
    const double xs[4] = {q[0].x, q[1].x, q[3].x, q[1].x + fx};
    const double ys[4] = {q[0].y, q[1].y, q[3].y, q[1].y + fy};
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    // Clamped as doubles first: a far-off quad must not overflow the int casts.
    rowFirst = static_cast<int>(std::clamp(std::ceil(minY - 0.5), 0.0, double(H)));
    rowLast = static_cast<int>(std::clamp(std::floor(maxY - 0.5), -1.0, double(H - 1)));
    return rowFirst <= rowLast && maxX >= 0 && minX <= W;
  }
  // Row y's pixels [x0, x1] and its (s, t) at y's centre line; false when none.
  bool row(int y, int W, int& x0, int& x1, double& cs, double& ct) const {
    const double yc = y + 0.5;
    cs = s00 + dsdy * yc, ct = t00 + dtdy * yc;
    double lo = -1e9, hi = 1e9;
    if (!clipUnit(cs, dsdx, lo, hi) || !clipUnit(ct, dtdx, lo, hi)) return false;
    x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
    x1 = std::min(W - 1, static_cast<int>(std::ceil(hi - 0.5)) - 1);
    return x0 <= x1;
  }
};

void rasterInto(uint32_t* pixels, int W, int H, int pitch, const SoftImage* image, const SrcRect& src, const Quad& q,
                Color tint, BlendMode blendMode, int band, int bands) {
  if (!pixels || tint.a <= 0) return;
  Placement at;
  if (!at.place(W, H, image, src, q)) return;
  const int rowFirst = at.rowFirst, rowLast = at.rowLast;
  const double dsdx = at.dsdx, dtdx = at.dtdx;

  Sampler sampler{};
  TexturedSpan span = nullptr;
  SharedSpan shared = nullptr;
  uint32_t solid = 0;
  Tint t{toWeight(tint.r * tint.a), toWeight(tint.g * tint.a), toWeight(tint.b * tint.a), toWeight(tint.a)};
  if (image) {
    if (t.a == 0) return;  // every texel would scale to nothing
    sampler.px = image->pixels.data();
    sampler.stride = image->width;
    const auto within = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
    sampler.minX = within(std::floor(src.x), 0, image->width - 1);
    sampler.maxX = within(std::ceil(src.x + src.w) - 1, sampler.minX, image->width - 1);
    sampler.minY = within(std::floor(src.y), 0, image->height - 1);
    sampler.maxY = within(std::ceil(src.y + src.h) - 1, sampler.minY, image->height - 1);
    const bool white = tint.r >= 1 && tint.g >= 1 && tint.b >= 1;
    const Mod m = white ? (t.a >= 256 ? Mod::None : Mod::Uniform) : Mod::PerChannel;
    switch (blendMode) {
      case BlendMode::Normal: span = pickMod<BlendMode::Normal>(m), shared = pickShared<BlendMode::Normal>(m); break;
      case BlendMode::Add: span = pickMod<BlendMode::Add>(m), shared = pickShared<BlendMode::Add>(m); break;
      case BlendMode::Subtract:
        span = pickMod<BlendMode::Subtract>(m), shared = pickShared<BlendMode::Subtract>(m);
        break;
    }
  } else {
    solid = solidColour(tint);
    if (solid == 0) return;  // blends to no change in every mode
  }

  auto* base = reinterpret_cast<uint8_t*>(pixels);
  thread_local std::vector<StepRange> steps;
  const int32_t du = image ? fixed(dsdx * src.w) : 0, dv = image ? fixed(dtdx * src.h) : 0;
  // Picture rows are shared between target rows when the draw is unrotated
  // (v constant along a row), scaled across (unscaled spans copy or blend
  // two rows without interpolating across) and reads each picture row for
  // about one target row or more.
  thread_local SharedRows rows;
  rows.forget();
  const bool share = image && dv == 0 && du != 65536 && std::abs(at.dtdy * src.h) <= 1.0 &&
                     shareRows.load(std::memory_order_relaxed);
  constexpr int kShareFrom = 16;  // pixels in a span; shorter ones are sampled per pixel
  // The band's rows: stripes band, band + bands, ... (every row for one band).
  int y = rowFirst, stripeEnd = rowLast;
  if (bands > 1) {
    int stripe = rowFirst / kStripe;
    stripe += ((band - stripe % bands) % bands + bands) % bands;
    y = std::max(rowFirst, stripe * kStripe);
    stripeEnd = stripe * kStripe + kStripe - 1;
  }
  for (; y <= rowLast; ++y) {
    if (y > stripeEnd) {  // on to the band's next stripe
      y = stripeEnd + 1 + (bands - 1) * kStripe;
      stripeEnd = y + kStripe - 1;
      if (y > rowLast) break;
    }
    int x0 = 0, x1 = -1;
    double cs = 0, ct = 0;
    if (!at.row(y, W, x0, x1, cs, ct)) continue;
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch);
    if (!image) {
      switch (blendMode) {
        case BlendMode::Normal: solidSpan<BlendMode::Normal>(row, x0, x1, solid); break;
        case BlendMode::Add: solidSpan<BlendMode::Add>(row, x0, x1, solid); break;
        case BlendMode::Subtract: solidSpan<BlendMode::Subtract>(row, x0, x1, solid); break;
      }
      continue;
    }
    const double xc = x0 + 0.5;
    const double s = cs + dsdx * xc, tt = ct + dtdx * xc;
    const double u = src.x + s * src.w - 0.5, v = src.y + tt * src.h - 0.5;
    const int32_t fu = fixed(u), fv = fixed(v);
    if (share && x1 - x0 + 1 >= kShareFrom) {
      const int n = x1 - x0 + 1;
      if (!rows.holds(fu, x0, n)) rows.start(sampler, fu, du, x0, n);
      // The picture rows and weight of Sampler::at, clamped at the region's edges.
      int ry0 = fv >> 16, ry1 = ry0 + 1;
      uint32_t fy = static_cast<uint32_t>(fv >> 8) & 255;
      if (ry0 < sampler.minY) ry0 = ry1 = sampler.minY, fy = 0;
      else if (ry1 > sampler.maxY) ry0 = ry1 = std::min(ry0, sampler.maxY), fy = 0;
      if (!visibleSteps(*image, sampler, fu, fv, du, n, steps)) steps.assign(1, StepRange{0, n - 1});
      for (const StepRange& r : steps) {
        const uint64_t* top = rows.across(ry0, r.first, r.last, ry1);
        const uint64_t* bottom = fy ? rows.across(ry1, r.first, r.last, ry0) : nullptr;
        shared(row + x0, r.first, r.last, top, bottom, fy, t);
      }
      continue;
    }
    if (dv != 0 || !visibleSteps(*image, sampler, fu, fv, du, x1 - x0 + 1, steps)) {
      span(row, x0, x1, fu, fv, du, dv, sampler, t);
      continue;
    }
    for (const StepRange& r : steps)
      span(row, x0 + r.first, x0 + r.last, static_cast<int32_t>(fu + int64_t(r.first) * du), fv, du, 0, sampler, t);
  }
}

// Whether the draw makes every pixel of rows [y0, y1) of a W x H target
// opaque whatever was there: Normal, at full opacity, of an opaque picture or
// colour, and each of the rows covered from its first pixel to its last.
bool coversRows(int W, int H, const SoftImage* image, const SrcRect& src, const Quad& q, Color tint,
                BlendMode blendMode, int y0, int y1) {
  if (blendMode != BlendMode::Normal || tint.a <= 0) return false;
  if (image ? !image->opaque || toWeight(tint.a) != 256 : (solidColour(tint) >> 24) != 255) return false;
  Placement at;
  if (!at.place(W, H, image, src, q) || y0 < at.rowFirst || y1 - 1 > at.rowLast) return false;
  for (int y = y0; y < y1; ++y) {
    int x0 = 0, x1 = -1;
    double cs = 0, ct = 0;
    if (!at.row(y, W, x0, x1, cs, ct) || x0 != 0 || x1 != W - 1) return false;
  }
  return true;
}

}  // namespace


SoftCanvas::SoftCanvas(const PixelTarget& target, int threads) : target_(target) {
  if (threads <= 0) threads = std::min(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 8);
  threads_ = std::max(1, threads);
  for (int b = 1; b < threads_; ++b) workers_.emplace_back(&SoftCanvas::worker, this);
}

SoftCanvas::~SoftCanvas() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void SoftCanvas::retarget(const PixelTarget& target) {
  frame_.draws.clear();  // drawn between frames only; the old surface may be gone
  clearPending_ = false;
  target_ = target;
  invalidate();
}

void SoftCanvas::invalidate() {
  targetTouched_ = false;  // the pages may have been given back
  frame_.forget();
  layerValid_ = false;
  older_.clear();
  layerDraws_.clear();
  layer_.reset();
  sampled_.clear();
  sampledOf_.clear();
}

void SoftCanvas::keepFromFrames(bool on) {
  if (on == keep_) return;
  keep_ = on;
  if (on) return;
  layerValid_ = false;
  layerDraws_.clear();
  layer_.reset();
  sampled_.clear();
  sampledOf_.clear();
}

void SoftCanvas::clear(Color c) {
  frame_.begin(0xff000000u | toByte(c.r) << 16 | toByte(c.g) << 8 | toByte(c.b));
  clearPending_ = true;
}

void SoftCanvas::quad(std::shared_ptr<const void> keep, const SoftImage* image, const SrcRect& src,
                      const Quad& dst, Color tint, BlendMode blend) {
  if (tint.a <= 0) return;
  frame_.draws.push_back({std::move(keep), image, src, dst, tint, blend});
}

size_t SoftCanvas::commonPrefix(const std::vector<Command>& a, const std::vector<Command>& b) const {
  const size_t n = std::min(a.size(), b.size());
  size_t k = 0;
  while (k < n && a[k] == b[k]) ++k;
  return k;
}

// Screens of pixels that frame_.draws[first, last) covers, roughly.
double SoftCanvas::coverage(size_t first, size_t last) const {
  const double W = target_.width, H = target_.height;
  double sum = 0;
  for (size_t i = first; i < last; ++i) {
    const Quad& q = frame_.draws[i].dst;
    const double area = std::abs((q[1].x - q[0].x) * (q[3].y - q[0].y) - (q[1].y - q[0].y) * (q[3].x - q[0].x));
    const double xs[4] = {q[0].x, q[1].x, q[3].x, q[1].x + q[3].x - q[0].x};
    const double ys[4] = {q[0].y, q[1].y, q[3].y, q[1].y + q[3].y - q[0].y};
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    const double box = (x1 - x0) * (y1 - y0);
    const double seen = std::max(0.0, std::min(x1, W) - std::max(x0, 0.0)) * std::max(0.0, std::min(y1, H) - std::max(y0, 0.0));
    if (box > 0) sum += area * seen / box;
  }
  return sum / std::max(1.0, W * H);
}

void SoftCanvas::runStripe(int stripe) {
  const Pass& p = pass_;
  const int W = target_.width, H = target_.height;
  const int y0 = stripe * kStripe, y1 = std::min(H, y0 + kStripe);
  auto* base = static_cast<uint8_t*>(target_.pixels);
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(base + ptrdiff_t(y) * target_.stride); };
  auto layerRow = [&](int y) { return layer_.get() + size_t(y) * size_t(W); };
  if (p.fromLayer)
    for (int y = y0; y < y1; ++y) std::memcpy(row(y), layerRow(y), size_t(W) * 4);
  else if (p.clear && !(p.first < p.last && coversRows(W, H, frame_.draws[p.first].picture, frame_.draws[p.first].src,
                                                       frame_.draws[p.first].dst, frame_.draws[p.first].tint,
                                                       frame_.draws[p.first].blend, y0, y1)))
    for (int y = y0; y < y1; ++y) std::fill(row(y), row(y) + W, frame_.clear);  // else the first draw hides it
  const size_t split = p.snapshotAt > p.first ? p.snapshotAt : p.first;
  for (size_t i = p.first; i < split; ++i) drawCommand(i, stripe, y0, y1);
  if (p.snapshotAt > p.first)
    for (int y = y0; y < y1; ++y) std::memcpy(layerRow(y), row(y), size_t(W) * 4);
  for (size_t i = split; i < p.last; ++i) drawCommand(i, stripe, y0, y1);
}

void SoftCanvas::runStripes() {
  for (int s; (s = nextStripe_.fetch_add(1, std::memory_order_relaxed)) < stripes_;) runStripe(s);
}

size_t SoftCanvas::sampleBytes() const {
  size_t n = 0;
  for (const auto& sm : sampled_)
    for (const auto& r : sm->rows) n += r.px.capacity() * sizeof(uint32_t) + r.segs.capacity() * sizeof(SampledSegment);
  return n;
}

namespace {
template <BlendMode B>
void blendSegments(uint32_t* row, const uint32_t* px, const std::vector<SoftCanvas::SampledSegment>& segs) {
  for (const auto& g : segs) {
    const uint32_t* src = px + g.at;
    if (B == BlendMode::Normal && g.opaque) {
      std::memcpy(row + g.first, src, size_t(g.last - g.first + 1) * 4);
      continue;
    }
    for (int x = g.first; x <= g.last; ++x) blend<B>(row[x], src[x - g.first]);
  }
}
}  // namespace

void SoftCanvas::drawCommand(size_t i, int stripe, int y0, int y1) {
  if (rowsOf_[i].last < y0 || rowsOf_[i].first >= y1) return;
  const Command& c = frame_.draws[i];
  const int entry = i < sampledOf_.size() ? sampledOf_[i] : -1;
  if (entry < 0) {
    rasterQuad(target_, c.picture, c.src, c.dst, c.tint, c.blend, stripe, stripes_);
    return;
  }
  Sampled& sm = *sampled_[size_t(entry)];
  const int W = target_.width;
  if (sm.fill) {
    // Drawn with Normal over nothing, every pixel holds exactly the source
    // value. The stripe is drawn into a scratch stripe of this thread, met at
    // the target's row numbers (only rows y0 .. y1 - 1 are touched).
    thread_local std::vector<uint32_t> scratch;
    scratch.assign(size_t(W) * kStripe, 0u);
    auto* at = reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(scratch.data()) -
                                           uintptr_t(y0) * uintptr_t(W) * sizeof(uint32_t));
    rasterInto(at, W, target_.height, W * 4, c.picture, c.src, c.dst, c.tint, BlendMode::Normal, stripe, stripes_);
    thread_local std::vector<SampledSegment> segs;
    thread_local std::vector<uint32_t> px;
    for (int y = y0; y < y1; ++y) {
      const uint32_t* r = scratch.data() + size_t(y - y0) * size_t(W);
      segs.clear();
      px.clear();
      for (int x = 0; x < W;) {
        if (r[x] == 0) {
          ++x;
          continue;
        }
        const bool opaque = (r[x] >> 24) == 255;
        const int first = x;
        while (x < W && r[x] != 0 && ((r[x] >> 24) == 255) == opaque) ++x;
        segs.push_back({first, x - 1, uint32_t(px.size()), opaque});
        px.insert(px.end(), r + first, r + x);
      }
      auto& out = sm.rows[size_t(y)];
      out.segs = std::vector<SampledSegment>(segs.begin(), segs.end());  // no more room than it needs
      out.px = std::vector<uint32_t>(px.begin(), px.end());
    }
  }
  auto* base = static_cast<uint8_t*>(target_.pixels);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + ptrdiff_t(y) * target_.stride);
    const auto& r = sm.rows[size_t(y)];
    switch (c.blend) {
      case BlendMode::Normal: blendSegments<BlendMode::Normal>(row, r.px.data(), r.segs); break;
      case BlendMode::Add: blendSegments<BlendMode::Add>(row, r.px.data(), r.segs); break;
      case BlendMode::Subtract: blendSegments<BlendMode::Subtract>(row, r.px.data(), r.segs); break;
    }
  }
}

// Pairs frame_.draws[first, last) with samples: kept ones that match, new ones for
// large draws that were in one of the two frames before. Samples no draw
// matched go after a frame.
void SoftCanvas::matchSamples(size_t first, size_t last) {
  constexpr double kWorthSampling = 0.25;  // screens of pixels
  constexpr size_t kMaxSamples = 3;
  const int W = target_.width, H = target_.height;
  std::vector<std::unique_ptr<Sampled>> next;
  sampledOf_.assign(frame_.draws.size(), -1);
  sampledUsed_ = 0;
  for (size_t i = first; i < last && next.size() < kMaxSamples; ++i) {
    const Command& c = frame_.draws[i];
    if (!c.picture || !c.keep || coverage(i, i + 1) < kWorthSampling) continue;
    std::unique_ptr<Sampled> sm;
    for (auto& old : sampled_)
      if (old && old->draw == c && old->width == W && old->height == H) {
        sm = std::move(old);
        sm->fill = false;
        sm->idle = 0;
        ++sampledUsed_;
        break;
      }
    if (!sm) {
      // Only a draw that repeats: in one of the last two frames (a shake between two places).
      if (std::find(frame_.last.begin(), frame_.last.end(), c) == frame_.last.end() &&
          std::find(older_.begin(), older_.end(), c) == older_.end())
        continue;
      sm = std::make_unique<Sampled>();
      sm->draw = c;
      sm->width = W;
      sm->height = H;
      sm->rows.resize(size_t(H));
      sm->fill = true;
    }
    sampledOf_[i] = static_cast<int>(next.size());
    next.push_back(std::move(sm));
  }
  // A sample the frame before used waits one frame more (the other place of a shake).
  for (auto& old : sampled_)
    if (old && old->idle++ == 0 && next.size() < kMaxSamples) next.push_back(std::move(old));
  sampled_ = std::move(next);
}

void SoftCanvas::worker() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    runStripes();
    {
      std::lock_guard lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

namespace {

// Writes one byte of every page back as it is, so the pages are mapped.
void touchPages(void* memory, size_t bytes) {
  constexpr size_t kPage = 4096;
  auto* p = static_cast<volatile unsigned char*>(memory);
  if (!p) return;
  for (size_t at = 0; at < bytes; at += kPage) p[at] = p[at];
  if (bytes > 0) p[bytes - 1] = p[bytes - 1];
}

}  // namespace

void SoftCanvas::runPass() {
  stripes_ = (target_.height + kStripe - 1) / kStripe;
  rowsOf_.resize(frame_.draws.size());
  for (size_t i = pass_.first; i < pass_.last; ++i) {
    // As rasterInto finds them, a row wider on each side.
    const Quad& q = frame_.draws[i].dst;
    const double ys[4] = {q[0].y, q[1].y, q[3].y, q[1].y + q[3].y - q[0].y};
    const double lo = *std::min_element(ys, ys + 4), hi = *std::max_element(ys, ys + 4);
    const double first = std::ceil(lo - 0.5) - 1, last = std::floor(hi - 0.5) + 1;
    rowsOf_[i] = std::isfinite(first) && std::isfinite(last)
                     ? RowSpan{int(std::clamp(first, -1.0, double(target_.height))), int(std::clamp(last, -1.0, double(target_.height)))}
                     : RowSpan{0, -1};
  }
  nextStripe_.store(0, std::memory_order_relaxed);
  if (workers_.empty()) {
    runStripes();
    return;
  }
  // Threads faulting in the pages of a new surface at once queue on the
  // kernel's lock and take longer than one thread: one thread touches them first.
  if (!targetTouched_) {
    touchPages(target_.pixels, size_t(target_.stride) * size_t(target_.height));
    targetTouched_ = true;
  }
  if (pass_.snapshotAt > pass_.first && !layerTouched_) {
    touchPages(layer_.get(), size_t(layerW_) * size_t(layerH_) * sizeof(uint32_t));
    layerTouched_ = true;
  }
  {
    std::lock_guard lock(mutex_);
    pending_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  runStripes();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
}

void SoftCanvas::flush() {
  if (!clearPending_ && frame_.draws.empty()) return;  // nothing since the last flush
  if (!target_.valid()) {
    frame_.draws.clear();
    clearPending_ = false;
    return;
  }
  changed_ = true;
  if (!clearPending_) {
    // Draws over whatever is there: not a frame to compare or keep.
    sampledOf_.clear();
    pass_ = Pass{false, false, 0, frame_.draws.size(), 0};
    runPass();
    frame_.draws.clear();
    invalidate();
    return;
  }
  clearPending_ = false;
  const bool sameClear = frame_.lastValid && frame_.lastClear == frame_.clear;
  if (frame_.sameAsLast()) {
    changed_ = false;
    frame_.draws.clear();
    return;
  }
  constexpr double kWorthKeeping = 0.25;  // screens of pixels under a layer worth a copy a frame
  const size_t stable = sameClear ? commonPrefix(frame_.draws, frame_.last) : 0;
  size_t kept = 0;
  if (layerValid_ && layerW_ == target_.width && layerH_ == target_.height && layerClear_ == frame_.clear &&
      commonPrefix(frame_.draws, layerDraws_) == layerDraws_.size())
    kept = layerDraws_.size();
  Pass p;
  p.fromLayer = kept > 0;
  p.clear = !p.fromLayer;
  p.first = kept;
  p.last = frame_.draws.size();
  if (keep_ && stable > kept && coverage(kept, stable) >= kWorthKeeping) {
    p.snapshotAt = stable;
    if (!layer_ || layerW_ != target_.width || layerH_ != target_.height) {
      layer_.reset();
      layerW_ = target_.width;
      layerH_ = target_.height;
      layer_.reset(new uint32_t[size_t(layerW_) * size_t(layerH_)]);  // left unset: touched before the pass
      layerTouched_ = false;
    }
  }
  // Draws under the layer being made are kept from the next frame on: not worth a sample.
  matchSamples(keep_ ? std::max(p.first, p.snapshotAt) : p.last, p.last);
  pass_ = p;
  runPass();
  layerUsed_ = kept;
  if (p.snapshotAt > p.first) {
    layerDraws_.assign(frame_.draws.begin(), frame_.draws.begin() + static_cast<ptrdiff_t>(p.snapshotAt));
    layerClear_ = frame_.clear;
    layerValid_ = true;
  } else if (!p.fromLayer) {
    // Let go of the layer and the pictures it stood for: no frame draws them any more.
    layerValid_ = false;
    layerDraws_.clear();
    layer_.reset();
  }
  older_ = frame_.settle();
}

}  // namespace gp
