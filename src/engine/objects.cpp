/*
 * Builds display objects and hands their ownership to the caller, adding what they need from the
 * engine: textures, the current font and the clock. Text is drawn in device pixels but measured in
 * stage units, and setText reuses newText to refill an existing object.
 */
#include "engine/engine.h"

#include <algorithm>

namespace gp {

// --- display objects ------------------------------------------------------------

std::unique_ptr<Group> Engine::newGroup() { return std::make_unique<Group>(); }

std::unique_ptr<Picture> Engine::newImage(const std::string& file, double w, double h) {
  return std::make_unique<Picture>(file, w, h, loadTexture(file));
}

std::unique_ptr<Rect> Engine::newRect(double w, double h, Color fill) {
  return std::make_unique<Rect>(w, h, fill);
}

std::unique_ptr<Text> Engine::newText(const std::string& text, double size, Color color, double wrapWidth) {
  auto t = std::make_unique<Text>(text, 0, 0, nullptr);
  TextStyle st = fontChooser_ ? fontChooser_(text) : font_;
  st.color = color;
  // Drawn at device resolution and divided back below: at scale 2, size 20 is drawn at 40 pixels,
  // and a texture 100 pixels wide measures 50.
  st.pixelSize = size * pixelScale();
  st.wrapPixels = wrapWidth > 0 ? int(wrapWidth * pixelScale()) : 0;
  TexturePtr tex;
  if (renderer_ && !text.empty()) {
    std::string err;
    tex = renderer_->renderText(text, st, err);
    if (!tex) reportError("cannot render text: " + err);
  }
  if (tex) {
    t->reset(text, tex->width / pixelScale(), tex->height / pixelScale(), tex);
  } else {
    // Rough measure when nothing is drawn: about half an em per character.
    double chars = 0;
    // Counts UTF-8 characters by skipping continuation bytes. Ten characters at size 20 measure
    // 110 wide; a wrap width of 80 caps that at 80, while the height stays one line, 25.
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    double w = chars * size * 0.55;
    if (wrapWidth > 0) w = std::min(w, wrapWidth);
    t->reset(text, w, size * 1.25, nullptr);
  }
  return t;
}

std::unique_ptr<Sprite> Engine::newSprite(std::shared_ptr<const SheetData> sheet, std::vector<Sequence> sequences) {
  TexturePtr atlas = sheet ? loadTexture(sheet->atlas) : nullptr;
  if (sheet && atlas) checkAtlasSize(*sheet, *atlas);
  auto s = std::make_unique<Sprite>(sheet, std::move(atlas), std::move(sequences));
  if (sheet) s->name = sheet->atlas;
  s->setClock([this] { return now(); });  // sprites live in the stage, which dies with the engine
  sprites_.emplace_back(s.get());
  return s;
}

void Engine::setText(Text& t, const std::string& text, double size, Color color) {
  // A temporary object does the drawing and measuring; `t` takes its size and texture and keeps
  // its own identity.
  auto fresh = newText(text, size, color);
  t.reset(text, fresh->width(), fresh->height(), fresh->texture());
}

}  // namespace gp
