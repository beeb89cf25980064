// The engine's Renderer on SDL: over an SDL_Renderer (a window's, accelerated
// or software), or straight into an ARGB8888 surface with our own rasteriser.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backend/raster/frame_record.h"
#include "engine/font_resolver.h"
#include "engine/renderer.h"

namespace gp {

class DecodeAhead;
class SoftCanvas;
struct SoftImage;

class SdlRenderer : public Renderer {
 public:
  // Draws through `renderer` (not owned; it must outlive this object).
  // Textures still held elsewhere after this object dies are left to
  // SDL_DestroyRenderer.
  explicit SdlRenderer(SDL_Renderer* renderer);
  // Draws into `target` (ARGB8888 or XRGB8888, not owned) with our software
  // rasteriser, on `threads` threads (<= 0: one per core the process may use, at most 8).
  explicit SdlRenderer(SDL_Surface* target, int threads = 0);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  TexturePtr loadTexture(const std::string& path, std::string& error) override;
  // Decoded on the workers of decodeAhead(), when it was given some; the
  // SDL_Renderer mode makes its texture when the picture is loaded.
  void prepareTexture(const std::string& path) override;
  void dropPrepared() override;
  // Workers that decode prepared pictures (0, the default: none).
  void decodeAhead(int workers);
  TexturePtr renderText(const std::string& utf8, const TextStyle& style, std::string& error) override;
  void beginFrame(Color clear) override;
  void drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint,
                   BlendMode blend) override;
  void fillQuad(const Quad& dst, Color color, BlendMode blend) override;
  // Flushes queued drawing; presenting is the caller's business. A frame
  // equal to the one before (same draws, same clear colour) draws nothing.
  void endFrame() override;
  // False when the last frame equalled the one before: nothing new to present.
  bool frameChanged() const override;
  // The next frame is drawn even if it equals the last (a lost or resized window).
  void invalidate();
  void dropFrameCaches() override { invalidate(); }
  int outputWidth() const override;
  int outputHeight() const override;

  // True when Subtract is real subtraction; false when it falls back to a
  // darkening multiply (SDL renderers without custom blend modes).
  bool subtractSupported() const { return target_ || subtract_ != SDL_BLENDMODE_INVALID; }
  SDL_Renderer* sdl() const { return renderer_; }
  // Surface mode: draw into `target` from now on (a window surface after a resize).
  void retarget(SDL_Surface* target);
  // Where the faces for texts come from (not owned); without one, or for a
  // face that will not open, texts are set in the default face.
  void setFontResolver(FontResolver* fonts) { fontResolver_ = fonts; }
  // Surface mode: a text as our rasteriser's picture, and its width (see TextRasteriser).
  bool rasteriseText(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                     std::string& error);

  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  static constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

 private:
  // file, face index, pixel size, script, right-to-left, synthetic bold
  using FontKey = std::tuple<std::string, int, int, std::string, bool, bool>;

  void initCommon();
  // Takes ownership of `surface`; `logicalW` may be smaller than its width (empty text).
  TexturePtr fromSurface(SDL_Surface* surface, int logicalW, const std::string& source, std::string& error);
  TTF_Font* font(const TextStyle& style, const std::string& utf8, std::string& error);
  // Null for a file that fails to open (remembered).
  TTF_Font* openFont(const std::string& file, int index, bool fakeBold, const TextStyle& style);
  SDL_Texture* premultiplied(const std::string& source);
  void geometry(SDL_Texture* tex, SDL_Texture* premul, const float* uv, const Quad& dst, Color c,
                BlendMode blend);

  // SDL_Renderer mode: a frame's draws, held until endFrame to compare with the last.
  void flushDraws();
  void drawNow(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint, BlendMode blend);
  FrameRecord<Texture> frame_;
  bool frameOpen_ = false;
  Color clear_{0, 0, 0, 1};
  bool changed_ = true;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;
  std::unique_ptr<SoftCanvas> canvas_;
  std::shared_ptr<bool> alive_;  // textures check it before destroying themselves
  std::unique_ptr<DecodeAhead> ahead_;  // goes before the textures it made are checked against alive_
  SDL_BlendMode subtract_ = SDL_BLENDMODE_INVALID;
  SDL_Texture* white_ = nullptr;  // 1x1, for fills (untextured geometry ignores blend modes in software)
  std::map<FontKey, TTF_Font*> fonts_;  // null entries: files that failed to open
  FontResolver* fontResolver_ = nullptr;
};

}  // namespace gp
