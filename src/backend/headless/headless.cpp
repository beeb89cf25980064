/*
 * Draws frames into an anonymous memory mapping and hands them out as single pixels or PNG files.
 * HeadlessDisplay maps the pixels first, then builds one of two renderers over them; renderer_
 * points at the one built and stays null on failure, which ok() reports. Reading a pixel or saving
 * ends the renderer's frame first, then looks at the mapping. VirtualClock moves an engine on by
 * fixed steps, and SilentAudio checks sound files without playing them.
 */
#include "backend/headless/headless.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include <SDL.h>
#include <zlib.h>

#include "backend/desktop/cores.h"
#include "backend/raster/asset_files.h"
#include "backend/desktop/mapped_pixels.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/sdl_text.h"
#include "backend/sdl/wav_check.h"

namespace gp {

struct HeadlessDisplay::Sdl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderer> sdl;
  // Reverse order of making: the SdlRenderer uses the SDL renderer, which draws on the surface.
  // Freeing the surface leaves its pixels alone, as they were lent to it and belong to the
  // display's mapping.
  ~Sdl() {
    sdl.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

HeadlessDisplay::HeadlessDisplay(int width, int height, HeadlessRaster raster, int threads) {
  useMappedPixelMemory();
  // Pixels on pages of their own that stay untouched until a frame is drawn
  // (every frame starts with a clear): a run without shots never pays for them.
  if (width > 0 && height > 0 && size_t(width) <= size_t(1) << 15 && size_t(height) <= size_t(1) << 15) {
    // With each side at most 32768 the stride is at most 131072 and fits an int, and the whole
    // frame is at most 4 GiB.
    pixelBytes_ = size_t(width) * size_t(height) * 4;
    void* p = mmap(nullptr, pixelBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      pixelBytes_ = 0;
    } else {
      frame_ = {p, width, height, width * 4, PixelFormat::Argb8888};
    }
  }
  if (!frame_.valid()) {
    error_ = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
             " frame: out of memory";
    return;
  }
  if (raster == HeadlessRaster::Direct) {
    // Made before the rasteriser, which is given a bare pointer to it.
    text_ = std::make_unique<SdlText>();
    raster_ = std::make_unique<RasterRenderer>(frame_, threads > 0 ? threads : std::min(usableCores(), 8), text_.get());
    raster_->decodeAhead(std::min(usableCores(), kMaxDecodeWorkers));
    renderer_ = raster_.get();
    return;
  }
  sdl_ = std::make_unique<Sdl>();
  sdl_->surface = SDL_CreateRGBSurfaceWithFormatFrom(frame_.pixels, width, height, 32, frame_.stride,
                                                     SDL_PIXELFORMAT_ARGB8888);
  if (sdl_->surface) sdl_->renderer = SDL_CreateSoftwareRenderer(sdl_->surface);
  // One test for both failures: without a surface the renderer was never made and is still null.
  if (!sdl_->renderer) {
    error_ = std::string("cannot create a software renderer: ") + SDL_GetError();
    return;
  }
  sdl_->sdl = std::make_unique<SdlRenderer>(sdl_->renderer);
  renderer_ = sdl_->sdl.get();
}

// The rasteriser goes before the text object it points to, and the pixels are unmapped last
// because both kinds of renderer were set up over them.
HeadlessDisplay::~HeadlessDisplay() {
  renderer_ = nullptr;
  raster_.reset();
  sdl_.reset();
  text_.reset();
  if (frame_.pixels) munmap(frame_.pixels, pixelBytes_);
}

// Direct drawing has only text_, SDL drawing only sdl_, and after a failed start sdl_ may exist
// without its inner renderer, hence the tests.
void HeadlessDisplay::setFontResolver(FontResolver* fonts) {
  if (text_) text_->setFontResolver(fonts);
  if (sdl_ && sdl_->sdl) sdl_->sdl->setFontResolver(fonts);
}

bool HeadlessDisplay::subtractSupported() const { return !sdl_ || !sdl_->sdl || sdl_->sdl->subtractSupported(); }

uint32_t HeadlessDisplay::pixel(int x, int y) {
  if (!frame_.valid() || x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return 0;
  if (renderer_) renderer_->endFrame();
  // The offset is worked out in ptrdiff_t because the last rows of the largest frame lie beyond
  // the range of an int.
  const auto* row = static_cast<const uint8_t*>(frame_.pixels) + static_cast<ptrdiff_t>(y) * frame_.stride;
  uint32_t v;
  std::memcpy(&v, row + 4 * x, 4);
  return v;
}

bool HeadlessDisplay::savePng(const std::string& path, std::string& error) {
  if (!frame_.valid()) {
    error = "no frame: " + error_;
    return false;
  }
  if (renderer_) renderer_->endFrame();
  return writeFastPng(frame_, path, error);
}

VirtualClock::VirtualClock(Engine& engine) : engine_(engine) {
  engine_.frameClock().setOrigin(0, 0);
  engine_.setDrawOnTick(false);
}

// The time comes from the frame number, not from a running sum, so rounding errors do not build
// up: from frame 2 the tick is at 3 x kStepMs.
void VirtualClock::step() { engine_.tick(double(engine_.frame() + 1) * FrameClock::kStepMs); }

void HeadlessDisplay::releaseFrame() {
  if (renderer_) {
    renderer_->endFrame();
    renderer_->dropFrameCaches();
  }
  // The mapping itself stays, so frame_.pixels remains a good address and the next frame needs no
  // new setup.
  if (frame_.pixels) madvise(frame_.pixels, pixelBytes_, MADV_DONTNEED);  // private anonymous: reads back zero
}

namespace {

// Highest byte first, as PNG wants its numbers: 640 becomes 00 00 02 80.
void put32(std::string& out, uint32_t v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(b, 4);
}

// Writes a PNG chunk: length, type, data, CRC of type and data.
void chunk(std::ostream& out, const char* type, const std::string& data) {
  std::string head;
  put32(head, uint32_t(data.size()));
  head.append(type, 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // Carries on from the type's CRC. For the empty IEND data() is still not null; given a null
  // pointer, crc32 would return its start value instead.
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  std::string tail;
  put32(tail, uint32_t(crc));
  out.write(head.data(), std::streamsize(head.size()));
  out.write(data.data(), std::streamsize(data.size()));
  out.write(tail.data(), std::streamsize(tail.size()));
}

}  // namespace

bool writeFastPng(const PixelTarget& frame, const std::string& path, std::string& error) {
  // Row by row into the deflate stream: no whole copy of the picture, converted
  // or filtered, is ever held.
  if (!frame.valid()) {
    error = "cannot write " + path + ": no pixels";
    return false;
  }
  const int w = frame.width, h = frame.height;
  const size_t rowBytes = size_t(w) * 4;
  // The top byte of an Xrgb8888 pixel is no alpha, so it is set to 255; otherwise the picture
  // could come out transparent.
  const uint32_t opaque = frame.format == PixelFormat::Xrgb8888 ? 0xff000000u : 0;
  std::vector<uint8_t> rgba(rowBytes), filtered(rowBytes + 1);
  auto rgbaRow = [&](int y) {  // R, G, B, A bytes
    const auto* row = static_cast<const uint8_t*>(frame.pixels) + ptrdiff_t(y) * frame.stride;
    for (int x = 0; x < w; ++x) {
      uint32_t c;
      std::memcpy(&c, row + 4 * x, 4);
      c |= opaque;
      rgba[size_t(x) * 4] = uint8_t(c >> 16);
      rgba[size_t(x) * 4 + 1] = uint8_t(c >> 8);
      rgba[size_t(x) * 4 + 2] = uint8_t(c);
      rgba[size_t(x) * 4 + 3] = uint8_t(c >> 24);
    }
  };
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
    error = "cannot compress " + path;
    return false;
  }
  std::string packed;
  bool ok = true;
  // Runs deflate until it leaves output space unused, which means it has taken all its input, so
  // the caller may refill the row buffer. Each pass adds 64 KiB and cuts off the unused end;
  // next_out is set anew because resize may move the string. If the output ended exactly at a full
  // buffer, the extra call has nothing to do and gives Z_BUF_ERROR, which is harmless except when
  // finishing.
  auto pump = [&](int flush) {
    int rc = Z_OK;
    do {
      const size_t at = packed.size();
      packed.resize(at + 65536);
      z.next_out = reinterpret_cast<Bytef*>(packed.data() + at);
      z.avail_out = 65536;
      rc = deflate(&z, flush);
      packed.resize(at + 65536 - z.avail_out);
    } while (rc == Z_OK && z.avail_out == 0);
    return flush == Z_FINISH ? rc == Z_STREAM_END : rc == Z_OK || rc == Z_BUF_ERROR;
  };
  for (int y = 0; y < h && ok; ++y) {
    rgbaRow(y);
    // Filter 1 (Sub): each byte less the one a pixel to its left.
    filtered[0] = 1;
    // The first pixel has no left neighbour and is kept as it is. Differences wrap at 256: 10
    // after 250 is stored as 16.
    for (size_t i = 0; i < rowBytes; ++i) filtered[1 + i] = uint8_t(rgba[i] - (i >= 4 ? rgba[i - 4] : 0));
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    if (!pump(Z_NO_FLUSH)) {
      error = "cannot compress " + path;
      ok = false;
    }
  }
  if (ok && !pump(Z_FINISH)) {
    error = "cannot compress " + path;
    ok = false;
  }
  // Reached on success and failure alike, which is why the loop clears ok instead of returning.
  deflateEnd(&z);
  if (!ok) return false;
  std::string header;
  put32(header, uint32_t(w));
  put32(header, uint32_t(h));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter set, no interlace
  // Opened only after the compression has worked, so a failure there leaves an existing file as it
  // was.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write("\x89PNG\r\n\x1a\n", 8);
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  out.close();
  // Stream errors stick, so this one test after close covers the opening, each write and the last
  // flush.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

std::unique_ptr<SoundClip> SilentAudio::load(const std::string& path, std::string& error) {
  if (!checkWavFile(path, error)) return nullptr;
  return std::make_unique<SoundClip>();
}

}  // namespace gp
