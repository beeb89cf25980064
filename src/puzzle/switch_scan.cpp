#include "puzzle/switch_scan.h"

#include <algorithm>
#include <cmath>

#include "puzzle/frame.h"

namespace gp::puzzle {

namespace {

constexpr Color kGlow{1.0, 0.84, 0.1, 1};
constexpr Color kRim{0.23, 0.14, 0.02, 1};
constexpr Color kHalo{1.0, 0.9, 0.35, 0.45};  // the soft glow around the rim
constexpr Color kShadowTint{0, 0, 0, 1};
constexpr double kShadowAlpha = 0.4;
constexpr double kLiftPerFrame = 0.7;  // the shadow falls away this far a frame...
constexpr int kLiftFrames = 6;         // ...for this many frames
constexpr int kPulseFrames = 30;       // one glow pulse
constexpr int kLitAtLeast = 15;        // frames a bubble must stay in view to be lit
constexpr size_t kBoxBars = 12;        // the outline's first children: three rings of four bars

// Four bars around a box of half size (hw, hh): inner edge `pad` out, `t` thick.
void placeRing(Group& ring, size_t first, double hw, double hh, double pad, double t) {
  const double ow = hw + pad, oh = hh + pad;
  struct Bar {
    double x, y, w, h;
  };
  const Bar bars[4] = {{0, -(oh + t / 2), 2 * (ow + t), t},
                       {0, oh + t / 2, 2 * (ow + t), t},
                       {-(ow + t / 2), 0, t, 2 * oh},
                       {ow + t / 2, 0, t, 2 * oh}};
  for (size_t i = 0; i < 4; ++i) {
    DisplayObject* r = ring.child(first + i);
    r->setPosition(bars[i].x, bars[i].y);
    r->xScale = bars[i].w;
    r->yScale = bars[i].h;
  }
}

// A ring of kSegments bars round a circle: the bars' directions, every 15
// degrees, from a table so that every platform places them alike.
constexpr int kSegments = 24;
constexpr double kCos[7] = {1, 0.9659258262890683, 0.8660254037844387, 0.7071067811865476,
                            0.5, 0.25881904510252074, 0};
constexpr double kChord = 0.2610523844401031;  // 2 sin(7.5 degrees): a bar's length over its radius

Vec2 direction(int k) {
  const int q = k / 6, r = k % 6;  // quarter turns, then steps of 15 degrees
  const double c = kCos[r], s = kCos[6 - r];
  switch (q) {
    case 0: return {c, s};
    case 1: return {-s, c};
    case 2: return {-c, -s};
    default: return {s, -c};
  }
}

// kSegments bars from `first` on, centred on a circle of radius `r`, `t` thick.
void placeRound(Group& ring, size_t first, double r, double t) {
  const double length = (r + t / 2) * kChord;
  for (int k = 0; k < kSegments; ++k) {
    DisplayObject* bar = ring.child(first + size_t(k));
    const Vec2 d = direction(k);
    bar->setPosition(r * d.x, r * d.y);
    bar->rotation = 90 + 15.0 * k;
    bar->xScale = length;
    bar->yScale = t;
  }
}

}  // namespace

bool isSwitchKey(std::string_view name) { return name == "space" || name == "return" || name == "pad-a"; }
bool isNextKey(std::string_view name) { return name == "tab"; }
int directStep(std::string_view name) {
  if (name == "right" || name == "down" || name == "pad-right" || name == "pad-down") return 1;
  if (name == "left" || name == "up" || name == "pad-left" || name == "pad-up") return -1;
  return 0;
}

SwitchScan::SwitchScan(PuzzleScene& scene) : scene_(scene), engine_(scene.engine()), hooks_(engine_) {
  // Reading order of the tray: top to bottom, then left to right.
  std::vector<Piece>& pieces = scene_.pieces();
  for (size_t i = 0; i < pieces.size(); ++i) order_.push_back(int(i));
  std::stable_sort(order_.begin(), order_.end(), [&pieces](int a, int b) {
    const Vec2 ta = pieces[size_t(a)].tray(), tb = pieces[size_t(b)].tray();
    return ta.y != tb.y ? ta.y < tb.y : ta.x < tb.x;
  });
  placeOrder_ = order_;
  std::stable_sort(placeOrder_.begin(), placeOrder_.end(), [&pieces](int a, int b) {
    const layout::Vec ca = pieces[size_t(a)].spec->snapCentre, cb = pieces[size_t(b)].spec->snapCentre;
    return ca.y != cb.y ? ca.y < cb.y : ca.x < cb.x;
  });
  paceFrames_ = scene_.app().switchPaceSeconds() * kFps;
}

SwitchScan::~SwitchScan() { stop(); }

void SwitchScan::start() {
  hooks_.onKey([this](const KeyEvent& e) { return onKey(e); });
  hooks_.everyFrame([this] { step(); });
  advance(-1);
}

void SwitchScan::stop() {
  hooks_.clear();
  cursor_ = -1;
  flying_ = -1;
  placing_ = -1;
  bubble_ = -1;
  hideHighlight();
}

int SwitchScan::highlighted() const { return cursor_ < 0 ? 0 : order_[size_t(cursor_)] + 1; }

bool SwitchScan::waiting(const Piece& p) const {
  const int slot = int(&p - scene_.pieces().data());
  return !p.placed && p.focusTouch < 0 && flying_ != slot && placing_ != slot;
}

bool SwitchScan::onKey(const KeyEvent& e) {
  const int dir = directStep(e.name);
  if (!isSwitchKey(e.name) && !isNextKey(e.name) && dir == 0) return false;
  if (e.phase != "down" || flying_ >= 0) return true;
  if (placing_ < 0 && scene_.allPlaced()) {
    if (isSwitchKey(e.name)) {
      pop();
    } else {
      byHand_ = true;
      nextBubble(bubble_, dir != 0 ? dir : 1);
    }
    return true;
  }
  if (dir != 0 || isNextKey(e.name)) {
    byHand_ = true;
    direct_ = direct_ || dir != 0;
    const int by = dir != 0 ? dir : 1;
    if (placing_ >= 0) {
      stepPlace(by);
    } else {
      advance(cursor_, by);
    }
  } else if (placing_ >= 0) {
    drop();
  } else if (cursor_ >= 0) {
    if (direct_) {
      carry();
    } else {
      choose();
    }
  }
  return true;
}

void SwitchScan::step() {
  std::vector<Piece>& pieces = scene_.pieces();
  if (flying_ < 0 && placing_ < 0 && scene_.allPlaced()) {
    stepBubbles();
    return;
  }
  if (placing_ >= 0) {
    Piece& p = pieces[size_t(placing_)];
    if (p.placed || p.focusTouch >= 0 || !p.held) {  // a finger took it over
      const int from = int(std::find(order_.begin(), order_.end(), placing_) - order_.begin());
      placing_ = -1;
      advance(from);
    }
  } else if (flying_ >= 0) {
    fly();
  } else if (cursor_ < 0 || !waiting(pieces[size_t(order_[size_t(cursor_)])])) {
    advance(cursor_);  // taken by a finger, or nothing was left to scan
  } else if (!byHand_ && engine_.frame() - stepFrame_ >= paceFrames_) {
    advance(cursor_);
  }
  if (cursor_ >= 0) {
    ++shownFrames_;
    showHighlight();
  }
}

void SwitchScan::advance(int from, int dir) {
  std::vector<Piece>& pieces = scene_.pieces();
  const int n = int(order_.size());
  const int previous = cursor_;
  cursor_ = -1;
  for (int k = 1; k <= n; ++k) {
    const int base = from < 0 ? (dir > 0 ? -1 : 0) : from;
    const int at = ((base + dir * k) % n + n) % n;
    if (waiting(pieces[size_t(order_[size_t(at)])])) {
      cursor_ = at;
      break;
    }
  }
  if (cursor_ < 0) {
    hideHighlight();
    return;
  }
  stepFrame_ = engine_.frame();
  if (cursor_ != previous || shownFrames_ == 0) {
    shownFrames_ = 0;
    if (Picture* s = shadow_.get()) s->removeSelf();
  }
  const int index = order_[size_t(cursor_)] + 1;
  engine_.trace({{"event", "scan"}, {"target", "piece"}, {"index", index}});
  scene_.playSound(kTick);
  showHighlight();
}

void SwitchScan::choose() {
  const int slot = order_[size_t(cursor_)];
  Piece& p = scene_.pieces()[size_t(slot)];
  engine_.trace({{"event", "choose"}, {"target", "piece"}, {"index", slot + 1}});
  flying_ = slot;  // the highlight rides along with it
  flightFrame_ = 0;
  flightFrom_ = {p.image->x, p.image->y};
  scene_.pickUp(p);
}

void SwitchScan::fly() {
  Piece& p = scene_.pieces()[size_t(flying_)];
  // A finger took it, or a release dropped or placed it: the flight ends there.
  if (p.placed || p.focusTouch >= 0 || !p.held) {
    const int from = int(std::find(order_.begin(), order_.end(), flying_) - order_.begin());
    flying_ = -1;
    advance(from);
    return;
  }
  ++flightFrame_;
  const double t = double(flightFrame_) / kFlightFrames;
  const double e = t * t * (3 - 2 * t);
  const layout::Vec c = p.spec->snapCentre;
  scene_.moveTo(p, {flightFrom_.x + (c.x - flightFrom_.x) * e, flightFrom_.y + (c.y - flightFrom_.y) * e});
  if (flightFrame_ < kFlightFrames) return;
  const int from = int(std::find(order_.begin(), order_.end(), flying_) - order_.begin());
  flying_ = -1;
  scene_.putDown(p);
  if (!scene_.left()) advance(from);
}

void SwitchScan::carry() {
  const int slot = order_[size_t(cursor_)];
  Piece& p = scene_.pieces()[size_t(slot)];
  engine_.trace({{"event", "choose"}, {"target", "piece"}, {"index", slot + 1}});
  placing_ = slot;
  scene_.pickUp(p);
  placeCursor_ = int(placeOrder_.size()) - 1;
  stepPlace(1);
}

void SwitchScan::stepPlace(int dir) {
  std::vector<Piece>& pieces = scene_.pieces();
  const int n = int(placeOrder_.size());
  for (int k = 1; k <= n; ++k) {
    const int at = ((placeCursor_ + dir * k) % n + n) % n;
    if (pieces[size_t(placeOrder_[size_t(at)])].placed) continue;  // its hole is filled
    placeCursor_ = at;
    break;
  }
  const int owner = placeOrder_[size_t(placeCursor_)];
  const layout::Vec c = pieces[size_t(owner)].spec->snapCentre;
  scene_.moveTo(pieces[size_t(placing_)], {c.x, c.y});
  engine_.trace({{"event", "scan"}, {"target", "place"}, {"index", owner + 1}});
  scene_.playSound(kTick);
  shownFrames_ = 0;
}

void SwitchScan::drop() {
  Piece& p = scene_.pieces()[size_t(placing_)];
  engine_.trace({{"event", "choose"}, {"target", "place"}, {"index", placeOrder_[size_t(placeCursor_)] + 1}});
  const int from = int(std::find(order_.begin(), order_.end(), placing_) - order_.begin());
  placing_ = -1;
  scene_.putDown(p);  // its own place snaps; another sends it home
  if (!scene_.left()) advance(p.placed ? from : from - 1);
}

void SwitchScan::stepBubbles() {
  if (bubble_ < 0 || !onScreen(bubble_)) {
    nextBubble(bubble_);  // none lit yet, or the lit one popped or rose away
  } else if (!byHand_ && engine_.frame() - stepFrame_ >= paceFrames_) {
    nextBubble(bubble_);
  }
  if (bubble_ < 0) return;
  ++shownFrames_;
  Picture& img = *scene_.bubbles()[size_t(bubble_)].image;
  img.toFront();  // over the bubbles it overlaps: the ring holds one whole bubble
  placeOutline({img.x, img.y}, img.width() / 2, img.height() / 2, true);
}

void SwitchScan::nextBubble(int from, int dir) {
  const int n = int(scene_.bubbles().size());
  const int previous = bubble_;
  bubble_ = -1;
  for (int k = 1; k <= n; ++k) {
    const int base = from < 0 ? (dir > 0 ? -1 : 0) : from;
    const int at = ((base + dir * k) % n + n) % n;
    if (onScreen(at, kLitAtLeast)) {
      bubble_ = at;
      break;
    }
  }
  if (bubble_ < 0) {
    hideHighlight();
    return;
  }
  stepFrame_ = engine_.frame();
  if (bubble_ != previous) shownFrames_ = 0;
  engine_.trace({{"event", "scan"}, {"target", "bubble"}, {"index", bubble_ + 1}});
  scene_.playSound(kTick);
}

// Unpopped and wholly on the screen, where a child sees it, for `frames` more frames.
bool SwitchScan::onScreen(int bubble, int frames) const {
  const Bubble& b = scene_.bubbles()[size_t(bubble)];
  if (b.popped || !b.image->visible) return false;
  const double half = b.image->height() / 2;
  return b.image->y - half - b.speed * frames >= 0 && b.image->y + half <= kContentH;
}

// As a tap on the bubble's centre.
void SwitchScan::pop() {
  if (bubble_ < 0 || !onScreen(bubble_)) return;
  const Picture& img = *scene_.bubbles()[size_t(bubble_)].image;
  engine_.trace({{"event", "choose"}, {"target", "bubble"}, {"index", bubble_ + 1}});
  scene_.popBubble(size_t(bubble_), {img.x, img.y});
}

void SwitchScan::placeOutline(Vec2 at, double hw, double hh, bool round) {
  Group& g = scene_.group();
  if (!outline_) {
    auto ring = engine_.newGroup();
    ring->name = "switchhighlight";
    for (size_t k = 0; k < kBoxBars; ++k) ring->insert(engine_.newRect(1, 1, k < 4 ? kHalo : k < 8 ? kRim : kGlow));
    outline_ = g.insert(std::move(ring));
  }
  Group& ring = *outline_.get();
  if (round && ring.size() == kBoxBars) {
    for (const Color& c : {kHalo, kRim, kGlow})
      for (int k = 0; k < kSegments; ++k) ring.insert(engine_.newRect(1, 1, c));
  }
  if (g.child(g.size() - 1) != &ring) ring.toFront();
  ring.visible = true;
  for (size_t i = 0; i < ring.size(); ++i) ring.child(i)->visible = (i >= kBoxBars) == round;
  if (round) {
    placeRound(ring, kBoxBars, hw + 9, 4);
    placeRound(ring, kBoxBars + size_t(kSegments), hw + 4, 6);
    placeRound(ring, kBoxBars + size_t(2 * kSegments), hw + 3.75, 3.5);
  } else {
    placeRing(ring, 0, hw, hh, 7, 4);
    placeRing(ring, 4, hw, hh, 1, 6);
    placeRing(ring, 8, hw, hh, 2, 3.5);
  }
  ring.setPosition(at.x, at.y);
  const int phase = shownFrames_ % kPulseFrames;
  const int tri = phase < kPulseFrames / 2 ? phase : kPulseFrames - phase;
  ring.alpha = 0.7 + 0.3 * tri / (kPulseFrames / 2);
}

void SwitchScan::showHighlight() {
  if (cursor_ < 0) return;
  Group& g = scene_.group();
  Piece& p = scene_.pieces()[size_t(order_[size_t(cursor_)])];
  Picture& img = *p.image;
  placeOutline({img.x, img.y}, p.spec->w * std::abs(img.xScale) / 2, p.spec->h * std::abs(img.yScale) / 2);

  if (!shadow_) {
    auto s = std::make_unique<Picture>(img.name, img.width(), img.height(), img.texture());
    s->tint = kShadowTint;
    s->alpha = kShadowAlpha;
    const int at = g.indexOf(&img);
    Picture* raw = s.get();
    g.insertAt(size_t(std::max(at, 0)), std::move(s));
    shadow_ = raw;
  }
  Picture& s = *shadow_.get();
  const double lift = kLiftPerFrame * std::min(shownFrames_, kLiftFrames);
  s.setAnchor(img.anchorX, img.anchorY);
  s.xScale = img.xScale;
  s.yScale = img.yScale;
  s.setPosition(img.x + lift * 0.6, img.y + lift);
}

void SwitchScan::hideHighlight() {
  if (Group* ring = outline_.get()) ring->visible = false;
  if (Picture* s = shadow_.get()) s->removeSelf();
  shadow_ = {};
}

}  // namespace gp::puzzle
