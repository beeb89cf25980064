// The display tree: groups own their children; drawing order is insertion order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"
#include "engine/renderer.h"

namespace gp {

class Group;
class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;            // content units
  double xStart = 0, yStart = 0;  // where this touch began
};

const char* phaseName(TouchPhase p);

// Returns true when the event is consumed.
using TouchHandler = std::function<bool(const TouchEvent&)>;

// A weak reference to a display object: empty once the object is destroyed.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* obj);  // NOLINT: implicit from a raw pointer is the point
  T* get() const { return token_.expired() ? nullptr : obj_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  bool operator==(const WeakRef& o) const { return get() == o.get(); }

 private:
  T* obj_ = nullptr;
  std::weak_ptr<void> token_;
};

// Everything a draw pass needs from outside the tree.
struct DrawContext {
  Renderer* renderer = nullptr;
  bool subtractSupported = true;
};

class DisplayObject {
 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  double x = 0, y = 0;
  double anchorX = 0.5, anchorY = 0.5;
  double xScale = 1, yScale = 1;
  double rotation = 0;  // degrees, clockwise
  double alpha = 1;
  bool visible = true;
  std::string name;     // file name, text or emitter name, for dumps
  BlendMode blend = BlendMode::Normal;
  Color tint{1, 1, 1, 1};

  virtual const char* type() const = 0;
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }

  Group* parent() const { return parent_; }
  // Raises the object to the top of its group.
  void toFront();
  // Removes the object from its group and destroys it.
  void removeSelf();

  void setTouchHandler(TouchHandler h) { touch_ = std::move(h); }
  void clearTouchHandler() { touch_ = nullptr; }
  bool hasTouchHandler() const { return static_cast<bool>(touch_); }
  const TouchHandler& touchHandler() const { return touch_; }

  void setPosition(double px, double py) { x = px, y = py; }
  void setScale(double s) { xScale = yScale = s; }
  void setAnchor(double ax, double ay) { anchorX = ax, anchorY = ay; }

  // Transform from this object's local space (origin at its top-left corner
  // for sized objects, at its position for groups) into its parent's space.
  virtual Affine localTransform() const;
  // Transform into the root's (content) space.
  Affine worldTransform() const;
  // True when the content point lies on the object (sized objects: their box).
  virtual bool contains(Vec2 contentPoint) const;

  virtual void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const;
  virtual void dump(nlohmann::json& out) const;

  const std::shared_ptr<void>& lifeToken() const { return life_; }

 protected:
  friend class Group;
  Group* parent_ = nullptr;

 private:
  std::shared_ptr<void> life_;
  TouchHandler touch_;
};

class Group : public DisplayObject {
 public:
  const char* type() const override { return "group"; }
  Affine localTransform() const override;
  bool contains(Vec2 contentPoint) const override;
  void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const override;
  void dump(nlohmann::json& out) const override;

  // Inserts on top; returns the raw pointer for the caller's convenience.
  template <class T>
  T* insert(std::unique_ptr<T> child) {
    T* raw = child.get();
    append(std::unique_ptr<DisplayObject>(std::move(child)));
    return raw;
  }
  // On top (index >= size()): O(1); below the top: O(n).
  void insertAt(size_t index, std::unique_ptr<DisplayObject> child);
  // Moves an object from wherever it is to the top of this group.
  void adopt(DisplayObject* obj);
  // Detaches a child without destroying it; nullptr if it is not a child
  // (any pointer may be passed, even one to an object already gone).
  std::unique_ptr<DisplayObject> release(DisplayObject* child);
  void raise(DisplayObject* child);
  void clear();

  size_t size() const { return slots_.size() - holes_; }
  // O(1) after inserts on top; O(log n) while raises or releases have left holes.
  DisplayObject* child(size_t i) const { return slots_[holes_ ? slotOfIndex(i) : i].get(); }
  int indexOf(const DisplayObject* child) const;

 private:
  // Children sit in slots in drawing order; a raise or release leaves a hole
  // (null) where the child was, so both are O(1) but for the live-count tree
  // below, O(log n). Holes go once they outnumber the children.
  size_t slotOfIndex(size_t i) const;
  void vacate(size_t slot);
  void append(std::unique_ptr<DisplayObject> child);
  void compact();
  template <class F>
  void forEachChild(F&& f) const {
    for (const auto& c : slots_)
      if (c) f(*c);
  }

  std::unordered_map<const DisplayObject*, size_t> slotOf_;  // child -> its slot
  std::vector<uint32_t> live_;  // Fenwick tree of live slots, 1-based (live_[0] unused)
  size_t holes_ = 0;
  // Declared last so that children go first, bottom to top, as they always have.
  std::vector<std::unique_ptr<DisplayObject>> slots_;  // the last one is never a hole
};

// A picture shown at a requested content size.
class Picture : public DisplayObject {
 public:
  Picture(std::string file, double w, double h, TexturePtr tex);
  const char* type() const override { return "image"; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const override;
  void setSize(double w, double h) { w_ = w, h_ = h; }
  // Shows another picture file at the same size.
  void setTexture(std::string file, TexturePtr tex) {
    name = std::move(file);
    tex_ = std::move(tex);
  }
  const TexturePtr& texture() const { return tex_; }

 private:
  double w_, h_;
  TexturePtr tex_;
};

class Rect : public DisplayObject {
 public:
  Rect(double w, double h, Color fill);
  const char* type() const override { return "rect"; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const override;
  Color fill;

 private:
  double w_, h_;
};

// A line of text; its size comes from the rasterised texture (content units).
class Text : public DisplayObject {
 public:
  Text(std::string text, double w, double h, TexturePtr tex);
  const char* type() const override { return "text"; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const override;
  void reset(std::string text, double w, double h, TexturePtr tex);
  const std::string& text() const { return name; }
  const TexturePtr& texture() const { return tex_; }

 private:
  double w_, h_;
  TexturePtr tex_;
};

template <class T>
WeakRef<T>::WeakRef(T* obj) : obj_(obj) {
  if (obj) token_ = obj->lifeToken();
}

// Draws a texture's region over the box (0,0)-(w,h) of local space.
void drawBox(DrawContext& ctx, const Affine& toScreen, double w, double h, const Texture& tex,
             const SrcRect& src, Color tint, BlendMode blend);
Quad boxQuad(const Affine& m, double x0, double y0, double x1, double y1);

}  // namespace gp
