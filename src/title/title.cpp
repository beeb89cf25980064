/*
 * Builds and runs the title screen: a strip of puzzle thumbnails dragged sideways, a parade of
 * vehicles, a hold button for the parents' corner and an optional notice. create() clears what an
 * earlier run left, inserts the objects in drawing order, then builds the gates and arms the
 * handlers. After that, touches move the strip through stripX_ and dragTouch_, while frameStep()
 * advances the parade. Both ways into another scene, a tapped thumbnail and the completed parents
 * hold, go through leave() first, which silences the title and stores the strip position. The
 * objects belong to the group that create() returns or to the stage, and the class keeps plain
 * pointers to them.
 */
#include "title/title.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "appstate/links.h"
#include "puzzles/catalog.h"
#include "sheets/sheets.h"
#include "text/keys.h"
#include "title/rating.h"

namespace gp::title {

namespace {

// The specification's anchor decides which point of the picture lands on its position: the
// backdrop uses its top left corner {0, 0}, the buttons their centre {0.5, 0.5}.
std::unique_ptr<Picture> placed(Engine& e, const PictureSpec& s) {
  auto pic = e.newImage(s.file, s.w, s.h);
  pic->setAnchor(s.anchor.x, s.anchor.y);
  pic->setPosition(s.pos.x, s.pos.y);
  pic->setScale(s.scale);
  return pic;
}

std::unique_ptr<Picture> part(Engine& e, const ParadePicture& s, bool visible) {
  auto pic = e.newImage(s.file, s.w, s.h);
  pic->setPosition(s.start.x, s.start.y);
  pic->xScale = s.xScale;
  pic->yScale = s.yScale;
  pic->visible = visible;
  return pic;
}

}  // namespace

void localizerSizer(DisplayObject& text, double maxWidth) {
  const double w = text.width();
  // For example, a text 150 wide with a limit of 120 gets the scale 0.8. The limit is also the
  // divisor's guard: with a positive limit, w is above zero here.
  if (maxWidth < w) text.setScale(maxWidth / w);
}

Title::Title(appstate::AppState& app)
    : app_(app), engine_(app.engine), sounds_(app.engine), sheets_(app.engine), hooks_(app.engine),
      timers_(app.engine) {}

Title::~Title() = default;

// Brings the object back to its state before create(), so that one Title can be created again. The
// notice's pointers must become null, because buildGates() and frameStep() test them to learn
// whether this run has a notice. stripX_ and noticesOn_ are left alone, since create() reads both
// from the settings.
void Title::reset() {
  scan_.reset();
  hooks_.clear();
  timers_.clear();
  parentsGate_.reset();
  promotionGate_.reset();
  removalGate_.reset();
  parade_.reset();
  sounds_.release();
  sheets_.drop();
  thumbs_ = {};
  promotion_ = noticeText_ = cancelButton_ = nullptr;
  hintBar_ = nullptr;
  noticeHint_ = removalHint_ = nullptr;
  dragTouch_ = -1;
  lastX_ = 0;
  left_ = false;
}

std::unique_ptr<Group> Title::create(const scenes::Params&) {
  reset();
  Engine& e = engine_;
  storage::Settings& settings = *app_.settings;

  // 1-2. The group; the settings as stored; the strip state.
  auto group = e.newGroup();
  group_ = group.get();
  Group& g = *group_;
  // Read here with the other settings, but acted on in step 11, once the whole scene stands.
  const bool ratingDue = settings.showratingspopup();
  stripX_ = settings.puzzleplace();
  const bool notice = app_.flags.hasStore();  // a target without a store has no notice at all
  // The notice shows when the player has not removed it and this build promotes at all.
  // removeNotices() works out the same condition again after changing the setting.
  noticesOn_ = settings.adsactive6() && app_.flags.promotes();
  dragTouch_ = -1;
  lastX_ = 0;

  // 3-5. Every object, bottom to top: the backdrop, the parents button and
  // its label, the parade, the thumbnails in the order of their puzzles'
  // numbers (they never overlap), the notice, the parents hint.
  backdrop_ = g.insert(placed(e, kBackdrop));
  parentsButton_ = g.insert(placed(e, kParentsButton));
  parentsLabel_ = g.insert(
      e.newImage(std::string(text::kParentsPrefix) + app_.language + ".png", kParentsLabelW, kParentsLabelH));
  parentsLabel_->setPosition(kParentsLabelPos.x, kParentsLabelPos.y);
  parentsLabel_->setScale(kParentsLabelScale);
  buildParade(g);
  for (size_t slot = 0; slot < thumbs_.size(); ++slot) thumbs_[slot].puzzle = puzzles::kStripOrder[slot];
  // The outer loop fixes the drawing order by catalogue, the inner one finds the slot that holds
  // the puzzle. The x comes from the slot: with P at 100, slot 2 stands at 300 whatever its
  // puzzle's number.
  for (const puzzles::CatalogEntry& entry : puzzles::kCatalog)
    for (size_t slot = 0; slot < thumbs_.size(); ++slot) {
      Thumb& t = thumbs_[slot];
      if (t.puzzle != entry.number) continue;
      t.image = g.insert(e.newImage("puz" + std::to_string(t.puzzle) + ".png", kThumbW, kThumbH));
      t.image->setPosition(stripX_ + kThumbSpacing * double(slot), kThumbY);
    }
  if (notice) {
    promotion_ = g.insert(placed(e, kPromoPicture));
    noticeText_ =
        g.insert(e.newImage(std::string(text::kTryMePrefix) + app_.language + ".png", kNoticeTextW, kNoticeTextH));
    noticeText_->setPosition(kNoticeTextPos.x, kNoticeTextPos.y);
    cancelButton_ = g.insert(placed(e, kCancelButton));
    // The notice starts invisible and stays so when noticesOn_ is false; the objects still exist,
    // because the gates and frameStep() use them.
    promotion_->alpha = noticeText_->alpha = cancelButton_->alpha = 0;
  }
  sounds_.load({kit::kButtonSound});
  if (app_.switchPlay) sounds_.load({kit::kTickSound});
  parentsHint_ = g.insert(e.newText(app_.tr(std::string(text::kHoldFor3Seconds)), kParentsHintSize));
  parentsHint_->setPosition(kParentsHintPos.x, kParentsHintPos.y);
  // The text must exist before it is fitted, since its width depends on the translation.
  localizerSizer(*parentsHint_, kParentsHintMaxW);
  parentsHint_->alpha = 0;

  // 6. The notice fades in.
  if (noticesOn_) {
    for (DisplayObject* obj : {promotion_, noticeText_, cancelButton_}) e.tweenAlpha(obj, 1, kNoticeFadeMs);
  }

  // 7. The hint bar and the notice's two hints, each on top.
  if (notice) buildNoticeHints();

  // 8. The hold gates (the parents counter runs from when they are armed).
  buildGates();

  // 9. The parade's first vehicle.
  e.random().seed(static_cast<uint32_t>(std::floor(e.wallSeconds())));
  // The generator has just been seeded from the clock's whole seconds, so what the parade draws
  // from here on follows that seed.
  parade_->start();

  // 10. A store without links has no parents' corner.
  if (app_.flags.otherapp) parentsButton_->visible = parentsLabel_->visible = false;

  // 11. The rating prompt, when due; never for a target without a store, nor
  // in kiosk mode, where no answer may lead out of the game.
  if (ratingDue && app_.flags.hasStore() && !app_.kiosk) showRatingPrompt(app_);

  // 12. Handlers and the per-frame function.
  if (removalGate_) removalGate_->arm();
  if (promotionGate_) promotionGate_->arm();
  attachStrip();
  parentsGate_->arm();
  hooks_.everyFrame([this] { frameStep(); });
  backdrop_->setTouchHandler([this](const TouchEvent& ev) { return onBackdrop(ev); });
  if (app_.switchPlay) {
    // Made last because the scan works on this title: it needs the thumbnails placed and the
    // parents gate in existence.
    scan_ = std::make_unique<StripScan>(*this);
    scan_->start();
  }

  // 13.
  return group;
}

// The two hints share one place on one bar, and each gate fades in its own. Their width limits,
// 160 and 159, keep long translations inside the bar's 162.
void Title::buildNoticeHints() {
  Engine& e = engine_;
  hintBar_ = group_->insert(e.newRect(kHintBarW, kHintBarH, {1, 1, 1, 1}));
  hintBar_->setPosition(kHintBarPos.x, kHintBarPos.y);
  hintBar_->alpha = 0;
  noticeHint_ = group_->insert(e.newText(app_.tr(std::string(text::kHoldFor3Seconds)), kNoticeHintSize, {0, 0, 0, 1}));
  noticeHint_->setPosition(kNoticeHintPos.x, kNoticeHintPos.y);
  noticeHint_->alpha = 0;
  localizerSizer(*noticeHint_, kNoticeHintMaxW);
  removalHint_ =
      group_->insert(e.newText(app_.tr(std::string(text::kHoldToRemoveNotices)), kNoticeHintSize, {0, 0, 0, 1}));
  removalHint_->setPosition(kNoticeHintPos.x, kNoticeHintPos.y);
  removalHint_->alpha = 0;
  localizerSizer(*removalHint_, kRemovalHintMaxW);
}

void Title::buildParade(Group& g) {
  Engine& e = engine_;
  ParadeParts p;
  // Hands the object to the group and returns the plain pointer that the parade works with.
  auto keep = [&g](auto obj) { return g.insert(std::move(obj)); };
  auto sprite = [&](const ParadeSprite& s, Sequence seq) {
    auto sp = e.newSprite(sheets_.get(s.sheet), {std::move(seq)});
    // A sprite that comes without a name takes its sheet's, so that it can still be told apart.
    if (sp->name.empty()) sp->name = s.sheet;
    sp->setPosition(s.start.x, s.start.y);
    sp->xScale = s.xScale;
    sp->yScale = s.yScale;
    sp->setSequence(s.sequence);
    sp->play();
    return sp;
  };
  // Drawing order, bottom to top.
  p.dozerBody = keep(part(e, kDozerBody, true));
  p.dozerTracks = keep(sprite(kDozerTracks, {"drive", {1, 2}, 500, 0}));
  p.dozerEye = keep(part(e, kDozerEye, true));
  p.mixerBody = keep(part(e, kMixerBody, true));
  // Lines and wheels come in A and B pairs, all hidden at first; which of a pair shows is left to
  // the parade.
  p.mixLinesA = keep(part(e, kMixerLinesA, false));
  p.mixLinesB = keep(part(e, kMixerLinesB, false));
  p.mixWheelsA = keep(part(e, kMixerWheelsA, false));
  p.mixWheelsB = keep(part(e, kMixerWheelsB, false));
  p.dumpBody = keep(part(e, kDumpBody, true));
  p.jackHammer = keep(sprite(kJackHammer, {"lift", {1, 3, 1}, 100, 0}));
  p.jackBody = keep(part(e, kJackBody, true));
  // The dump truck's wheels are left on the stage: the scene manager gathers
  // them into the scene at the end of the load, above everything else.
  p.dumpWheelsA = e.stage().insert(part(e, kDumpWheelsA, false));
  p.dumpWheelsB = e.stage().insert(part(e, kDumpWheelsB, false));
  // The parade receives copies of the pointers and a function for its random draws. The function
  // captures this title, which owns the parade and so outlives it.
  parade_ = std::make_unique<Parade>(p, [this] { return engine_.random().whole(4); });
}

// Makes the gates without arming them; create() arms them once everything their actions touch has
// been built. The actions capture this, which holds because the title owns the gates.
void Title::buildGates() {
  Engine& e = engine_;
  auto fade = [&e](DisplayObject* obj, double to, double ms) { e.tweenAlpha(obj, to, ms); };

  kit::HoldGate::Options parents;
  parents.frames = kHoldFrames;
  parents.consumeTouches = false;
  parentsGate_ = std::make_unique<kit::HoldGate>(
      e, sounds_, *parentsButton_,
      kit::HoldGate::Actions{
          .look =
              [this](bool on) {
                // Button and label are separate pictures, so both must be dimmed to look like one
                // pressed button.
                parentsButton_->alpha = parentsLabel_->alpha = on ? kPressedAlpha : 1;
                // The parents' corner's pictures are decoded while the gate is held.
                if (on)
                  app_.stagehand->prepareScene("credits2");
                else
                  engine_.dropPreparedPictures();
              },
          .hintIn = [this, fade] { fade(parentsHint_, 1, kHintInQuickMs); },
          .hintOut = [this, fade] { fade(parentsHint_, 0, kHintOutMs); },
          .complete =
              [this] {
                // leave() goes first, so that sounds, handlers and the strip position are settled
                // before the scene changes.
                leave();
                app_.stagehand->changeScene("credits2");
              }},
      parents);
  // Without a notice the other two gates stay null, which create() and leave() check for.
  if (!promotion_) return;

  kit::HoldGate::Options promotion;
  promotion.frames = kHoldFrames;
  promotion.counterWhileHolding = true;
  promotion.consumeTouches = false;
  // Named because it is used twice: as the gate's own action, and again on completion.
  auto promotionHintOut = [this, fade] {
    fade(noticeHint_, 0, kHintOutMs);
    fade(hintBar_, 0, kHintOutMs);
  };
  promotionGate_ = std::make_unique<kit::HoldGate>(
      e, sounds_, *promotion_,
      kit::HoldGate::Actions{.look = [this](bool on) { promotion_->alpha = on ? kPressedAlpha : 1; },
                             .hintIn =
                                 [this, fade] {
                                   fade(noticeHint_, 1, kHintInQuickMs);
                                   fade(hintBar_, kHintBarAlpha, kHintInQuickMs);
                                 },
                             .hintOut = promotionHintOut,
                             .complete =
                                 [this, promotionHintOut] {
                                   // The title stays on screen after this hold, so the hint and
                                   // the dimmed picture are put back here.
                                   promotionHintOut();
                                   promotion_->alpha = 1;
                                   const std::string_view page = appstate::links::promotionPage(app_.flags);
                                   // An empty page means this build has nothing to open, and the
                                   // hold then ends with no further effect.
                                   if (!page.empty()) engine_.openUrl(std::string(page));
                                 }},
      promotion);

  // Starts as a copy of the promotion's options, so a change to those above applies here too.
  kit::HoldGate::Options removal = promotion;
  removal.repeat = true;
  removalGate_ = std::make_unique<kit::HoldGate>(
      e, sounds_, *cancelButton_,
      kit::HoldGate::Actions{.look =
                                 [this](bool on) {
                                   // Once removeNotices() has cleared noticesOn_, a later change
                                   // of look must not set the alpha to 1 and bring the faded
                                   // button back.
                                   if (noticesOn_) cancelButton_->alpha = on ? kPressedAlpha : 1;
                                 },
                             .hintIn =
                                 [this, fade] {
                                   fade(removalHint_, 1, kHintInSlowMs);
                                   fade(hintBar_, kHintBarAlpha, kHintInSlowMs);
                                 },
                             .hintOut =
                                 [this, fade] {
                                   fade(removalHint_, 0, kHintOutMs);
                                   fade(hintBar_, 0, kHintOutMs);
                                 },
                             .complete = [this] { removeNotices(); }},
      removal);
}

// Fades the notice out and makes the choice last. The setting is cleared before noticesOn_ is
// worked out again, so the flag ends false whatever the build promotes.
void Title::removeNotices() {
  for (DisplayObject* obj : std::initializer_list<DisplayObject*>{noticeText_, promotion_, cancelButton_, removalHint_,
                                                                  hintBar_})
    engine_.tweenAlpha(obj, 0, kNoticeFadeMs);
  storage::Settings& s = *app_.settings;
  s.setAdsactive6(false);
  s.save();
  noticesOn_ = s.adsactive6() && app_.flags.promotes();
}

// --- the per-frame function -------------------------------------------------------------

void Title::frameStep() {
  // Each object goes in front of the one before, so the last in the list ends on top. This also
  // lifts them above the dump truck's wheels, which joined the scene above everything else. The
  // notice's entries may be null.
  for (DisplayObject* obj : std::initializer_list<DisplayObject*>{parentsButton_, parentsLabel_, noticeHint_,
                                                                  promotion_, noticeText_, cancelButton_,
                                                                  removalHint_})
    if (obj) obj->toFront();
  parade_->step();
  // With no finger down, nobody drives the strip (a lift may have gone to
  // another object).
  if (engine_.touchesDown() == 0) dragTouch_ = -1;
}

// --- the strip ---------------------------------------------------------------------------

void Title::attachStrip() {
  for (Thumb& t : thumbs_) {
    // Holding a reference to t is sound because thumbs_ is a fixed array inside the title, so its
    // elements never move.
    t.image->setTouchHandler([this, &t](const TouchEvent& e) { return onThumbnail(t, e); });
  }
}

void Title::moveStrip(double d) {
  const double p = stripX_ + d;
  // A move that would reach or pass a limit is dropped whole, not shortened: from P = 95 a step of
  // +10 gives 105, and P stays 95. Both limits are excluded, so +5 is refused as well.
  if (!(p > kStripMin && p < kStripMax)) return;
  stripX_ = p;
  for (Thumb& t : thumbs_) t.image->x += d;
}

// Works from the position instead of a step, and checks no limits: the caller must pass a fitting
// p. With p at -300, slot 3 lands at 100.
void Title::placeStrip(double p) {
  stripX_ = p;
  for (size_t slot = 0; slot < thumbs_.size(); ++slot) thumbs_[slot].image->x = p + kThumbSpacing * double(slot);
}

bool Title::fingerOnStrip() const {
  // Both tests are needed: a thumbnail can stay pressed by one finger after a newer finger has
  // taken over the drag.
  return dragTouch_ >= 0 || std::any_of(thumbs_.begin(), thumbs_.end(), [](const Thumb& t) { return t.touch >= 0; });
}

kit::HoldGate* Title::switchGate() const {
  return parentsButton_ && parentsButton_->visible ? parentsGate_.get() : nullptr;
}

void Title::openPuzzle(int slot) {
  // Slots count from 1 and the array from 0; at() throws for a slot outside the strip.
  Thumb& t = thumbs_.at(size_t(slot - 1));
  t.image->alpha = kPressedAlpha;
  leave();
  const std::string scene = "puzzle" + std::to_string(t.puzzle);
  app_.stagehand->prepareScene(scene);
  // leave() clears hooks_ but not timers_, so this delayed change still happens. The pause keeps
  // the dimmed thumbnail in view for 100 ms, after the scene's preparation has been asked for.
  timers_.after(kTapDelayMs, [this, scene] { app_.stagehand->changeScene(scene); });
}

void Title::takeStrip(const TouchEvent& e) {
  dragTouch_ = e.id;
  lastX_ = e.x;
}

// Ties the finger to this thumbnail: the focus sends its later events here even when it slides
// off, and startX is kept to tell a tap from a drag. The same finger also takes over the strip.
void Title::pressThumbnail(Thumb& t, const TouchEvent& e) {
  t.image->alpha = kPressedAlpha;
  t.touch = e.id;
  engine_.setFocus(t.image, e.id);
  t.startX = e.x;
  takeStrip(e);
}

bool Title::onThumbnail(Thumb& t, const TouchEvent& e) {
  // A finger that slides onto a thumbnail while nobody drives the strip counts as pressing it. As
  // lastX_ is set to its present x, the step worked out below is 0 and the strip does not jump.
  if (e.phase == TouchPhase::Moved && dragTouch_ < 0) pressThumbnail(t, e);
  if (e.phase == TouchPhase::Began) {
    pressThumbnail(t, e);
    return false;
  }
  const bool pressed = t.touch == e.id;
  if (e.phase == TouchPhase::Moved && pressed) {
    t.image->alpha = kPressedAlpha;
    // A finger that lost the strip to a newer one keeps its thumbnail pressed but no longer moves
    // anything.
    if (dragTouch_ == e.id) {
      const double d = e.x - lastX_;
      lastX_ = e.x;
      moveStrip(d);
    }
    return false;
  }
  if (engine_.focusOf(e.id) == t.image) engine_.releaseFocus(e.id);
  if (!pressed || e.phase == TouchPhase::Moved) return false;
  // The pressing finger is lifted, or the system cancelled it.
  t.touch = -1;
  if (dragTouch_ == e.id) dragTouch_ = -1;
  // Compares where the press began with where it ended. From a start at 200, a lift at 209 opens
  // the puzzle and one at 210 does not. A cancelled touch never opens one.
  if (e.phase == TouchPhase::Ended && t.startX > e.x - kTapTolerance && t.startX < e.x + kTapTolerance) {
    // The slot is the thumbnail's index in the array plus one.
    openPuzzle(int(&t - thumbs_.data()) + 1);
    return false;
  }
  t.image->alpha = 1;
  return false;
}

bool Title::onBackdrop(const TouchEvent& e) {
  switch (e.phase) {
    case TouchPhase::Began: takeStrip(e); break;
    case TouchPhase::Moved: {
      if (dragTouch_ < 0) takeStrip(e);
      if (dragTouch_ != e.id) break;
      // The strip runs ahead of a finger on the backdrop: 10 units of travel move it 12.5. On a
      // thumbnail it moves one for one.
      const double d = kBackdropDragFactor * (e.x - lastX_);
      lastX_ = e.x;
      moveStrip(d);
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      // The lift of a finger that does not drive must leave the driving one in place.
      if (dragTouch_ == e.id) dragTouch_ = -1;
      break;
  }
  return true;
}

// --- the back key: the exit prompt ---------------------------------------------------------

bool Title::onBack() {
  if (app_.kiosk) return true;  // staying in the game: no way out from here
  if (!engine_.system().canClose) return true;  // nothing to leave to (a web page)
  // The answer may come after the title has gone: it holds only the engine.
  Engine& engine = engine_;
  engine.showAlert("Exit App", "Would you like to leave the app?", {"NO", "YES"}, [&engine](int index) {
    // Buttons count from 1, so 2 is YES; NO or a dismissal does nothing.
    if (index == 2) engine.closeApp();
  });
  return true;
}

// --- leaving -------------------------------------------------------------------------------

void Title::leave() {
  left_ = true;
  if (scan_) scan_->stop();
  // 1. Sound.
  sounds_.stopAndRelease();
  // 2. The parade stands still.
  parade_->parts().dozerTracks->pause();
  parade_->parts().jackHammer->pause();
  sheets_.drop();
  // 3. Every handler and per-frame function.
  if (promotionGate_) promotionGate_->disarm();
  if (removalGate_) removalGate_->disarm();
  parentsGate_->disarm();
  hooks_.clear();
  backdrop_->clearTouchHandler();
  for (Thumb& t : thumbs_) {
    t.image->clearTouchHandler();
    // Focus is given back only where this thumbnail still holds it, so that another object's hold
    // on the finger survives.
    if (t.touch >= 0 && engine_.focusOf(t.touch) == t.image) engine_.releaseFocus(t.touch);
  }
  // 4. The strip position.
  app_.settings->setPuzzleplace(stripX_);
  app_.settings->save();
}

}  // namespace gp::title
