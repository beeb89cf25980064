/*
 * Turns the engine's draw calls into SoftCanvas commands, and its picture and text requests into
 * textures that hold a SoftImage. Between beginFrame() and endFrame(), drawTexture() and
 * fillQuad() only queue their draws; the pixels are made in endFrame(), when the canvas is
 * flushed.
 */
#include "backend/raster/raster_renderer.h"

#include "backend/raster/picture_file.h"

namespace gp {
namespace {

class RasterTexture : public Texture, public std::enable_shared_from_this<RasterTexture> {
 public:
  SoftImage soft;
};

}  // namespace

RasterRenderer::RasterRenderer(const PixelTarget& target, int threads, TextRasteriser* text)
    : canvas_(std::make_unique<SoftCanvas>(target, threads)), text_(text) {}

RasterRenderer::~RasterRenderer() = default;

namespace {

std::shared_ptr<RasterTexture> decodeTexture(const std::string& path, std::string& error) {
  auto t = std::make_shared<RasterTexture>();
  if (!loadPicture(path, t->soft, error)) return nullptr;
  t->width = t->soft.width;
  t->height = t->soft.height;
  return t;
}

}  // namespace

TexturePtr RasterRenderer::loadTexture(const std::string& path, std::string& error) {
  DecodeAhead::Result made;
  // What take() hands over is returned as it is, null included; otherwise the picture is decoded
  // on the calling thread. The cast holds because the function given to DecodeAhead makes only
  // RasterTextures.
  if (ahead_ && ahead_->take(path, made, error)) return std::static_pointer_cast<RasterTexture>(made);
  return decodeTexture(path, error);
}

void RasterRenderer::prepareTexture(const std::string& path) {
  if (ahead_) ahead_->prepare(path);
}

void RasterRenderer::dropPrepared() {
  if (ahead_) ahead_->drop();
}

void RasterRenderer::decodeAhead(int workers) {
  // The function captures nothing, so a worker never touches the renderer. A count of 0 or less
  // drops the DecodeAhead.
  ahead_ = workers > 0 ? std::make_unique<DecodeAhead>(workers, [](const std::string& path, std::string& error) {
    return DecodeAhead::Result(decodeTexture(path, error));
  })
                       : nullptr;
}

TexturePtr RasterRenderer::renderText(const std::string& utf8, const TextStyle& style, std::string& error) {
  if (!text_) {
    error = "no text on this platform";
    return nullptr;
  }
  auto t = std::make_shared<RasterTexture>();
  int width = 0;
  if (!text_->rasterise(utf8, style, t->soft, width, error)) return nullptr;
  // Not soft.width: an empty text has width 0 here, and drawTexture() then skips it.
  t->width = width;
  t->height = t->soft.height;
  return t;
}

void RasterRenderer::beginFrame(Color clear) { canvas_->clear(clear); }

void RasterRenderer::drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint,
                                 BlendMode blend) {
  const auto* t = dynamic_cast<const RasterTexture*>(&tex);
  if (!t || tex.width <= 0 || tex.height <= 0 || src.w <= 0 || src.h <= 0) return;
  // The queued draw shares ownership, so the pixels outlive a caller that lets go of the texture
  // before endFrame().
  canvas_->quad(t->shared_from_this(), &t->soft, src, dst, tint, blend);
}

void RasterRenderer::fillQuad(const Quad& dst, Color color, BlendMode blend) {
  // A null image makes this a plain colour fill.
  canvas_->quad(nullptr, nullptr, {}, dst, color, blend);
}

void RasterRenderer::endFrame() {
  // While pictures wait decoded for the next scene nothing is kept from the
  // frames, so that a change's peak stays the two scenes' pictures.
  canvas_->keepFromFrames(!ahead_ || ahead_->held() == 0);
  // Must follow keepFromFrames(), which settles whether this flush may keep a layer or samples.
  canvas_->flush();
}

bool RasterRenderer::frameChanged() const { return canvas_->changed(); }

void RasterRenderer::dropFrameCaches() { canvas_->invalidate(); }

void RasterRenderer::retarget(const PixelTarget& target) { canvas_->retarget(target); }

}  // namespace gp
