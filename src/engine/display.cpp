/*
 * Places, draws, hit-tests and reorders a tree of display objects in which groups own their
 * children. Drawing walks down the tree with the matrix and opacity gathered so far, while a sized
 * object's hit test climbs its parents for its matrix. A group keeps its slots, child-to-slot map
 * and Fenwick tree in step. Taking a child out leaves a hole, and the tree then converts between
 * indices and slots until the gaps are closed.
 */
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

// Weak references watch this token. It goes with the base part, so a reference still reads as live
// while a derived destructor runs.
DisplayObject::DisplayObject() : life_(std::make_shared<char>(0)) {}
DisplayObject::~DisplayObject() = default;

void DisplayObject::toFront() {
  if (parent_) parent_->raise(this);
}

void DisplayObject::removeSelf() {
  // release() returns the owner as a temporary that dies with this statement, so no member may be
  // touched after it.
  if (parent_) parent_->release(this);  // destroyed here
}

Affine DisplayObject::localTransform() const {
  // Applied right to left: anchor shift, scale, rotation, position. With width 100, anchorX 0.5,
  // xScale 2, x 200 and no rotation, local 0 goes to -50, -100, then 100, and local 100 ends at
  // 300.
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
  bool hit = false;
  forEachChild([&](const DisplayObject& c) { hit = hit || (c.visible && c.alpha > 0 && c.contains(p)); });
  return hit;
}

void Group::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  const double a = parentAlpha * alpha;
  const Affine m = toScreen * localTransform();
  // Drawing never changes the tree, so the children are walked as they stand.
  forEachChild([&](const DisplayObject& c) {
    if (c.visible && c.alpha > 0) c.draw(ctx, m, a);
  });
}

void Group::dump(nlohmann::json& out) const {
  DisplayObject::dump(out);
  auto& kids = out["children"] = nlohmann::json::array();
  forEachChild([&](const DisplayObject& c) {
    nlohmann::json j;
    c.dump(j);
    kids.push_back(std::move(j));
  });
}

namespace {
size_t lowBit(size_t k) { return k & (~k + 1); }
}  // namespace

void Group::append(std::unique_ptr<DisplayObject> child) {
  assert(child && "inserting a null display object");
  assert(!child->parent_ && "object already has a parent; use adopt()");
  child->parent_ = this;
  // The size before the push is the new slot. For a child being raised, this overwrites its old
  // entry.
  slotOf_[child.get()] = slots_.size();
  slots_.push_back(std::move(child));
  // Node k of the tree counts the live slots in (k - lowBit(k), k]: the new
  // one plus those its node spans below it.
  const size_t k = slots_.size();
  if (live_.empty()) live_.push_back(0);
  uint32_t count = 1;
  // For k = 8 this adds live_[7], live_[6] and live_[4]; without holes the count is 1 + 1 + 2 + 4
  // = 8.
  for (size_t j = k - 1, stop = k - lowBit(k); j > stop; j -= lowBit(j)) count += live_[j];
  live_.push_back(count);
}

// Expects the slot to be null already, its child moved out by the caller.
void Group::vacate(size_t slot) {
  for (size_t k = slot + 1; k < live_.size(); k += lowBit(k)) --live_[k];
  ++holes_;
  // Restores the rule that the last slot is live, on which raise() relies to spot the top child.
  while (!slots_.empty() && !slots_.back()) {
    slots_.pop_back();
    live_.pop_back();  // no node below the last one spans it
    --holes_;
  }
  // Ten slots with 5 holes stay as they are; a sixth hole leaves 4 children and triggers the O(n)
  // pass.
  if (holes_ > size()) compact();
}

void Group::compact() {
  size_t w = 0;
  for (size_t r = 0; r < slots_.size(); ++r) {
    if (!slots_[r]) continue;
    if (w != r) slots_[w] = std::move(slots_[r]);
    // Written for unmoved children too: insertAt() relies on this to enter its new child and
    // renumber those it shifted.
    slotOf_[slots_[w].get()] = w;
    ++w;
  }
  slots_.resize(w);
  holes_ = 0;
  // With no holes left, each node starts at 1 and adds its total to the next node spanning it:
  // four slots give 1, 2, 1, 4.
  live_.assign(w + 1, 1);
  live_[0] = 0;
  for (size_t k = 1; k <= w; ++k)
    if (const size_t up = k + lowBit(k); up <= w) live_[up] += live_[k];
}

size_t Group::slotOfIndex(size_t i) const {
  // The slot holding the (i + 1)-th live child: a descent of the tree.
  const size_t n = slots_.size();
  size_t pos = 0, step = 1;
  while (step * 2 <= n) step *= 2;
  uint32_t left = static_cast<uint32_t>(i + 1);
  for (; step; step /= 2) {
    // Skips a block that holds fewer live children than are still sought. For slots A, hole, B and
    // i = 1, left is 2: node 2 counts 1, so pos becomes 2 and left 1; node 3 is not below 1, so
    // the answer is slot 2, B.
    if (pos + step <= n && live_[pos + step] < left) {
      pos += step;
      left -= live_[pos];
    }
  }
  return pos;
}

void Group::insertAt(size_t index, std::unique_ptr<DisplayObject> child) {
  if (index >= size()) {
    append(std::move(child));
    return;
  }
  assert(child && "inserting a null display object");
  assert(!child->parent_ && "object already has a parent; use adopt()");
  // `index` counts children, so the holes must go before it can serve as a slot number.
  compact();
  child->parent_ = this;
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  compact();  // renumbers the slots and rebuilds the tree
}

void Group::adopt(DisplayObject* obj) {
  if (!obj) return;
  std::unique_ptr<DisplayObject> owned;
  if (obj->parent_) owned = obj->parent_->release(obj);
  assert(owned && "adopt() needs an object owned by a group");
  if (owned) append(std::move(owned));
}

std::unique_ptr<DisplayObject> Group::release(DisplayObject* child) {
  auto it = slotOf_.find(child);
  if (it == slotOf_.end()) return nullptr;
  const size_t slot = it->second;
  slotOf_.erase(it);
  std::unique_ptr<DisplayObject> owned = std::move(slots_[slot]);
  vacate(slot);
  owned->parent_ = nullptr;
  return owned;
}

void Group::raise(DisplayObject* child) {
  auto it = slotOf_.find(child);
  if (it == slotOf_.end() || it->second + 1 == slots_.size()) return;
  const size_t slot = it->second;
  std::unique_ptr<DisplayObject> owned = std::move(slots_[slot]);
  owned->parent_ = nullptr;
  // append() still counts the emptied slot as live in the new node; vacate() then takes it off the
  // nodes spanning it, the new one included.
  append(std::move(owned));
  vacate(slot);
}

void Group::clear() {
  // Destroy top to bottom; children's destructors may not touch siblings.
  while (!slots_.empty()) {
    // Held in a local so that the child dies at the end of the pass, when slots, map and tree no
    // longer mention it.
    std::unique_ptr<DisplayObject> last = std::move(slots_.back());
    slots_.pop_back();
    live_.pop_back();
    if (!last) {
      --holes_;
      continue;
    }
    slotOf_.erase(last.get());
    last->parent_ = nullptr;
  }
}

int Group::indexOf(const DisplayObject* child) const {
  auto it = slotOf_.find(child);
  if (it == slotOf_.end()) return -1;
  size_t before = it->second;
  if (holes_) {
    before = 0;  // live slots below it
    for (size_t k = it->second; k > 0; k -= lowBit(k)) before += live_[k];
  }
  return static_cast<int>(before);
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
  // The opacity replaces the tint's own alpha, whereas Rect multiplies its fill's alpha in.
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
