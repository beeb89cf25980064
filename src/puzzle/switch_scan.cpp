/*
 * Lets a puzzle be played with keys alone: a highlight moves over the waiting pieces, and a press
 * picks the highlighted one. The constructor fixes the scan orders, start() hooks the keys and the
 * frame step, and from then on both work on the same cursors. A chosen piece either flies to its
 * own place by itself or is carried from place to place until a second press drops it, and both
 * ways end in the scene's own release test. When every piece is placed, the same keys and timer
 * light and pop bubbles. A finger can take a piece over in between, so each frame checks for that
 * first.
 */
#include "puzzle/switch_scan.h"

#include <algorithm>
#include <cmath>

#include "puzzle/frame.h"

namespace gp::puzzle {

namespace {

constexpr Color kShadowTint{0, 0, 0, 1};
constexpr double kShadowAlpha = 0.4;
constexpr double kLiftPerFrame = 0.7;  // the shadow falls away this far a frame...
constexpr int kLiftFrames = 6;         // ...for this many frames
constexpr int kLitAtLeast = 15;        // frames a bubble must stay in view to be lit

}  // namespace

SwitchScan::SwitchScan(PuzzleScene& scene)
    : scene_(scene), engine_(scene.engine()), hooks_(engine_), highlight_(engine_) {
  // Reading order of the tray: top to bottom, then left to right.
  std::vector<Piece>& pieces = scene_.pieces();
  for (size_t i = 0; i < pieces.size(); ++i) order_.push_back(int(i));
  std::stable_sort(order_.begin(), order_.end(), [&pieces](int a, int b) {
    const Vec2 ta = pieces[size_t(a)].tray(), tb = pieces[size_t(b)].tray();
    return ta.y != tb.y ? ta.y < tb.y : ta.x < tb.x;
  });
  // Holds piece indices sorted by where the pieces belong, not by where they wait. Starting from
  // the tray order lets the stable sort keep that order for places with equal centres.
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

// The hooks capture this object, so they go first; after that no key or frame can use the cursors
// being reset. A piece in flight or being carried is not released here.
void SwitchScan::stop() {
  hooks_.clear();
  cursor_ = -1;
  flying_ = -1;
  placing_ = -1;
  bubble_ = -1;
  hideHighlight();
}

// Piece numbers start at 1 and slots at 0, so 0 is free to mean that nothing is lit.
int SwitchScan::highlighted() const { return cursor_ < 0 ? 0 : order_[size_t(cursor_)] + 1; }

bool SwitchScan::waiting(const Piece& p) const {
  // The slot comes from the address, so p must be an element of the scene's own vector, not a
  // copy.
  const int slot = int(&p - scene_.pieces().data());
  return !p.placed && p.focusTouch < 0 && flying_ != slot && placing_ != slot;
}

bool SwitchScan::onKey(const KeyEvent& e) {
  const int dir = directStep(e.name);
  if (!isSwitchKey(e.name) && !isNextKey(e.name) && dir == 0) return false;
  // Scan keys are consumed even on release and during a flight, so they reach no further handler
  // but start nothing.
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
    // Stays set after the first direction key: from then on the switch key carries a piece to a
    // place the player picks instead of flying it home. In the same way byHand_ ends the timed
    // stepping.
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
    // The cursor's own slot is tried last, so the scan goes on from where it stood. With no cursor
    // this runs every frame until a piece waits again.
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
    // Without a start, the base is set so that the first try hits an end: forwards -1 + 1 = 0;
    // backwards 0 - 1 = -1, which wraps to 3 when n is 4. Since k runs up to n, the starting piece
    // itself comes last and stays lit if it is the only one waiting.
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
  // When the scan lands on the same piece again, the highlight's frame count runs on. Otherwise
  // the old shadow goes, because it shows the previous piece's picture, and showHighlight() makes
  // a new one.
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
  // Eases in and out: a quarter of the way through the time gives 0.156 of the distance, half
  // gives 0.5. On the last frame it is exactly 1, so the piece lies on its snap centre when it is
  // put down.
  const double e = t * t * (3 - 2 * t);
  const layout::Vec c = p.spec->snapCentre;
  scene_.moveTo(p, {flightFrom_.x + (c.x - flightFrom_.x) * e, flightFrom_.y + (c.y - flightFrom_.y) * e});
  if (flightFrame_ < kFlightFrames) return;
  const int from = int(std::find(order_.begin(), order_.end(), flying_) - order_.begin());
  // Cleared before the release, since waiting() turns down the flying slot and a piece that did
  // not snap must be open to the scan again.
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
  // Starting on the last entry makes the step by 1 wrap round to entry 0, so the piece goes to the
  // first open place in reading order.
  placeCursor_ = int(placeOrder_.size()) - 1;
  stepPlace(1);
}

void SwitchScan::stepPlace(int dir) {
  std::vector<Piece>& pieces = scene_.pieces();
  const int n = int(placeOrder_.size());
  // The carried piece is not placed yet, so its own place is open and the search finds at least
  // that one.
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
  // After a miss the scan starts one earlier, so the same piece is lit again for another try: from
  // 2 it starts at 1 and tries 2 first. From 0 it becomes -1, which also begins at 0.
  if (!scene_.left()) advance(p.placed ? from : from - 1);
}

void SwitchScan::stepBubbles() {
  if (bubble_ < 0 || !onScreen(bubble_)) {
    nextBubble(bubble_);  // none lit yet, or the lit one popped or rose away
  } else if (!byHand_ && engine_.frame() - stepFrame_ >= paceFrames_) {
    nextBubble(bubble_);
  }
  // With no bubble fit to light, the search is simply repeated next frame.
  if (bubble_ < 0) return;
  ++shownFrames_;
  Picture& img = *scene_.bubbles()[size_t(bubble_)].image;
  img.toFront();  // over the bubbles it overlaps: the ring holds one whole bubble
  highlight_.show(scene_.group(), {img.x, img.y}, img.width() / 2, img.height() / 2, shownFrames_, true);
}

void SwitchScan::nextBubble(int from, int dir) {
  const int n = int(scene_.bubbles().size());
  const int previous = bubble_;
  bubble_ = -1;
  for (int k = 1; k <= n; ++k) {
    const int base = from < 0 ? (dir > 0 ? -1 : 0) : from;
    const int at = ((base + dir * k) % n + n) % n;
    // A bubble is newly lit only if it stays in view for a while, giving time to press. At height
    // 32 and speed 2 its centre must be at 16 + 30 = 46 or lower on the screen.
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
  // Bubbles rise, so the look ahead is needed only at the top edge. At the bottom a new one, made
  // at y 360, does not count until its whole height has come into view.
  return b.image->y - half - b.speed * frames >= 0 && b.image->y + half <= kContentH;
}

// As a tap on the bubble's centre.
void SwitchScan::pop() {
  if (bubble_ < 0 || !onScreen(bubble_)) return;
  const Picture& img = *scene_.bubbles()[size_t(bubble_)].image;
  engine_.trace({{"event", "choose"}, {"target", "bubble"}, {"index", bubble_ + 1}});
  scene_.popBubble(size_t(bubble_), {img.x, img.y});
}

void SwitchScan::showHighlight() {
  if (cursor_ < 0) return;
  Group& g = scene_.group();
  Piece& p = scene_.pieces()[size_t(order_[size_t(cursor_)])];
  Picture& img = *p.image;
  // Scales are taken without sign so that a mirrored picture still gives a positive size. A piece
  // 100 wide waiting at scale 0.5 gets a half width of 25.
  highlight_.show(g, {img.x, img.y}, p.spec->w * std::abs(img.xScale) / 2, p.spec->h * std::abs(img.yScale) / 2,
                  shownFrames_);

  if (!shadow_) {
    auto s = std::make_unique<Picture>(img.name, img.width(), img.height(), img.texture());
    s->tint = kShadowTint;
    s->alpha = kShadowAlpha;
    // Inserting at the piece's own index pushes the piece up by one, which puts the shadow
    // directly below it. If the piece is not found, the shadow goes to the bottom.
    const int at = g.indexOf(&img);
    Picture* raw = s.get();
    g.insertAt(size_t(std::max(at, 0)), std::move(s));
    shadow_ = raw;
  }
  Picture& s = *shadow_.get();
  // Grows from 0 to 0.7 * 6 = 4.2 units down and about 2.5 to the right, then holds. Anchor and
  // scale are copied every frame because the piece may move and change size while lit.
  const double lift = kLiftPerFrame * std::min(shownFrames_, kLiftFrames);
  s.setAnchor(img.anchorX, img.anchorY);
  s.xScale = img.xScale;
  s.yScale = img.yScale;
  s.setPosition(img.x + lift * 0.6, img.y + lift);
}

void SwitchScan::hideHighlight() {
  highlight_.hide();
  if (Picture* s = shadow_.get()) s->removeSelf();
  shadow_ = {};
}

}  // namespace gp::puzzle
