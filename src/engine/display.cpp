#include "engine/display.h"

#include <algorithm>
#include <cassert>

namespace gp {

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "?";
}

DisplayObject::DisplayObject() : life_(std::make_shared<char>(0)) {}
DisplayObject::~DisplayObject() = default;

void DisplayObject::toFront() {
  if (parent_) parent_->raise(this);
}

void DisplayObject::removeSelf() {
  if (parent_) parent_->release(this);  // destroyed here
}

Affine DisplayObject::localTransform() const {
  return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale) *
         Affine::translate(-anchorX * width(), -anchorY * height());
}

Affine DisplayObject::worldTransform() const {
  Affine m = localTransform();
  for (const Group* p = parent_; p; p = p->parent()) m = p->localTransform() * m;
  return m;
}

bool DisplayObject::contains(Vec2 p) const {
  const Affine inv = worldTransform().inverse();
  const Vec2 l = inv.apply(p);
  const double eps = 1e-9;
  return l.x >= -eps && l.y >= -eps && l.x <= width() + eps && l.y <= height() + eps;
}

void DisplayObject::draw(DrawContext&, const Affine&, double) const {}

void DisplayObject::dump(nlohmann::json& out) const {
  out["type"] = type();
  out["name"] = name;
  out["x"] = x;
  out["y"] = y;
  out["anchorX"] = anchorX;
  out["anchorY"] = anchorY;
  out["xScale"] = xScale;
  out["yScale"] = yScale;
  out["rotation"] = rotation;
  out["alpha"] = alpha;
  out["visible"] = visible;
  out["width"] = width();
  out["height"] = height();
}

Affine Group::localTransform() const {
  return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

bool Group::contains(Vec2 p) const {
  for (const auto& c : children_)
    if (c->visible && c->alpha > 0 && c->contains(p)) return true;
  return false;
}

void Group::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  const double a = parentAlpha * alpha;
  const Affine m = toScreen * localTransform();
  // Draw from a snapshot of raw pointers: drawing never mutates the tree.
  for (const auto& c : children_)
    if (c->visible && c->alpha > 0) c->draw(ctx, m, a);
}

void Group::dump(nlohmann::json& out) const {
  DisplayObject::dump(out);
  auto& kids = out["children"] = nlohmann::json::array();
  for (const auto& c : children_) {
    nlohmann::json j;
    c->dump(j);
    kids.push_back(std::move(j));
  }
}

void Group::insertAt(size_t index, std::unique_ptr<DisplayObject> child) {
  assert(child && "inserting a null display object");
  assert(!child->parent_ && "object already has a parent; use adopt()");
  child->parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void Group::adopt(DisplayObject* obj) {
  if (!obj) return;
  std::unique_ptr<DisplayObject> owned;
  if (obj->parent_) owned = obj->parent_->release(obj);
  assert(owned && "adopt() needs an object owned by a group");
  if (owned) insertAt(children_.size(), std::move(owned));
}

std::unique_ptr<DisplayObject> Group::release(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<DisplayObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void Group::raise(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end() || it + 1 == children_.end()) return;
  std::unique_ptr<DisplayObject> owned = std::move(*it);
  children_.erase(it);
  children_.push_back(std::move(owned));
}

void Group::clear() {
  // Destroy front to back; children's destructors may not touch siblings.
  while (!children_.empty()) {
    std::unique_ptr<DisplayObject> last = std::move(children_.back());
    children_.pop_back();
    last->parent_ = nullptr;
  }
}

int Group::indexOf(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

Quad boxQuad(const Affine& m, double x0, double y0, double x1, double y1) {
  return {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
}

void drawBox(DrawContext& ctx, const Affine& toScreen, double w, double h, const Texture& tex,
             const SrcRect& src, Color tint, BlendMode blend) {
  if (!ctx.renderer) return;
  ctx.renderer->drawTexture(tex, src, boxQuad(toScreen, 0, 0, w, h), tint, blend);
}

Picture::Picture(std::string file, double w, double h, TexturePtr tex)
    : w_(w), h_(h), tex_(std::move(tex)) {
  name = std::move(file);
}

namespace {
// The whole texture over the object's box, tinted and faded.
void drawWhole(const DisplayObject& o, DrawContext& ctx, const Affine& toScreen, double parentAlpha,
               const TexturePtr& tex) {
  if (!tex) return;
  Color c = o.tint;
  c.a = parentAlpha * o.alpha;
  drawBox(ctx, toScreen * o.localTransform(), o.width(), o.height(), *tex,
          {0, 0, double(tex->width), double(tex->height)}, c, o.blend);
}
}  // namespace

void Picture::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  drawWhole(*this, ctx, toScreen, parentAlpha, tex_);
}

Rect::Rect(double w, double h, Color f) : fill(f), w_(w), h_(h) {}

void Rect::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  if (!ctx.renderer) return;
  Color c = fill;
  c.a = fill.a * parentAlpha * alpha;
  ctx.renderer->fillQuad(boxQuad(toScreen * localTransform(), 0, 0, w_, h_), c, blend);
}

Text::Text(std::string text, double w, double h, TexturePtr tex) : w_(w), h_(h), tex_(std::move(tex)) {
  name = std::move(text);
}

void Text::reset(std::string text, double w, double h, TexturePtr tex) {
  name = std::move(text);
  w_ = w;
  h_ = h;
  tex_ = std::move(tex);
}

void Text::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  drawWhole(*this, ctx, toScreen, parentAlpha, tex_);
}

}  // namespace gp
