/*
 * Draws the game's textures, texts and filled quads in one of two modes, fixed by the constructor:
 * through an SDL_Renderer, or with our rasteriser into a surface. In surface mode calls go to
 * canvas_. In the other, draws between beginFrame() and endFrame() are only recorded in frame_,
 * and endFrame() replays them if the frame differs from the last. Pictures may be decoded ahead on
 * workers and are claimed by loadTexture(). Textures hold a weak pointer to alive_, which tells
 * them whether their SDL textures are still theirs to destroy.
 */
#include "backend/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>
#include <utility>

#include "backend/desktop/lazy_library.h"
#include "backend/raster/decode_ahead.h"
#include "backend/raster/picture_file.h"
#include "backend/raster/soft_raster.h"
#include "backend/sdl/sdl_pictures.h"

namespace gp {
namespace {

// The text library and what it pulls in (shaping, font files) are loaded when
// the first text is drawn, not at start; the few calls we make are looked up
// then.
#define GP_TTF_CALLS(X)                                                                                      \
  X(TTF_Init) X(TTF_Quit) X(TTF_OpenFontIndex) X(TTF_CloseFont) X(TTF_SetFontScriptName)                    \
  X(TTF_SetFontDirection) X(TTF_SetFontWrappedAlign) X(TTF_SetFontStyle) X(TTF_FontHeight)                 \
  X(TTF_RenderUTF8_Blended) X(TTF_RenderUTF8_Blended_Wrapped)
struct Ttf {
  GP_TTF_CALLS(GP_LAZY_POINTER)
};
// Filled by loadTtf() once the library has started. Calls through it are made only after font()
// has succeeded in that, or on a font opened that way.
Ttf ttf;

constexpr const char* kTtfLibrary = "libSDL2_ttf-2.0.so.0";

// Loads and starts the library once for the process; false with the reason
// (the same each time) when it cannot.
bool loadTtf(std::string& why) {
  // Declared before `ready`, whose initialiser writes it; that initialiser runs once, so a failed
  // load is not tried again.
  static std::string failure;
  static const bool ready = [] {
    Ttf t;
    const std::string wrong = bindLibrary(kTtfLibrary, [&](LibraryCalls& lib) {
      Ttf& calls = t;
      GP_TTF_CALLS(GP_LAZY_BIND)
    });
    if (!wrong.empty()) {
      failure = std::string("text needs ") + kTtfLibrary + " (package libsdl2-ttf-2.0-0), which " + wrong;
      return false;
    }
    if (t.TTF_Init() != 0) {
      failure = std::string("cannot start the text library: ") + SDL_GetError();
      return false;
    }
    ttf = t;
    return true;
  }();
  if (!ready) why = failure;
  return ready;
}

// One type for both modes: `tex` is used with an SDL_Renderer, `soft` with the rasteriser. Must be
// made by make_shared, as drawing calls shared_from_this() to keep the picture alive in a recorded
// frame.
class SdlTexture : public Texture, public std::enable_shared_from_this<SdlTexture> {
 public:
  SdlTexture(int w, int h, std::string src, std::weak_ptr<bool> alive) : source(std::move(src)), alive_(std::move(alive)) {
    width = w;
    height = h;
  }
  ~SdlTexture() override {
    // Once the renderer is gone SDL_DestroyRenderer owns the cleanup.
    if (alive_.expired()) return;
    if (tex) SDL_DestroyTexture(tex);
    if (premul) SDL_DestroyTexture(premul);
  }
  SDL_Texture* tex = nullptr;  // SDL_Renderer mode
  SoftImage soft;              // surface mode
  std::string source;          // picture file; empty for text
  mutable SDL_Texture* premul = nullptr;  // premultiplied twin for the Subtract fallback
  // Set before the first attempt, so a twin that cannot be made is not decoded again on each draw.
  // Mutable like `premul`, because drawing takes the texture as const.
  mutable bool premulTried = false;

 private:
  std::weak_ptr<bool> alive_;
};

// Clamps, then rounds to nearest: 0.5 becomes 128, 1.2 becomes 255.
Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  initCommon();
  // Probe once whether this renderer can subtract; SDL's software renderer cannot.
  // dst - src * srcA on colour, dst alpha kept (dstA - 0). SDL's OpenGL
  // renderer needs the same operation for colour and alpha.
  const SDL_BlendMode sub = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT,
      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT);
  // One white pixel serves filled quads: stretched over the quad and coloured by its vertices, it
  // takes the same path and blend modes as pictures.
  white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (white_) {
    const Uint32 px = 0xffffffff;
    SDL_UpdateTexture(white_, nullptr, &px, 4);
    // Setting the mode is the probe: SDL refuses one the renderer cannot do, and subtract_ is then
    // left alone.
    if (SDL_SetTextureBlendMode(white_, sub) == 0) subtract_ = sub;
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  }
  // A refused probe is no error; its text must not turn up in a later message built from
  // SDL_GetError().
  SDL_ClearError();
}

// Surface mode. The surface is borrowed: it is never freed here and must outlive the drawing, or
// be replaced through retarget().
SdlRenderer::SdlRenderer(SDL_Surface* target, int threads)
    : target_(target), canvas_(std::make_unique<SoftCanvas>(pixelTargetOf(target), threads)) {
  initCommon();
}

void SdlRenderer::retarget(SDL_Surface* target) {
  if (!canvas_) return;
  canvas_->retarget(pixelTargetOf(target));
  target_ = target;
}

void SdlRenderer::initCommon() {
  alive_ = std::make_shared<bool>(true);
}

SdlRenderer::~SdlRenderer() {
  // Order matters: workers and canvas go first, then alive_ expires. Textures still held by frame_
  // are let go after this body, and those the game holds later still; they see the expired pointer
  // and leave SDL alone. The SDL_Renderer itself is not destroyed here.
  ahead_.reset();
  canvas_.reset();
  alive_.reset();
  if (white_) SDL_DestroyTexture(white_);
  // The library stays started for the process (another renderer may use it).
  for (auto& [key, f] : fonts_)
    if (f) ttf.TTF_CloseFont(f);
}

// Takes over the surface and frees it on success and failure alike. The logical width is separate
// because an empty text has a surface one pixel wide but counts as 0 wide.
TexturePtr SdlRenderer::fromSurface(SDL_Surface* surface, int logicalW, const std::string& source,
                                    std::string& error) {
  auto t = std::make_shared<SdlTexture>(logicalW, surface->h, source, alive_);
  if (target_) {
    t->soft = toSoftImage(surface);
    SDL_FreeSurface(surface);
    if (t->soft.pixels.empty()) {
      error = "cannot convert " + (source.empty() ? std::string("text") : source) + ": " + SDL_GetError();
      return nullptr;
    }
    return t;
  }
  t->tex = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!t->tex) {
    error = "cannot create a texture for " + (source.empty() ? std::string("text") : source) + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t->tex, SDL_ScaleModeLinear);
  return t;
}

namespace {

// Our rasteriser's picture: decoded once, straight into its own format, or
// mapped from the pre-decoded companion beside the file.
std::shared_ptr<SdlTexture> softTexture(const std::string& path, const std::weak_ptr<bool>& alive, std::string& error) {
  auto t = std::make_shared<SdlTexture>(0, 0, path, alive);
  if (!loadPicture(path, t->soft, error)) return nullptr;
  t->width = t->soft.width;
  t->height = t->soft.height;
  return t;
}

// A surface decoded ahead for SDL_Renderer mode, until its texture is made.
struct DecodedSurface {
  // Still set only if nobody claimed the picture; loadTexture() empties it when it takes the
  // surface.
  SDL_Surface* surface = nullptr;
  ~DecodedSurface() {
    if (surface) SDL_FreeSurface(surface);
  }
};

}  // namespace

TexturePtr SdlRenderer::loadTexture(const std::string& path, std::string& error) {
  DecodeAhead::Result made;
  // Once take() answers true its outcome is final: an empty result means the decoding failed, and
  // the picture is not decoded a second time.
  const bool ahead = ahead_ && ahead_->take(path, made, error);
  if (target_) return ahead ? std::static_pointer_cast<SdlTexture>(made) : softTexture(path, alive_, error);
  SDL_Surface* s = nullptr;
  if (!ahead) {
    s = loadPictureSurface(path, error);
  } else if (made) {
    // Taken out of the holder, whose destructor would otherwise free the surface that
    // fromSurface() frees.
    s = std::exchange(std::static_pointer_cast<DecodedSurface>(made)->surface, nullptr);
  }
  if (!s) return nullptr;
  return fromSurface(s, s->w, path, error);
}

void SdlRenderer::prepareTexture(const std::string& path) {
  if (ahead_) ahead_->prepare(path);
}

void SdlRenderer::dropPrepared() {
  if (ahead_) ahead_->drop();
}

void SdlRenderer::decodeAhead(int workers) {
  // The old workers are gone before new ones start; a count of 0 or less just switches decoding
  // ahead off.
  ahead_.reset();
  if (workers <= 0) return;
  if (target_) {
    // The flag is captured weakly: a strong copy in the workers would keep it from expiring with
    // the renderer.
    ahead_ = std::make_unique<DecodeAhead>(workers, [alive = std::weak_ptr<bool>(alive_)](const std::string& path,
                                                                                         std::string& error) {
      return DecodeAhead::Result(softTexture(path, alive, error));
    });
  } else {
    // Workers stop at the surface, because SDL's render calls belong on the renderer's thread;
    // loadTexture() makes the texture.
    ahead_ = std::make_unique<DecodeAhead>(workers, [](const std::string& path, std::string& error) {
      SDL_Surface* s = loadPictureSurface(path, error);
      if (!s) return DecodeAhead::Result();
      auto d = std::make_shared<DecodedSurface>();
      d->surface = s;
      return DecodeAhead::Result(d);
    });
  }
}

// Decodes the file again, since a static texture's pixels cannot be read back, and multiplies in
// place. On null, geometry() carries on with the straight-alpha texture.
SDL_Texture* SdlRenderer::premultiplied(const std::string& source) {
  std::string error;
  SDL_Surface* s = loadPictureSurface(source, error);
  if (!s) return nullptr;
  SDL_PremultiplyAlpha(s->w, s->h, s->format->format, s->pixels, s->pitch, s->format->format, s->pixels,
                       s->pitch);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

TTF_Font* SdlRenderer::openFont(const std::string& file, int index, bool fakeBold, const TextStyle& style) {
  // Whole pixels within what is accepted: 0.3 rounds to 0 and is raised to 1.
  const int px = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, 2000);
  // Only four-letter script codes are used; others become empty here, before the key is built, so
  // they share one cached font.
  const std::string script = style.script.size() == 4 ? style.script : "";
  // Holds all that is set on a font below. A cached font is therefore never changed, and two
  // styles cannot disturb each other.
  FontKey key{file, index, px, script, style.rightToLeft, fakeBold};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    TTF_Font* f = ttf.TTF_OpenFontIndex(file.c_str(), px, index);
    if (f) {
      if (!script.empty()) ttf.TTF_SetFontScriptName(f, script.c_str());
      ttf.TTF_SetFontDirection(f, style.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
      ttf.TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
      if (fakeBold) ttf.TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    // A null font is stored too, so a missing file is tried once and not for each text.
    it = fonts_.emplace(std::move(key), f).first;
  }
  return it->second;
}

TTF_Font* SdlRenderer::font(const TextStyle& style, const std::string& utf8, std::string& error) {
  // Must come first: openFont() calls through the pointers this fills in.
  if (!loadTtf(error)) return nullptr;
  FontFace face;
  if (fontResolver_ && !style.family.empty())
    face = fontResolver_->resolve({style.family, style.language, style.script, style.bold}, utf8);
  // Used when there is no resolver, no family or no match, and also when the matched file will not
  // open.
  const std::string fallback = style.bold ? kDefaultBoldFont : kDefaultFont;
  if (!face.file.empty()) {
    if (TTF_Font* f = openFont(face.file, face.index, face.synthesizeBold, style)) return f;
    // The chosen face would not open: the default face rather than a blank.
    if (TTF_Font* f = openFont(fallback, 0, false, style)) return f;
    error = "cannot open font " + face.file + " (face " + std::to_string(face.index) + ")";
    return nullptr;
  }
  if (TTF_Font* f = openFont(fallback, 0, false, style)) return f;
  error = "cannot open font " + fallback + " (face 0)";
  return nullptr;
}

TexturePtr SdlRenderer::renderText(const std::string& utf8, const TextStyle& style, std::string& error) {
  TTF_Font* f = font(style, utf8, error);
  if (!f) return nullptr;
  if (utf8.empty()) {
    // Nothing to draw, but keep the line height so layouts stay put.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, ttf.TTF_FontHeight(f), 32, SDL_PIXELFORMAT_ARGB8888);
    // A surface is made by hand because SDL_ttf reports text of zero width as an error.
    if (!s) {
      error = std::string("cannot create a surface: ") + SDL_GetError();
      return nullptr;
    }
    SDL_FillRect(s, nullptr, 0);
    // Logical width 0 makes drawTexture() skip it, while the height still counts.
    return fromSurface(s, 0, "", error);
  }
  const SDL_Color fg{channel(style.color.r), channel(style.color.g), channel(style.color.b),
                     channel(style.color.a)};
  // The plain call does not break lines, so a newline alone needs the wrapping one; a wrap width
  // of 0 there breaks at newlines only.
  const bool wrapped = style.wrapPixels > 0 || utf8.find('\n') != std::string::npos;
  SDL_Surface* s = wrapped ? ttf.TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), fg, std::max(0, style.wrapPixels))
                           : ttf.TTF_RenderUTF8_Blended(f, utf8.c_str(), fg);
  if (!s) {
    error = "cannot render text \"" + utf8 + "\": " + TTF_GetError();
    return nullptr;
  }
  return fromSurface(s, s->w, "", error);
}

void SdlRenderer::beginFrame(Color clear) {
  if (canvas_) {
    canvas_->clear(clear);
    return;
  }
  // Only noted for now; flushDraws() clears with it if the frame is drawn at all. The packed form
  // lets frame_ tell a changed background.
  clear_ = clear;
  frame_.begin(uint32_t(channel(clear.a)) << 24 | uint32_t(channel(clear.r)) << 16 | uint32_t(channel(clear.g)) << 8 |
               channel(clear.b));
  frameOpen_ = true;
}

bool SdlRenderer::rasteriseText(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                                std::string& error) {
  if (!target_) {
    error = "texts are rasterised only in surface mode";
    return false;
  }
  TexturePtr t = renderText(utf8, style, error);
  if (!t) return false;
  // The texture was made just now and nobody else has it, so its pixels can be moved out. The
  // width is passed separately, as an empty text's image is 1 wide and its width 0.
  out = std::move(static_cast<SdlTexture&>(*t).soft);
  width = t->width;
  return true;
}

bool SdlRenderer::frameChanged() const { return canvas_ ? canvas_->changed() : changed_; }

void SdlRenderer::invalidate() {
  if (canvas_) canvas_->invalidate();
  frame_.forget();
}

void SdlRenderer::geometry(SDL_Texture* tex, SDL_Texture* premul, const float* uv, const Quad& dst, Color c,
                           BlendMode blend) {
  if (c.a <= 0 || !tex) return;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  switch (blend) {
    case BlendMode::Normal: break;
    case BlendMode::Add: mode = SDL_BLENDMODE_ADD; break;
    case BlendMode::Subtract:
      if (subtract_ != SDL_BLENDMODE_INVALID) {
        mode = subtract_;
      } else {
        // MUL gives dst * (src + 1 - srcA). With premultiplied texels p, alpha a
        // and vertex colour opacity * (1 - tint) that is dst * (1 - opacity * a
        // * (1 - p + tint * p)): exactly dst * (1 - opacity * tint * a) for white
        // texels, darker for coloured ones, and untouched where a is 0.
        mode = SDL_BLENDMODE_MUL;
        if (premul) tex = premul;
        // Tint 0.5 at opacity 1 gives 0.5, so a white texel turns 0.8 into 0.4; a true subtraction
        // would leave 0.3.
        c = {c.a * (1 - c.r), c.a * (1 - c.g), c.a * (1 - c.b), c.a};
      }
      break;
  }
  // The mode is stored in the texture, and the previous draw with it may have left another one.
  SDL_SetTextureBlendMode(tex, mode);

  const SDL_Color col{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {static_cast<float>(dst[i].x), static_cast<float>(dst[i].y)};
    v[i].color = col;
    v[i].tex_coord = {uv[2 * i], uv[2 * i + 1]};
  }
  // Two triangles sharing the diagonal 0-2; corners must run around the quad, in the same order as
  // `uv`.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

void SdlRenderer::drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint,
                              BlendMode blend) {
  const auto* t = dynamic_cast<const SdlTexture*>(&tex);
  // Leaves out foreign texture types as well as empty texts and empty source areas.
  if (!t || tex.width <= 0 || tex.height <= 0 || src.w <= 0 || src.h <= 0) return;
  if (canvas_) {
    canvas_->quad(t->shared_from_this(), &t->soft, src, dst, tint, blend);
    return;
  }
  // The twin is made on the first Subtract draw only, as few pictures should need the second
  // texture. Texts have no source file and are drawn without one.
  if (blend == BlendMode::Subtract && !subtractSupported() && !t->premulTried && !t->source.empty()) {
    t->premulTried = true;
    t->premul = premultiplied(t->source);
  }
  if (tint.a <= 0) return;
  if (frameOpen_) {
    // The shared pointer keeps the texture alive until the record is dropped, even if the game
    // lets go of it before endFrame().
    frame_.draws.push_back({t->shared_from_this(), t, src, dst, tint, blend});
    return;
  }
  // Drawn over a finished frame: straight away, and the screen is no longer that frame.
  frame_.forget();
  drawNow(*t, src, dst, tint, blend);
}

void SdlRenderer::flushDraws() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, channel(clear_.r), channel(clear_.g), channel(clear_.b), channel(clear_.a));
  SDL_RenderClear(renderer_);
  static const float kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (const auto& d : frame_.draws) {
    // A record without a picture is a fill from fillQuad().
    if (!d.picture) {
      geometry(white_, nullptr, kUv, d.dst, d.tint, d.blend);
      continue;
    }
    drawNow(*d.picture, d.src, d.dst, d.tint, d.blend);
  }
}

void SdlRenderer::drawNow(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint, BlendMode blend) {
  // The plain cast holds because drawTexture(), where these pictures come from, has checked the
  // type.
  const auto* t = static_cast<const SdlTexture*>(&tex);
  int w = 0, h = 0;
  // The real size is asked for, as coordinates run from 0 to 1: in a texture 64 wide, a source at
  // 16 and 32 wide spans 0.25 to 0.75.
  SDL_QueryTexture(t->tex, nullptr, nullptr, &w, &h);
  const float u0 = static_cast<float>(src.x / w), v0 = static_cast<float>(src.y / h);
  const float u1 = static_cast<float>((src.x + src.w) / w), v1 = static_cast<float>((src.y + src.h) / h);
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  geometry(t->tex, t->premul, uv, dst, tint, blend);
}

void SdlRenderer::fillQuad(const Quad& dst, Color color, BlendMode blend) {
  if (canvas_) {
    // No picture and an empty source stand for a plain fill in `color`.
    canvas_->quad(nullptr, nullptr, {}, dst, color, blend);
    return;
  }
  if (color.a <= 0) return;
  if (frameOpen_) {
    frame_.draws.push_back({nullptr, nullptr, {}, dst, color, blend});
    return;
  }
  frame_.forget();
  static const float kUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  geometry(white_, nullptr, kUv, dst, color, blend);
}

void SdlRenderer::endFrame() {
  if (canvas_) {
    // While pictures wait decoded for the next scene nothing is kept from the
    // frames, so that a change's peak stays the two scenes' pictures.
    canvas_->keepFromFrames(!ahead_ || ahead_->held() == 0);
    canvas_->flush();
    return;
  }
  if (!renderer_) return;
  if (!frameOpen_) {  // draws since the last end went straight out
    SDL_RenderFlush(renderer_);
    return;
  }
  frameOpen_ = false;
  // Compared before settle(), while this frame and the last can still be told apart;
  // frameChanged() reports the answer afterwards.
  changed_ = !frame_.sameAsLast();
  if (changed_) {
    flushDraws();
    SDL_RenderFlush(renderer_);
  }
  // Called for unchanged frames too, and only after flushDraws() has read the list.
  frame_.settle();
}

int SdlRenderer::outputWidth() const {
  // In surface mode there is no SDL_Renderer to ask; the size follows the surface given to
  // retarget().
  if (target_) return target_->w;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::outputHeight() const {
  if (target_) return target_->h;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

}  // namespace gp
