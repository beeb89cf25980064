/*
 * Builds the credits scene and then moves it by fixed steps, one a frame. create() first clears
 * what an earlier showing left, fills a new group from bottom to top, hooks frameStep() and arms
 * the buttons. The returned group owns the display objects; the members are plain pointers into
 * it, good only while it lives. frameStep() launches fireworks, restores the stacking order,
 * shifts vehicles and texts and steps the settings panel. Back button and back key both end in
 * leave(), which gives leave_ the callbacks for taking the scene down.
 */
#include "parents/credits2.h"

#include <algorithm>
#include <cmath>

#include "parents/credits2_layout.h"
#include "text/keys.h"

namespace gp::parents {

namespace {

template <size_t N>
Sequence sequence(const char* name, const std::array<int, N>& frames, int time) {
  return {name, std::vector<int>(frames.begin(), frames.end()), double(time), 0};
}

}  // namespace

Credits2::Credits2(appstate::AppState& app)
    : app_(app), engine_(app.engine), sounds_(engine_), sheets_(engine_), hooks_(engine_), leave_(app) {}

// Torn down without leaving (the app closing): the hooks and buttons unhook
// what calls back here.
Credits2::~Credits2() = default;

// The hooks go first, so that no frame step runs on half-cleared state. The link pictures are
// nulled because create() makes some of them only for targets with a store, and a raised slot
// stays null unless a block matches it.
void Credits2::reset() {
  hooks_.clear();
  links_.clear();
  backPress_.reset();
  leave_.reset();
  blocks_.clear();
  raisedBlocks_ = {};
  rate_ = moreApps_ = web_ = social_ = nullptr;
  fireworks_.reset();
  panel_.reset();
  sheets_.drop();
  sounds_.release();
  leftPasses_ = rightPasses_ = 0;
  steps_ = 0;
}

std::unique_ptr<Picture> Credits2::picture(const std::string& file, const layout::PictureSpec& spec) {
  auto pic = engine_.newImage(file, spec.w, spec.h);
  pic->setAnchor(spec.anchor.x, spec.anchor.y);
  pic->setPosition(spec.pos.x, spec.pos.y);
  pic->setScale(spec.scale);
  return pic;
}

std::unique_ptr<Sprite> Credits2::sprite(const layout::SpriteSpec& spec, Sequence seq) {
  auto s = engine_.newSprite(sheets_.get(spec.sheet), {std::move(seq)});
  if (s->name.empty()) s->name = spec.name;
  s->setAnchor(spec.anchor.x, spec.anchor.y);
  s->setPosition(spec.pos.x, spec.pos.y);
  s->setScale(spec.scale);
  return s;
}

// The link is captured by value, since a caller may pass a temporary. The button is not armed
// here: create() arms all the links together.
void Credits2::linkButton(Picture& pic, const appstate::links::Link& link) {
  links_.push_back(std::make_unique<kit::PressButton>(engine_, sounds_, pic, [this, link] { openLink(link); }));
}

std::unique_ptr<Group> Credits2::create(const scenes::Params&) {
  Engine& eng = engine_;
  reset();
  auto group = eng.newGroup();
  group_ = group.get();
  Group& g = *group_;
  const std::string& lang = app_.language;
  auto localized = [&lang](const layout::PictureSpec& s) { return std::string(s.file) + lang + ".png"; };
  const appstate::BuildFlags& flags = app_.flags;

  sounds_.load({kButtonSound, puzzle::kFireworksLaunchSound, puzzle::kFireworksExplodeSound});

  // Bottom to top. The background, placed further left on a tall iPhone screen.
  const SystemInfo& sys = eng.system();
  const Vec at = sys.model == "iPhone" && sys.screenPixelHeight > kTallIPhonePixels ? kBackgroundAtTallIPhone
                                                                                     : kBackgroundAt;
  background_ = g.insert(eng.newImage(kBackgroundFile, kBackgroundW, kBackgroundH));
  background_->setAnchor(0, 0);
  background_->setPosition(at.x, at.y);

  // The corner group: mirrored copies of the background left and right of
  // it, so that wide screens show a road and a sky there too, then the
  // parents' settings.
  Group* corner = g.insert(eng.newGroup());
  corner->name = "corner";
  // A negative xScale flips a picture about its anchor, here the left edge, so each copy reaches
  // leftwards from its x. With the background at -30 to 538, the left copy sits at -30 and covers
  // -598 to -30; the right one sits at -30 + 1136 = 1106 and covers 538 to 1106.
  for (double side : {-1.0, 1.0}) {
    Picture* bleed = corner->insert(eng.newImage(kBackgroundFile, kBackgroundW, kBackgroundH));
    bleed->setAnchor(0, 0);
    bleed->setPosition(side < 0 ? at.x : at.x + 2 * kBackgroundW, at.y);
    bleed->xScale = -1;
  }
  panel_ = std::make_unique<SettingsPanel>(app_, sounds_);
  corner->insert(panel_->build());

  // The grey blocks, the raised ones noted in their order of raising.
  for (double x : kBlockXs) {
    Picture* b = g.insert(eng.newImage(kBlockFile, kBlockW, kBlockH));
    b->setPosition(x, kBlockY);
    blocks_.push_back(b);
    // Comparing doubles exactly works because both tables spell the same whole numbers. The block
    // at 130 is made third but comes last in the raising order, so it goes into slot 3.
    const auto raised = std::find(kRaisedBlockXs.begin(), kRaisedBlockXs.end(), x);
    if (raised != kRaisedBlockXs.end()) raisedBlocks_[size_t(raised - kRaisedBlockXs.begin())] = b;
  }

  // The fireworks.
  fireworks_ = std::make_unique<puzzle::Fireworks>(eng, *app_.particles, puzzle::kCredits2Fireworks);
  // The emitters land above all the blocks here; frameStep() then lifts the raised blocks over
  // them.
  for (auto& e : fireworks_->takeEmitters()) g.insert(std::move(e));

  // The two vehicles with the texts they carry; the vibratory roller is
  // mirrored to face right.
  rollerDrum_ = g.insert(sprite(kRollerDrum, sequence("lift", kDrumFrames, kDrumTime)));
  rollerBody_ = g.insert(picture(kRollerBody.file, kRollerBody));
  leftText_ = g.insert(eng.newText(app_.tr(std::string(text::kCreatedBy)), kTextSize));
  leftText_->setPosition(kLeftTextAt.x, kLeftTextAt.y);
  rollerTyres_ = g.insert(sprite(kRollerTyres, sequence("drive", kRollerDriveFrames, kRollerDriveTime)));
  vibratoryBody_ = g.insert(picture(kVibratoryBody.file, kVibratoryBody));
  vibratoryBody_->xScale = -kVibratoryBody.scale;
  vibratoryTyres_ = g.insert(sprite(kVibratoryTyres, sequence("drive", kVibratoryDriveFrames, kVibratoryDriveTime)));
  vibratoryTyres_->xScale = -kVibratoryTyres.scale;
  rightText_ = g.insert(eng.newText(app_.tr(std::string(text::kCreatorName)), kTextSize));
  rightText_->setPosition(kRightTextAt.x, kRightTextAt.y);

  // The buttons: back, then the links.
  backButton_ = g.insert(picture(kBackButton.file, kBackButton));
  backLabel_ = g.insert(picture(localized(kBackLabel), kBackLabel));
  // A target without a store keeps only the web button: no rate, more-apps
  // or social-page button is made.
  const bool store = flags.hasStore();
  if (store) moreApps_ = g.insert(picture(localized(kMoreAppsButton), kMoreAppsButton));
  web_ = g.insert(picture(localized(kWebButton), kWebButton));
  if (store) {
    rate_ = g.insert(picture(localized(kRateButton), kRateButton));
    social_ = g.insert(picture(kSocialButton.file, kSocialButton));
  }
  if (flags.otherapp) web_->alpha = 0;
  // The social picture is made for every target with a store, but without both flags it is fully
  // transparent and gets no link below.
  const bool socialOn = store && flags.googleplus && flags.googleapp;
  if (social_) social_->alpha = socialOn ? 1 : 0;

  // Start the sprites; the step and the handlers (the scene manager hands
  // this scene the back key from now on).
  leftPasses_ = rightPasses_ = 0;
  for (Sprite* s : {vibratoryTyres_, rollerDrum_, rollerTyres_}) s->play();
  hooks_.everyFrame([this] { frameStep(); });
  if (store) {
    linkButton(*moreApps_, appstate::links::parents::moreApps(flags));
    linkButton(*rate_, appstate::links::parents::rate(flags));
  }
  linkButton(*web_, appstate::links::parents::kWeb);
  if (socialOn) linkButton(*social_, appstate::links::parents::kSocial);
  for (auto& b : links_) b->arm();
  panel_->attach();
  // Both back to full opacity before leaving.
  backPress_ = std::make_unique<kit::PressButton>(eng, sounds_, *backButton_, [this] { leave(); },
                                                  kit::PressButton::Options{kBackButtonArmMs, true});
  // The first callback gets the title ready ahead of leaving, the second drops the prepared
  // pictures. `eng` refers to the app's engine, not to a local object, so the capture stays good
  // after create() returns.
  backPress_->onPressAndLetGo([this] { app_.stagehand->prepareScene(kit::kTitleScene); },
                              [&eng] { eng.dropPreparedPictures(); });
  backPress_->addCompanion(*backLabel_);
  backPress_->arm();
  return group;
}

void Credits2::openLink(const appstate::links::Link& link) {
  switch (link.kind) {
    case appstate::links::LinkKind::None: break;
    case appstate::links::LinkKind::Url: engine_.openUrl(std::string(link.target)); break;
    case appstate::links::LinkKind::NookRatePrompt: engine_.showNookRatePrompt(std::string(link.target)); break;
  }
}

// --- the per-frame step -------------------------------------------------------

void Credits2::frameStep() {
  ++steps_;
  if (fireworks_) fireworks_->launchAttempt();
  if (app_.particles) app_.particles->step();
  // Covers the fireworks with the blocks they rise behind. This must come before the vehicles are
  // raised, or these blocks would hide the credits.
  for (Picture* b : raisedBlocks_)
    if (b) b->toFront();
  // The same order as in create(): each item raised lands above the one before, so bodies, tyres
  // and texts keep their overlaps.
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{rollerDrum_, rollerBody_, leftText_, rollerTyres_,
                                                                vibratoryBody_, vibratoryTyres_, rightText_,
                                                                backButton_, backLabel_})
    o->toFront();
  motion();
  if (panel_) panel_->step();
}

void Credits2::motion() {
  // A vehicle's parts move alike but wrap singly, each by its own x. The vibratory body starts 75
  // ahead of its tyres, so it wraps 75 / 1.5 = 50 frames sooner; both jump back by 1270, so the
  // gap is then 75 again.
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{vibratoryTyres_, vibratoryBody_}) o->x += kStep;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{rollerDrum_, rollerTyres_, rollerBody_}) o->x -= kStep;
  if (leftPasses_ < kPasses) leftText_->x -= kStep;
  // Must come before the wrap, which brings the body back under the limit and would hide the wait.
  // From -210 the body stands at exactly 600 after 540 steps, which still counts as within; step
  // 541 gives 601.5, the text waits that one frame, and the body wraps to -668.5.
  if (rightPasses_ < kPasses && vibratoryBody_->x <= kVibratoryWrapX) rightText_->x += kStep;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{vibratoryTyres_, vibratoryBody_})
    if (o->x > kVibratoryWrapX) o->x -= kVibratoryWrapBy;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{rollerDrum_, rollerTyres_, rollerBody_})
    if (o->x < kRollerWrapX) o->x += kRollerWrapBy;

  // A pass ends off screen; the first two endings bring the next line in.
  // The counts are held at their last pass once the texts rest.
  if (leftText_->x < kLeftTextEndX && leftPasses_ < kPasses) {
    ++leftPasses_;
    if (leftPasses_ == 1) engine_.setText(*leftText_, app_.tr(std::string(text::kFullCreditsAt)), kTextSize);
    if (leftPasses_ == 2) engine_.setText(*leftText_, app_.tr(std::string(text::kDedicatedTo)), kTextSize);
    // The third ending has no restart, so the text is still beyond the end on the next frame; the
    // count then goes to 4 and the text rests off screen.
    if (leftPasses_ <= 2) leftText_->x = kLeftTextRestarts[size_t(leftPasses_ - 1)];
  }
  if (rightText_->x > kRightTextEndX && rightPasses_ < kPasses) {
    // The first pass ends on step 554: 553 moves from -29 give 800.5, and one frame went to
    // waiting for the vehicle's wrap.
    ++rightPasses_;
    if (rightPasses_ == 1) engine_.setText(*rightText_, app_.tr(std::string(text::kCreditsAddress)), kTextSize);
    if (rightPasses_ == 2) engine_.setText(*rightText_, app_.tr(std::string(text::kDedication)), kTextSize);
    if (rightPasses_ <= 2) rightText_->x = kRightTextRestarts[size_t(rightPasses_ - 1)];
  }
}

// --- leaving --------------------------------------------------------------------------

void Credits2::detachHandlers() {
  // Disarms but keeps the objects: leave() is called from the back button's own callback, and
  // destroying the button there would free that callback while it runs.
  if (backPress_) backPress_->disarm();
  for (auto& b : links_) b->disarm();
  if (panel_) panel_->detach();
}

bool Credits2::leave() {
  kit::LeaveToTitle::Parts parts;
  parts.sheets = &sheets_;
  parts.sounds = &sounds_;
  parts.clearEffects = [this] {
    if (fireworks_) fireworks_->clear();
  };
  parts.detach = [this] { detachHandlers(); };
  parts.hooks = &hooks_;
  return leave_.leave(parts);
}

}  // namespace gp::parents
