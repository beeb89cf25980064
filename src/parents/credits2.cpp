/*
 * Builds and runs a moving credits screen. create() clears the old state, makes the objects and
 * moves them into one group, which owns them while this class keeps raw pointers; it then starts
 * the sprites, the back-key listener, the per-frame step and the buttons. frameStep() drives
 * fireworks, particles, stacking order and motion. Both ways out detach the handlers before
 * releaseAll() drops the resources and asks for the title scene.
 */
#include "parents/credits2.h"

#include <algorithm>
#include <cmath>

#include "app/backkey.h"
#include "parents/credits2_layout.h"
#include "sheets/sheets.h"
#include "text/keys.h"

namespace gp::parents {

namespace {

// N lets the two-frame drive arrays and the three-frame drum array share this helper.
template <size_t N>
Sequence sequence(const char* name, const std::array<int, N>& frames, int time) {
  return {name, std::vector<int>(frames.begin(), frames.end()), double(time), 0};
}

}  // namespace

Credits2::Credits2(app::AppState& app) : app_(app), engine_(app.engine), sounds_(engine_), hooks_(engine_) {}

// Torn down without leaving (the app closing): the hooks and buttons unhook
// what calls back here.
Credits2::~Credits2() = default;

// Hooks and buttons go first, because their callbacks use what is dropped below. Pointers into the
// group, such as leftText_, are not cleared here; create() assigns them again.
void Credits2::reset() {
  hooks_.clear();
  links_.clear();
  backPress_.reset();
  listenId_ = 0;
  blocks_.clear();
  raisedBlocks_ = {};
  rate_ = moreApps_ = web_ = social_ = nullptr;
  fireworks_.reset();
  panel_.reset();
  sheets_.clear();
  sounds_.release();
  leftPasses_ = rightPasses_ = 0;
  backPending_ = left_ = false;
  steps_ = 0;
}

// The file is passed apart from the spec because for localized pictures spec.file is only a
// prefix.
std::unique_ptr<Picture> Credits2::picture(const std::string& file, const layout::PictureSpec& spec) {
  auto pic = engine_.newImage(file, spec.w, spec.h);
  pic->setAnchor(spec.anchor.x, spec.anchor.y);
  pic->setPosition(spec.pos.x, spec.pos.y);
  pic->setScale(spec.scale);
  return pic;
}

std::unique_ptr<Sprite> Credits2::sprite(const layout::SpriteSpec& spec, Sequence seq) {
  auto data = sheets::loadSheet(engine_, spec.sheet);
  // Sprites that share a sheet add it once; the reference held here lasts until reset() or
  // releaseAll().
  if (data && std::find(sheets_.begin(), sheets_.end(), data) == sheets_.end()) sheets_.push_back(data);
  auto s = engine_.newSprite(data, {std::move(seq)});
  // A name the sprite already has wins; the spec's name is the fallback.
  if (s->name.empty()) s->name = spec.name;
  s->setAnchor(spec.anchor.x, spec.anchor.y);
  s->setPosition(spec.pos.x, spec.pos.y);
  s->setScale(spec.scale);
  return s;
}

// The link is captured by value, since the callback outlives this call and the caller's argument.
void Credits2::linkButton(Picture& pic, const app::links::Link& link) {
  links_.push_back(std::make_unique<kit::PressButton>(engine_, sounds_, pic, [this, link] { openLink(link); }));
}

std::unique_ptr<Group> Credits2::create(const scenes::Params&) {
  Engine& eng = engine_;
  reset();
  auto group = eng.newGroup();
  group_ = group.get();
  const std::string& lang = app_.language;
  // With the language "en", the prefix "rate-" gives "rate-en.png".
  auto localized = [&lang](const layout::PictureSpec& s) { return std::string(s.file) + lang + ".png"; };

  // The sounds.
  sounds_.load({kButtonSound, puzzle::kFireworksLaunchSound, puzzle::kFireworksExplodeSound});

  // The background, placed further left on a tall iPhone screen.
  const SystemInfo& sys = eng.system();
  // The comparison is strict: an iPhone screen 960 pixels high keeps x = -30, one of 1136 gets
  // -45.
  const Vec at = sys.model == "iPhone" && sys.screenPixelHeight > kTallIPhonePixels ? kBackgroundAtTallIPhone
                                                                                     : kBackgroundAt;
  auto background = eng.newImage(kBackgroundFile, kBackgroundW, kBackgroundH);
  background->setAnchor(0, 0);
  background->setPosition(at.x, at.y);

  // The two vehicles; the vibratory roller is mirrored to face right.
  auto vibBody = picture(kVibratoryBody.file, kVibratoryBody);
  // Must follow picture(), which sets the scale from the spec: x becomes -0.5 while y stays 0.5.
  vibBody->xScale = -kVibratoryBody.scale;
  auto vibTyres = sprite(kVibratoryTyres, sequence("drive", kVibratoryDriveFrames, kVibratoryDriveTime));
  vibTyres->xScale = -kVibratoryTyres.scale;
  auto rollerBody = picture(kRollerBody.file, kRollerBody);
  auto drum = sprite(kRollerDrum, sequence("lift", kDrumFrames, kDrumTime));
  auto rollerTyres = sprite(kRollerTyres, sequence("drive", kRollerDriveFrames, kRollerDriveTime));

  // The two texts.
  auto leftText = eng.newText(app_.tr(std::string(text::kCreatedBy)), kTextSize);
  leftText->setPosition(kLeftTextAt.x, kLeftTextAt.y);
  auto rightText = eng.newText(app_.tr(std::string(text::kCreatorName)), kTextSize);
  rightText->setPosition(kRightTextAt.x, kRightTextAt.y);

  // The buttons and the grey blocks.
  const app::BuildFlags& flags = app_.flags;
  auto rate = picture(localized(kRateButton), kRateButton);
  auto moreApps = picture(localized(kMoreAppsButton), kMoreAppsButton);
  auto web = picture(localized(kWebButton), kWebButton);
  auto social = picture(kSocialButton.file, kSocialButton);
  // Taken before the unique_ptrs are moved into the group; the move changes the owner, not the
  // address.
  rate_ = rate.get();
  moreApps_ = moreApps.get();
  web_ = web.get();
  social_ = social.get();
  if (flags.otherapp) web_->alpha = 0;
  const bool socialOn = flags.googleplus && flags.googleapp;
  social_->alpha = socialOn ? 1 : 0;
  linkButton(*moreApps_, app::links::parents::moreApps(flags));
  linkButton(*rate_, app::links::parents::rate(flags));
  linkButton(*web_, app::links::parents::kWeb);
  // Without both flags the picture still goes into the group at alpha 0 but gets no button, so
  // links_ holds three entries instead of four.
  if (socialOn) linkButton(*social_, app::links::parents::kSocial);
  auto backButton = picture(kBackButton.file, kBackButton);
  auto backLabel = picture(localized(kBackLabel), kBackLabel);
  std::vector<std::unique_ptr<Picture>> blocks;
  for (double x : kBlockXs) {
    auto b = eng.newImage(kBlockFile, kBlockW, kBlockH);
    b->setPosition(x, kBlockY);
    blocks.push_back(std::move(b));
  }

  // The fireworks.
  fireworks_ = std::make_unique<puzzle::Fireworks>(eng, *app_.particles, puzzle::kCredits2Fireworks);
  auto emitters = fireworks_->takeEmitters();

  // The corner group: mirrored copies of the background left and right of
  // it, so that wide screens show a road and a sky there too, then the
  // parents' settings.
  auto corner = eng.newGroup();
  corner->name = "corner";
  for (double side : {-1.0, 1.0}) {
    auto bleed = eng.newImage(kBackgroundFile, kBackgroundW, kBackgroundH);
    bleed->setAnchor(0, 0);
    // A negative x scale with the anchor at the left edge draws leftwards from x. With at.x = -30
    // the background covers -30 to 538; the left copy covers -598 to -30, and the right one,
    // placed at 1106, covers 538 to 1106, so the edges meet.
    bleed->setPosition(side < 0 ? at.x : at.x + 2 * kBackgroundW, at.y);
    bleed->xScale = -1;
    corner->insert(std::move(bleed));
  }
  panel_ = std::make_unique<SettingsPanel>(app_, sounds_);
  corner->insert(panel_->build());

  // Into the group, bottom to top.
  background_ = group_->insert(std::move(background));
  group_->insert(std::move(corner));
  for (auto& b : blocks) blocks_.push_back(group_->insert(std::move(b)));
  // Exact comparison of doubles works because both arrays hold the same literals and x was set
  // straight from them. The slots follow kRaisedBlockXs, so frameStep() raises 195, 260, 325, then
  // 130.
  for (size_t i = 0; i < kRaisedBlockXs.size(); ++i)
    for (Picture* b : blocks_)
      if (b->x == kRaisedBlockXs[i]) raisedBlocks_[i] = b;
  for (auto& e : emitters) group_->insert(std::move(e));
  // From here to the back label the order must match the toFront() list in frameStep(), which sets
  // the stacking again every frame.
  rollerDrum_ = group_->insert(std::move(drum));
  rollerBody_ = group_->insert(std::move(rollerBody));
  leftText_ = group_->insert(std::move(leftText));
  rollerTyres_ = group_->insert(std::move(rollerTyres));
  vibratoryBody_ = group_->insert(std::move(vibBody));
  vibratoryTyres_ = group_->insert(std::move(vibTyres));
  rightText_ = group_->insert(std::move(rightText));
  backButton_ = group_->insert(std::move(backButton));
  backLabel_ = group_->insert(std::move(backLabel));
  for (auto* b : {&moreApps, &web, &rate, &social}) group_->insert(std::move(*b));

  // Start the sprites; the watchers, the step and the handlers.
  leftPasses_ = rightPasses_ = 0;
  for (Sprite* s : {vibratoryTyres_, rollerDrum_, rollerTyres_}) s->play();
  app::attachListenForBack(app_, [this] { leaveByBackKey(); });
  // Kept so that leaving detaches the listener only while it is still this scene's; a different id
  // means another one has taken its place.
  listenId_ = app_.listenforbackId;
  hooks_.everyFrame([this] { frameStep(); });
  for (auto& b : links_) b->arm();  // more apps, rate, web, then social when shown
  panel_->attach();
  // Both back to full opacity before leaving.
  backPress_ = std::make_unique<kit::PressButton>(eng, sounds_, *backButton_, [this] { leaveByButton(); },
                                                  kit::PressButton::Options{kBackButtonArmMs, true});
  backPress_->addCompanion(*backLabel_);
  backPress_->arm();
  return group;
}

// A link of kind None still has a button that dims and clicks, but its release opens nothing.
void Credits2::openLink(const app::links::Link& link) {
  switch (link.kind) {
    case app::links::LinkKind::None: break;
    case app::links::LinkKind::Url: engine_.openUrl(std::string(link.target)); break;
    case app::links::LinkKind::NookRatePrompt: engine_.showNookRatePrompt(std::string(link.target)); break;
  }
}

// --- the per-frame step -------------------------------------------------------

void Credits2::frameStep() {
  ++steps_;
  // Returns at once, because leaving clears the hooks and effects that the rest of the step would
  // drive.
  if (backPending_ && !app_.stagehand->isChangingScene()) return leaveByBackKey();
  if (fireworks_) fireworks_->launchAttempt();
  if (app_.particles) app_.particles->step();
  for (Picture* b : raisedBlocks_)
    if (b) b->toFront();
  // The blocks just raised would cover these objects, so they are raised after them, from back to
  // front.
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{rollerDrum_, rollerBody_, leftText_, rollerTyres_,
                                                                vibratoryBody_, vibratoryTyres_, rightText_,
                                                                backButton_, backLabel_})
    o->toFront();
  motion();
  if (panel_) panel_->step();
}

void Credits2::motion() {
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{vibratoryTyres_, vibratoryBody_}) o->x += kStep;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{rollerDrum_, rollerTyres_, rollerBody_}) o->x -= kStep;
  // At kPasses the text stops for good, while the vehicles go on driving and wrapping.
  if (leftPasses_ < kPasses) leftText_->x -= kStep;
  // Tested after the body's move but before its wrap. From -210 the body stands at 600 after 540
  // steps; the next puts it at 601.5, so the text waits that frame and the body then wraps to
  // -668.5.
  if (rightPasses_ < kPasses && vibratoryBody_->x <= kVibratoryWrapX) rightText_->x += kStep;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{vibratoryTyres_, vibratoryBody_})
    if (o->x > kVibratoryWrapX) o->x -= kVibratoryWrapBy;
  // Each part wraps on its own, by the same distance, so the spacing returns once all have
  // crossed. The body, 24 left of the drum, goes 16 frames earlier: from -101.5 to 1268.5.
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{rollerDrum_, rollerTyres_, rollerBody_})
    if (o->x < kRollerWrapX) o->x += kRollerWrapBy;

  // A pass ends off screen; the first two endings bring the next line in.
  // The counts are held at their last pass once the texts rest.
  if (leftText_->x < kLeftTextEndX && leftPasses_ < kPasses) {
    ++leftPasses_;
    if (leftPasses_ == 1) engine_.setText(*leftText_, app_.tr(std::string(text::kFullCreditsAt)), kTextSize);
    if (leftPasses_ == 2) engine_.setText(*leftText_, app_.tr(std::string(text::kDedicatedTo)), kTextSize);
    if (leftPasses_ <= 2) leftText_->x = kLeftTextRestarts[size_t(leftPasses_ - 1)];
  }
  // Mirrors the left text: from -29 it needs 553 steps to pass 800, and the one frame it waits for
  // the vehicle's wrap makes that the 554th.
  if (rightText_->x > kRightTextEndX && rightPasses_ < kPasses) {
    ++rightPasses_;
    if (rightPasses_ == 1) engine_.setText(*rightText_, app_.tr(std::string(text::kCreditsAddress)), kTextSize);
    if (rightPasses_ == 2) engine_.setText(*rightText_, app_.tr(std::string(text::kDedication)), kTextSize);
    if (rightPasses_ <= 2) rightText_->x = kRightTextRestarts[size_t(rightPasses_ - 1)];
  }
}

// --- leaving --------------------------------------------------------------------------

void Credits2::detachHandlers() {
  hooks_.clear();
  // Disarmed rather than destroyed, since this also runs from inside the back button's own action.
  if (backPress_) backPress_->disarm();
  for (auto& b : links_) b->disarm();
  if (panel_) panel_->detach();
}

void Credits2::releaseAll() {
  if (fireworks_) fireworks_->clear();
  if (app_.particles) app_.particles->clear();
  sheets_.clear();
  sounds_.stopAndRelease();
  left_ = true;
  app_.stagehand->changeScene("title", "crossfade");
}

void Credits2::leaveByButton() {
  detachHandlers();
  if (listenId_ && app_.listenforbackId == listenId_) app::detachListenForBack(app_);
  listenId_ = 0;
  releaseAll();
}

void Credits2::leaveByBackKey() {
  // The manager drops a change asked for while one runs (the crossfade that
  // brings this screen in): keep the press and leave once it is over.
  if (app_.stagehand->isChangingScene()) {
    // Nothing is detached yet, so frameStep() keeps running and calls this again when the change
    // is over.
    backPending_ = true;
    return;
  }
  backPending_ = false;
  if (listenId_ && app_.listenforbackId == listenId_) app::detachListenForBack(app_);
  listenId_ = 0;
  detachHandlers();
  releaseAll();
}

}  // namespace gp::parents
