#include "kit/switch_highlight.h"

namespace gp::kit {

namespace {

constexpr Color kGlow{1.0, 0.84, 0.1, 1};
constexpr Color kRim{0.23, 0.14, 0.02, 1};
constexpr Color kHalo{1.0, 0.9, 0.35, 0.45};  // the soft glow around the rim
constexpr int kPulseFrames = 30;              // one glow pulse
constexpr size_t kBoxBars = 12;               // the outline's first children: three rings of four bars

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

void SwitchHighlight::show(Group& g, Vec2 at, double hw, double hh, int shownFrames, bool round) {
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
  const int phase = shownFrames % kPulseFrames;
  const int tri = phase < kPulseFrames / 2 ? phase : kPulseFrames - phase;
  ring.alpha = 0.7 + 0.3 * tri / (kPulseFrames / 2);
}


void SwitchHighlight::hide() {
  if (Group* ring = outline_.get()) ring->visible = false;
}

}  // namespace gp::kit
