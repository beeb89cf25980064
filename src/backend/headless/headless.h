// Windowless backends for the replay tool, tests and benchmarks: an off-screen
// software display, silent sound and a platform that only records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/raster/raster_renderer.h"
#include "engine/engine.h"
#include "engine/font_resolver.h"
#include "engine/services.h"

namespace gp {

class SdlText;

// How a HeadlessDisplay draws: our rasteriser straight into the frame (fast,
// exact blend modes), or SDL's software renderer over it (the code path of a
// window without graphics acceleration).
enum class HeadlessRaster { Direct, SdlSoftware };

// A frame of ARGB8888 pixels in memory with a renderer over it. Needs no
// video subsystem, window or display.
class HeadlessDisplay {
 public:
  // `threads`: drawing threads of the direct rasteriser (<= 0: one per core, at most 8).
  HeadlessDisplay(int width, int height, HeadlessRaster raster = HeadlessRaster::Direct, int threads = 0);
  ~HeadlessDisplay();
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  Renderer& renderer() { return *renderer_; }
  // The frame's pixels (valid while the display lives).
  const PixelTarget& frame() const { return frame_; }
  int width() const { return frame_.width; }
  int height() const { return frame_.height; }
  // Where the faces of texts come from (not owned); see SdlRenderer::setFontResolver.
  void setFontResolver(FontResolver* fonts);
  // False when Subtract falls back to a darkening multiply (SDL's software renderer).
  bool subtractSupported() const;

  // The pixel as 0xAARRGGBB; 0 outside the frame.
  uint32_t pixel(int x, int y);
  // Writes the current frame as PNG; false and a message on failure.
  bool savePng(const std::string& path, std::string& error);
  // Gives the frame's pixels and the renderer's caches (kept layer, samples,
  // the last frames' draws and the pictures they hold) back: the frame reads
  // as zero until the next one, which is drawn in full.
  void releaseFrame();

 private:
  struct Sdl;  // SDL's software renderer over the frame
  PixelTarget frame_;
  size_t pixelBytes_ = 0;  // frame_'s, mapped
  std::unique_ptr<SdlText> text_;
  std::unique_ptr<RasterRenderer> raster_;
  std::unique_ptr<Sdl> sdl_;
  Renderer* renderer_ = nullptr;
  std::string error_;
};

// The virtual clock of headless runs: frame n falls at n x 1000/30 ms, and
// each step ticks the engine's frame clock at the next frame's time, so it
// runs exactly one logic frame. Frames are drawn only when asked for.
class VirtualClock {
 public:
  explicit VirtualClock(Engine& engine);
  void step();

 private:
  Engine& engine_;
};

// Writes `frame` as an RGBA PNG compressed for speed (shots are for looking);
// false and a message on failure.
bool writeFastPng(const PixelTarget& frame, const std::string& path, std::string& error);

// Loads sounds only to check them; plays nothing.
class SilentAudio : public AudioDevice {
 public:
  std::unique_ptr<SoundClip> load(const std::string& path, std::string& error) override;
  void play(SoundClip&) override {}
  void stopAll() override {}
  void setPaused(bool) override {}
};

// Remembers what it was asked to open.
class RecordingPlatform : public PlatformServices {
 public:
  void openUrl(const std::string& url) override { urls.push_back(url); }
  void showReviewPrompt() override { ++reviewPrompts; }
  void showNookRatePrompt(const std::string& product) override { nookPrompts.push_back(product); }
  void setKioskMode(bool on) override { kiosk = on; }
  std::vector<std::string> urls;
  std::vector<std::string> nookPrompts;
  int reviewPrompts = 0;
  bool kiosk = false;
};

}  // namespace gp
