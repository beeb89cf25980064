/*
 * Runs a puzzle scene: pieces are dragged or tapped from a tray onto their holes, and placing the
 * last one starts a show. create() gathers new objects in made_, calls the puzzle's own build
 * steps, then moves everything into the group in drawing order; the raw pointers kept here stay in
 * use after that. Touch handlers set each piece's held and placed flags, and the per-frame step
 * turns these into growing, shrinking and gliding. The bubble and show flags switch on the later
 * parts of that step. Both ways of leaving pass the same set of parts to leave_.
 */
#include "puzzle/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>


namespace gp::puzzle {

// The span is stored, not the pieces, and each Piece later points into it, so the array behind it
// must outlive the scene.
FrameConfig frameConfig(std::span<const layout::PieceSpec> pieces, const layout::PictureSpec& holes,
                        double growStep, double shrinkStep, int raiseBackButtonFrom) {
  FrameConfig c;
  c.pieces = pieces;
  c.holes = holes;
  c.growStep = growStep;
  c.shrinkStep = shrinkStep;
  c.raiseBackButtonFrom = raiseBackButtonFrom;
  return c;
}

// With this flag frameStep() calls neither bubbleStep() nor raiseOverlay(); the puzzle's
// showStep() has to do that work itself.
FrameConfig ownShowFrameConfig(std::span<const layout::PieceSpec> pieces, const layout::PictureSpec& holes,
                               double growStep, double shrinkStep, int raiseBackButtonFrom) {
  FrameConfig c = frameConfig(pieces, holes, growStep, shrinkStep, raiseBackButtonFrom);
  c.showStepOwnsBubbles = true;
  return c;
}

namespace {

// The tolerance applies to each axis on its own and excludes its limit. The test measures from
// snapCentre, whereas snap() then puts the piece at snapPos.
bool snaps(const Piece& p) {
  const layout::Vec c = p.spec->snapCentre;
  return std::abs(p.image->x - c.x) < kSnapTolerance && std::abs(p.image->y - c.y) < kSnapTolerance;
}

// One axis of the glide-back: far away 15 then 1, near 1, at rest within 1.
double glideTowards(double v, double home, bool fromAbove) {
  if (fromAbove) {
    // Both steps can happen in one call: a gap of 40 becomes 25, then 10 and at once 9, then falls
    // by 1 a call and rests at 1. A step never crosses home, since 15 comes off only when the gap
    // is larger than 15.
    if (v - home > 15) v -= 15;
    if (v - home > 1 && v - home <= 15) v -= 1;
  } else {
    if (v - home < -15) v += 15;
    if (v - home >= -15 && v - home < -1) v += 1;
  }
  return v;
}

}  // namespace

// The box is clipped to the screen first, and a box wholly outside gives a negative size that
// fails the same test. With a cover, one strip beside it must be wide enough: for a visible box
// from x 0 to 100 and a cover starting at x 60, the left strip is 60 wide and is compared with
// kReach.
bool pressable(const ContentRect& box, const ContentRect& screen, const ContentRect* cover) {
  const double x0 = std::max(box.x, screen.x), x1 = std::min(box.x + box.w, screen.x + screen.w);
  const double y0 = std::max(box.y, screen.y), y1 = std::min(box.y + box.h, screen.y + screen.h);
  if (!(x1 - x0 >= kReach && y1 - y0 >= kReach)) return false;
  if (!cover) return true;
  // A strip beside the cover spans the whole visible box the other way.
  return cover->x - x0 >= kReach || x1 - (cover->x + cover->w) >= kReach || cover->y - y0 >= kReach ||
         y1 - (cover->y + cover->h) >= kReach;
}

PuzzleScene::PuzzleScene(appstate::AppState& app, FrameConfig config)
    : app_(app),
      engine_(app.engine),
      config_(std::move(config)),
      sounds_(engine_),
      sheets_(engine_),
      hooks_(engine_),
      leave_(app) {}

PuzzleScene::~PuzzleScene() = default;

void PuzzleScene::reset() {
  // A scene built again by the same module has left first; unhook anything
  // still attached all the same.
  hooks_.clear();
  // The scan, the leaving helper and the button work on this scene's pictures and sounds, so they
  // go before those are dropped.
  switch_.reset();
  leave_.reset();
  backPress_.reset();
  made_.clear();
  puzzleObjects_.clear();
  puzzleEmitters_.clear();
  pieces_.clear();
  bubbles_.clear();
  sheets_.drop();
  sounds_.release();
  effects_.reset();
  bubbleFlag_ = showFlag_ = showStarted_ = false;
}

std::unique_ptr<Group> PuzzleScene::create(const scenes::Params&) {
  Engine& eng = engine();
  reset();

  // 1. The scene group and the sounds.
  auto group = eng.newGroup();
  group_ = group.get();
  std::vector<std::string> soundFiles(kFrameSounds.begin(), kFrameSounds.end());
  soundFiles.insert(soundFiles.end(), config_.extraSounds.begin(), config_.extraSounds.end());
  if (app_.switchPlay) soundFiles.push_back(kTick);
  sounds_.load(soundFiles);

  // 2-3. State is fresh (reset); the random generator starts from the clock.
  eng.random().seed(static_cast<uint32_t>(std::floor(eng.wallSeconds())));
  // Two numbers are drawn and thrown away. Adding or removing a draw here shifts every later
  // random choice that follows from the same seed.
  eng.random().fraction();
  eng.random().fraction();

  // 4. Frame objects, pieces, the puzzle's hidden show objects.
  backdrop_ = framePicture(layout::kBackdrop);
  holes_ = framePicture(config_.holes);
  overlay_ = framePicture(layout::kFrameOverlay);
  buildPieces();
  backButton_ = framePicture(layout::kBackButton);
  backLabel_ = framePicture(layout::kBackLabel);
  // Comes after buildPieces(), because addCompanion() needs the piece it refers to.
  buildShow();

  // 5. The sparkle and splat emitters, then the puzzle's own.
  const layout::Vec first = config_.pieces.front().tray;
  // The config must list at least one piece, as front() has no meaning for an empty span.
  Vec2 sparkleStart{first.x + kSparkleOffset.x, first.y + kSparkleOffset.y};
  effects_ = std::make_unique<Effects>(eng, *app_.particles, sparkleStart);
  sparkleEmitter_ = effects_->sparkleEmitter();
  splatEmitter_ = effects_->splatEmitter();
  made_.push_back(effects_->takeSparkleEmitter());
  made_.push_back(effects_->takeSplatEmitter());
  buildEmitters();

  // 6. Into the group, bottom to top.
  for (DisplayObject* obj : drawingOrder()) {
    auto it = std::find_if(made_.begin(), made_.end(), [obj](const auto& m) { return m.get() == obj; });
    if (it == made_.end()) continue;  // listed twice
    // Insertion in list order stacks the objects, so a later entry is drawn above an earlier one.
    // Raw pointers survive the move, since only ownership changes.
    group_->insert(std::move(*it));
    made_.erase(it);
  }
  // Objects that the drawing order left out are reported but still inserted, on top, so pointers
  // to them held elsewhere do not dangle.
  if (!made_.empty()) {
    eng.reportError("puzzle scene: " + std::to_string(made_.size()) + " objects missing from the drawing order");
    for (auto& m : made_) group_->insert(std::move(m));
    made_.clear();
  }

  // 7. The back button, the pieces, the per-frame step (the scene manager
  // hands this scene the back key from now on).
  // The button stays dimmed on leaving (puzzle 13's comes back at once, below).
  backPress_ = std::make_unique<kit::PressButton>(eng, sounds_, *backButton_, [this] { leaveByButton(); },
                                                  kit::PressButton::Options{config_.backButtonAttachDelayMs, false});
  backPress_->onPressAndLetGo([this] { app_.stagehand->prepareScene(kit::kTitleScene); },
                              [&eng] { eng.dropPreparedPictures(); });
  backPress_->addCompanion(*backLabel_);
  backPress_->arm();
  for (Piece& p : pieces_) attachPiece(p);
  lifted_ = -1;
  // The holes picture takes touches only for easy placing, where a tap on it sets down the lifted
  // piece.
  if (app_.easyPlacing) holes_->setTouchHandler([this](const TouchEvent& e) { return onPictureTouch(e); });
  hooks_.everyFrame([this] { frameStep(); });
  // Started last, when the group, the pieces and their handlers all exist.
  if (app_.switchPlay) {
    switch_ = std::make_unique<SwitchScan>(*this);
    switch_->start();
  }

  // 8.
  return group;
}

std::vector<DisplayObject*> PuzzleScene::drawingOrder() {
  DrawingSlots slots;
  for (const Piece& p : pieces_) slots.pieces.push_back(p.image);
  slots.show = puzzleObjects_;
  slots.top = puzzleEmitters_;
  // Copied before arrange() so that the comparison below can tell which slots the puzzle changed.
  const DrawingSlots defaults = slots;
  arrange(slots);
  // What the puzzle listed leaves the slots it kept at their defaults.
  std::vector<DisplayObject*> listed;
  std::vector<std::vector<DisplayObject*>*> kept;
  for (auto [slot, old] : {std::pair{&slots.underHoles, &defaults.underHoles},
                           {&slots.underOverlay, &defaults.underOverlay},
                           {&slots.underPieces, &defaults.underPieces},
                           {&slots.pieces, &defaults.pieces},
                           {&slots.show, &defaults.show},
                           {&slots.top, &defaults.top}}) {
    // A slot equal to its default counts as untouched. Example: the show slot is [A, B] and
    // arrange() adds A to an empty underHoles. Then underHoles goes to `listed`, show goes to
    // `kept`, and the erase below leaves show as [B], so A is drawn once, under the holes.
    if (*slot == *old) {
      kept.push_back(slot);
    } else {
      listed.insert(listed.end(), slot->begin(), slot->end());
    }
  }
  for (auto* slot : kept)
    std::erase_if(*slot, [&listed](DisplayObject* o) { return std::find(listed.begin(), listed.end(), o) != listed.end(); });
  std::vector<DisplayObject*> order{backdrop_};
  auto add = [&order](const std::vector<DisplayObject*>& slot) { order.insert(order.end(), slot.begin(), slot.end()); };
  add(slots.underHoles);
  order.push_back(holes_);
  add(slots.underOverlay);
  order.insert(order.end(), {overlay_, backButton_, backLabel_});
  add(slots.underPieces);
  add(slots.pieces);
  add(slots.show);
  order.insert(order.end(), {sparkleEmitter_, splatEmitter_});
  add(slots.top);
  return order;
}

std::unique_ptr<Picture> PuzzleScene::placedPicture(const layout::PictureSpec& spec) {
  auto pic = engine().newImage(spec.file, spec.w, spec.h);
  pic->setAnchor(spec.anchor.x, spec.anchor.y);
  pic->setPosition(spec.pos.x, spec.pos.y);
  pic->setScale(spec.scale);
  return pic;
}

// made_ owns the picture until create() moves it into the group. It is not added to
// puzzleObjects_, so drawingOrder() has to name it itself.
Picture* PuzzleScene::framePicture(const layout::PictureSpec& spec) {
  auto pic = placedPicture(spec);
  Picture* raw = pic.get();
  made_.push_back(std::move(pic));
  return raw;
}

Picture* PuzzleScene::newPicture(const layout::PictureSpec& spec, bool visible) {
  auto pic = placedPicture(spec);
  pic->visible = visible;
  return addObject(std::move(pic));
}

std::shared_ptr<const SheetData> PuzzleScene::sheet(const std::string& name) { return sheets_.get(name); }

Sprite* PuzzleScene::newSprite(const layout::SpriteSpec& spec, std::vector<Sequence> sequences, bool visible) {
  auto sprite = engine().newSprite(sheet(spec.sheet), std::move(sequences));
  // A name the sprite already has is kept; the one in the spec fills in for an empty name.
  if (sprite->name.empty()) sprite->name = spec.name;
  sprite->setAnchor(spec.anchor.x, spec.anchor.y);
  sprite->setPosition(spec.pos.x, spec.pos.y);
  sprite->setScale(spec.scale);
  sprite->visible = visible;
  return addObject(std::move(sprite));
}

// The companion is not owned here. It takes the piece's position and scale at once, without
// waiting for the next move.
void PuzzleScene::addCompanion(int pieceIndex, DisplayObject* obj) {
  Piece& p = piece(pieceIndex);
  p.companions.push_back(obj);
  followPiece(p);
}

void PuzzleScene::buildPieces() {
  for (const layout::PieceSpec& spec : config_.pieces) {
    Piece p;
    p.spec = &spec;
    auto pic = engine().newImage(spec.file, spec.w, spec.h);
    pic->setPosition(spec.tray.x, spec.tray.y);
    pic->setScale(spec.trayScale);
    p.image = pic.get();
    made_.push_back(std::move(pic));
    // Touch handlers are attached later and by index, because this vector may move its elements
    // while it grows.
    pieces_.push_back(p);
  }
}

bool PuzzleScene::allPlaced() const {
  return std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.placed; });
}

void PuzzleScene::raiseBackButton() {
  backButton_->toFront();
  backLabel_->toFront();
}

// The order matters: the cover goes above the overlay, start() may bring its own objects forward,
// and the back button is raised after both so that it stays on top of them. The show flag is set
// after start(), so showStep() does not see a show that is half set up.
void PuzzleScene::openShow(DisplayObject& cover, bool bubbles, const std::function<void()>& start) {
  if (bubbles) setBubbleFlag();
  cover.visible = true;
  raiseOverlay();
  cover.toFront();
  start();
  raiseBackButton();
  setShowFlag();
  playSound(kApplause);
}

// --- pieces ----------------------------------------------------------------------

void PuzzleScene::attachPiece(Piece& p) {
  const size_t i = size_t(&p - pieces_.data());
  p.image->setTouchHandler([this, i](const TouchEvent& e) { return onPieceTouch(pieces_[i], e); });
}

bool PuzzleScene::onPieceTouch(Piece& p, const TouchEvent& e) {
  Picture& img = *p.image;
  const int index = int(&p - pieces_.data());
  switch (e.phase) {
    case TouchPhase::Began:
      // A piece lifted by an earlier tap is settled before another one is taken, so at most one
      // piece is lifted.
      if (lifted_ >= 0 && lifted_ != index) dropLifted();
      img.toFront();
      for (DisplayObject* c : p.companions) c->toFront();
      engine().setFocus(&img, e.id);
      p.focusTouch = e.id;
      p.held = true;
      playSound(kBoing);
      // Keeps the grabbed point under the finger: a touch at x 110 on a piece at x 100 stores 10,
      // and a move to 130 puts the piece at 120.
      p.grab = {e.x - img.x, e.y - img.y};
      break;
    case TouchPhase::Moved:
      // A second finger on the same piece does not move it unless its own touch holds the focus.
      if (p.focusTouch == e.id) {
        img.setPosition(e.x - p.grab.x, e.y - p.grab.y);
        followPiece(p);
      }
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (p.focusTouch == e.id) {
        engine().releaseFocus(e.id);
        p.focusTouch = -1;
        // A cancelled touch leaves the piece held where it lies, as long as enough of it can still
        // be pressed to pick it up again.
        if (e.phase == TouchPhase::Cancelled && !reachable(p)) p.held = false;  // glides home
      }
      if (e.phase == TouchPhase::Ended) {
        // Easy placing: a tap (the finger barely moved) on a waiting piece
        // lifts it; a tap on the lifted piece puts it back.
        const bool tap = std::abs(e.x - e.xStart) <= kTapSlop && std::abs(e.y - e.yStart) <= kTapSlop;
        // The break skips release(), so the lifted piece stays held, keeps growing and does not
        // glide home. A tapped piece already over its hole falls through and snaps.
        if (app_.easyPlacing && tap && lifted_ != index && !snaps(p)) {
          if (lifted_ >= 0) dropLifted();
          lifted_ = index;
          break;
        }
        if (lifted_ == index) lifted_ = -1;
        release(p);
      }
      break;
  }
  return true;
}

void PuzzleScene::release(Piece& p) {
  if (snaps(p)) {
    snap(p);
  } else {
    // Clearing the flag is all it takes to send the piece back; growShrink() and glide() do the
    // rest over the next frames.
    p.held = false;
    playSound(kReturn);
  }
}

bool PuzzleScene::reachable(const Piece& p) const {
  // At full size, as a held piece grows; on the screen and within the frame's art.
  const ContentRect box{p.image->x - p.spec->w / 2, p.image->y - p.spec->h / 2, p.spec->w, p.spec->h};
  const Letterbox& lb = engine_.letterbox();
  const layout::PictureSpec& art = layout::kFrameOverlay;
  const double left = std::max(lb.left(), art.pos.x), top = std::max(lb.top(), art.pos.y);
  const double right = std::min(kContentW - lb.left(), art.pos.x + art.w);
  const double bottom = std::min(kContentH - lb.top(), art.pos.y + art.h);
  const ContentRect screen{left, top, right - left, bottom - top};
  // snap() raises the back button only for a positive value, so otherwise the button is not
  // counted as covering a piece.
  if (config_.raiseBackButtonFrom <= 0) return pressable(box, screen, nullptr);
  const layout::PictureSpec& b = layout::kBackButton;
  const ContentRect button{b.pos.x - b.w * b.scale / 2, b.pos.y - b.h * b.scale / 2, b.w * b.scale, b.h * b.scale};
  return pressable(box, screen, &button);
}

void PuzzleScene::pickUp(Piece& p) {
  const int index = int(&p - pieces_.data());
  // Cleared first, so that dropLifted() does not release the very piece being picked up.
  if (lifted_ == index) lifted_ = -1;
  if (lifted_ >= 0) dropLifted();
  p.image->toFront();
  for (DisplayObject* c : p.companions) c->toFront();
  p.held = true;
  playSound(kBoing);
}

void PuzzleScene::moveTo(Piece& p, Vec2 to) {
  p.image->setPosition(to.x, to.y);
  followPiece(p);
}

// Needs lifted_ to be a valid index; callers check for -1. A piece that is placed or under a
// finger is left alone.
void PuzzleScene::dropLifted() {
  Piece& p = pieces_[size_t(lifted_)];
  lifted_ = -1;
  if (!p.placed && p.focusTouch < 0) release(p);
}

bool PuzzleScene::onPictureTouch(const TouchEvent& e) {
  // Nothing is lifted, so the touch is reported as not handled.
  if (lifted_ < 0) return false;
  Piece& p = pieces_[size_t(lifted_)];
  if (p.placed || p.focusTouch >= 0) return true;  // a finger holds it: that finger decides
  // Earlier phases are swallowed, and the piece is set down where the finger comes up.
  if (e.phase != TouchPhase::Ended) return true;
  lifted_ = -1;
  p.image->setPosition(e.x, e.y);
  followPiece(p);
  release(p);
  return true;
}

void PuzzleScene::snap(Piece& p) {
  const layout::PieceSpec& s = *p.spec;
  p.image->setPosition(s.snapPos.x, s.snapPos.y);
  followPiece(p);
  effects_->sparkleAt({s.sparkle.x, s.sparkle.y});
  playSound(kChime);
  if (config_.raiseBackButtonFrom > 0 && s.index >= config_.raiseBackButtonFrom) raiseBackButton();
  // The handler and the focus both go, so a finger still resting on the piece can no longer drag
  // it out of its hole.
  p.image->clearTouchHandler();
  if (p.focusTouch >= 0) {
    engine().releaseFocus(p.focusTouch);
    p.focusTouch = -1;
  }
  // A snap is final whichever touch made it: the piece keeps its held flag
  // (growing on to full size), and it never glides or shrinks again.
  p.held = true;
  p.placed = true;
  // placed is set before this test so that the last piece counts, and showStarted_ is set before
  // the call so that the show starts once.
  if (!showStarted_ && allPlaced()) {
    showStarted_ = true;
    onAllPlaced();
  }
}

// Companions have no motion of their own, so any code that moves or scales a piece has to call
// this afterwards.
void PuzzleScene::followPiece(Piece& p) {
  for (DisplayObject* c : p.companions) {
    c->setPosition(p.image->x, p.image->y);
    c->xScale = p.image->xScale;
    c->yScale = p.image->yScale;
  }
}

void PuzzleScene::growShrink(Piece& p) {
  Picture& img = *p.image;
  const double tray = p.spec->trayScale;
  double s = img.xScale;
  // The cut to 1 keeps the last step from overshooting: from 0.5 with a step of 0.3 the scale goes
  // 0.8, then 1.1 becomes 1. Placed pieces pass here too, since snap() leaves them held.
  if (p.held && s < 1) {
    s += config_.growStep;
    if (s > 1) s = 1;
  } else if (!p.held && !p.placed && s > tray) {
    s -= config_.shrinkStep;
    if (s < tray) s = tray;
  } else {
    return;
  }
  img.setScale(s);
  followPiece(p);
}

void PuzzleScene::glide(Piece& p) {
  if (p.held || p.placed) return;
  Picture& img = *p.image;
  const Vec2 home = p.tray();
  const double x0 = img.x, y0 = img.y;
  // Both directions are tried on each axis, but at most one acts, because neither pass crosses
  // home.
  img.x = glideTowards(img.x, home.x, true);
  img.y = glideTowards(img.y, home.y, true);
  img.x = glideTowards(img.x, home.x, false);
  img.y = glideTowards(img.y, home.y, false);
  if (img.x != x0 || img.y != y0) followPiece(p);
}

// --- the per-frame step -----------------------------------------------------------

void PuzzleScene::frameStep() {
  if (app_.particles) app_.particles->step();
  // bubbleStep() brings the bubbles to the front, so it runs first; what raiseOverlay() and
  // showStep() bring forward then ends up above them.
  if (!config_.showStepOwnsBubbles) {
    if (bubbleFlag_) bubbleStep();
    if (showFlag_) {
      raiseOverlay();
      showStep();
    }
  } else if (showFlag_) {
    showStep();
  }
  // Runs after the calls above that reorder the group, so that it corrects the order they leave
  // behind.
  if (showFlag_) layerEffects();
  // Continues during the show, so the last piece still grows to full size.
  for (Piece& p : pieces_) {
    growShrink(p);
    glide(p);
  }
}

void PuzzleScene::layerEffects() {
  // The effects go right above the topmost object that is not a bubble, the
  // overlay, the back button or its label, so a cover or a show object never
  // hides a sparkle, a splat or smoke; whatever of those lies above stays so.
  Group& g = *group_;
  auto isTopLayer = [this](const DisplayObject* o) {
    if (o == overlay_ || o == backButton_ || o == backLabel_) return true;
    if (switch_ && o == switch_->highlight()) return true;
    return std::any_of(bubbles_.begin(), bubbles_.end(), [o](const Bubble& b) { return b.image == o; });
  };
  std::vector<DisplayObject*> emitters;
  size_t above = 0;  // index just above the topmost other object
  for (size_t i = 0; i < g.size(); ++i) {
    DisplayObject* o = g.child(i);
    if (dynamic_cast<Emitter*>(o)) {
      emitters.push_back(o);
    } else if (!isTopLayer(o)) {
      above = i + 1;
    }
  }
  // Already in place: the emitters are the run of children just below `above`.
  bool inPlace = above >= emitters.size();
  for (size_t k = 0; inPlace && k < emitters.size(); ++k)
    inPlace = g.child(above - emitters.size() + k) == emitters[k];
  if (!inPlace) {
    std::vector<std::unique_ptr<DisplayObject>> taken;
    for (DisplayObject* e : emitters) taken.push_back(g.release(e));
    // Searched again because taking the emitters out shifted the indexes. Example: [E1, cover,
    // overlay, E2] becomes [cover, overlay], `at` is 1, and the result is [cover, E1, E2,
    // overlay].
    size_t at = 0;
    for (size_t i = 0; i < g.size(); ++i)
      if (!isTopLayer(g.child(i))) at = i + 1;
    for (auto& e : taken) g.insertAt(at++, std::move(e));
  }
  // The back button and its label stay above every effect, in puzzles that
  // never raise them too.
  if (emitters.empty()) return;
  // Emitters were collected from bottom to top and put back in that order, so the last one is the
  // topmost.
  const int topEmitter = g.indexOf(emitters.back());
  const bool buttonBelow = (backButton_ && g.indexOf(backButton_) < topEmitter) ||
                           (backLabel_ && g.indexOf(backLabel_) < topEmitter);
  if (!buttonBelow) return;
  size_t at = size_t(topEmitter) + 1;
  for (DisplayObject* o : {static_cast<DisplayObject*>(backButton_), static_cast<DisplayObject*>(backLabel_)}) {
    if (!o) continue;
    // Taking an object out from below the target slot moves that slot down by one. Example: in
    // [button, label, E] `at` starts at 3; the button gives [label, E, button], then the label
    // gives [E, button, label].
    if (g.indexOf(o) < int(at)) --at;
    auto taken = g.release(o);
    g.insertAt(at++, std::move(taken));
  }
}

void PuzzleScene::bubbleStep() {
  Random& rng = engine().random();
  // One chance in seven each frame until the limit is reached. Popped bubbles stay in the list and
  // count towards it, so they are not replaced.
  if (bubbles_.size() < size_t(kMaxBubbles) && rng.whole(7) == 7) {
    auto pic = engine().newImage("bubble.png", kBubbleSize, kBubbleSize);
    pic->setPosition(rng.between(kBubbleMinX, kBubbleMaxX), kBubbleStartY);
    Bubble b;
    b.image = group_->insert(std::move(pic));
    // The handler keeps the index, not a reference, because push_back() may move the bubbles in
    // memory.
    const size_t i = bubbles_.size();
    b.image->setTouchHandler([this, i](const TouchEvent& e) { return onBubble(i, e); });
    // Either 1 or 2 units a frame.
    b.speed = rng.whole(2);
    bubbles_.push_back(b);
  }
  for (Bubble& b : bubbles_) b.image->y -= b.speed;
  for (Bubble& b : bubbles_) b.image->toFront();
}

bool PuzzleScene::onBubble(size_t index, const TouchEvent& e) {
  if (e.phase == TouchPhase::Began) popBubble(index, {e.x, e.y});
  return true;
}

// The picture is hidden rather than removed, so the indexes held by the other handlers stay right.
// The flag lets each bubble pop once.
void PuzzleScene::popBubble(size_t index, Vec2 at) {
  Bubble& b = bubbles_.at(index);
  if (b.popped) return;
  b.popped = true;
  b.image->visible = false;
  effects_->popAt(at);
}

// --- the back button and leaving ------------------------------------------------

kit::LeaveToTitle::Parts PuzzleScene::leaveParts() {
  // The parts point into this scene and its callbacks use `this`, so the scene has to exist until
  // a delayed leave has finished.
  kit::LeaveToTitle::Parts parts;
  parts.sheets = &sheets_;
  parts.sounds = &sounds_;
  parts.clearEffects = [this] {
    if (effects_) effects_->clear();
  };
  parts.detach = [this] { detachHandlers(); };
  parts.hooks = &hooks_;
  return parts;
}

// Needs the pictures made by create(). Placed pieces are skipped, as snap() has already cleared
// their handlers.
void PuzzleScene::detachHandlers() {
  if (switch_) switch_->stop();
  holes_->clearTouchHandler();
  lifted_ = -1;
  for (Piece& p : pieces_)
    if (!p.placed) p.image->clearTouchHandler();
  if (allPlaced())
    for (Bubble& b : bubbles_) b.image->clearTouchHandler();
  if (backPress_) backPress_->disarm();
}

void PuzzleScene::leaveByButton() {
  // Runs before leave() receives the parts, while handlers, effects and sounds are still in place.
  beforeLeave();
  leave_.leave(leaveParts(), config_.leaveDelayMs);
  if (config_.leaveDelayMs <= 0 && config_.restoreBackButtonAfterLeave) backPress_->setAlpha(1);
}

bool PuzzleScene::onBack() {
  // A further back key after leaving is reported as not handled, so beforeLeave() does not run
  // again from here.
  if (leave_.left()) return false;
  beforeLeave();
  leave_.leave(leaveParts());
  return true;
}

}  // namespace gp::puzzle
