/*
 * Shows the parents' settings as toggles, pace chips and a hold-to-leave button, and applies each
 * change at once. build() makes the controls from the app's present state and must run before
 * attach(), which arms them; detach() undoes that. A tap goes to flip() or choosePace(), which
 * update the live state and the stored settings, save, and swap the pictures. Leaving takes two
 * methods: onLeave() starts or cancels a hold, while step(), called each frame, counts it and
 * closes the app.
 */
#include "parents/settings_panel.h"

#include <cmath>

#include "parents/credits2_layout.h"
#include "text/keys.h"

namespace gp::parents {

namespace {

constexpr Color kLabelColour{1, 1, 1, 1};
// Dark text, used on the pace chips as well as on the leave button.
constexpr Color kLeaveLabelColour{0x2B / 255.0, 0x1D / 255.0, 0x14 / 255.0, 1};

std::string_view labelKey(Setting s) {
  switch (s) {
    case Setting::Sound: return text::kSoundSetting;
    case Setting::EasyPlacing: return text::kEasyPlacingSetting;
    case Setting::StayInGame: return text::kStayInGameSetting;
    case Setting::SwitchPlay: return text::kSwitchPlaySetting;
  }
  return {};
}

// Scales a text down uniformly to `maxWidth` when it is wider.
void localizerFit(DisplayObject& text, double maxWidth) {
  // Sets the scale outright, so it expects a text still at scale 1. A label 30 wide fitted to 21
  // gets 0.7; a narrower one is left alone.
  if (text.width() > maxWidth) text.setScale(maxWidth / text.width());
}

bool inside(const DisplayObject& o, double w, double h, double x, double y) {
  return std::abs(x - o.x) <= w / 2 && std::abs(y - o.y) <= h / 2;
}

}  // namespace

SettingsPanel::SettingsPanel(appstate::AppState& app, const kit::SoundList& sounds) : app_(app), sounds_(sounds) {}

bool SettingsPanel::value(Setting s) const {
  switch (s) {
    // Read from the engine, which holds the opposite sense: not muted means on.
    case Setting::Sound: return !app_.engine.muted();
    case Setting::EasyPlacing: return app_.easyPlacing;
    case Setting::StayInGame: return app_.kiosk;
    case Setting::SwitchPlay: return app_.switchPlay;
  }
  return false;
}

// A setting that is not offered still gets its toggle in build(), but hidden, and attach() leaves
// it unarmed.
bool SettingsPanel::offered(Setting s) const {
  return s != Setting::StayInGame || app_.engine.system().canStayInGame;
}

std::unique_ptr<Group> SettingsPanel::build() {
  Engine& eng = app_.engine;
  auto group = eng.newGroup();
  group->name = "settings";
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle& t = toggles_[i];
    auto pic = eng.newImage(value(t.setting) ? kToggleOn : kToggleOff, kToggleW, kToggleH);
    pic->setPosition(kTogglePlaces[i].x, kTogglePlaces[i].y);
    pic->setScale(kToggleScale);
    t.pic = group->insert(std::move(pic));
    const Setting s = t.setting;
    t.press = std::make_unique<kit::PressButton>(eng, sounds_, *t.pic, [this, s] { flip(s); });
    auto label = eng.newText(app_.tr(std::string(labelKey(t.setting))), kToggleLabelSize, kLabelColour,
                             kToggleLabelWrap);
    label->setPosition(kTogglePlaces[i].x, kTogglePlaces[i].y + kToggleLabelDy);
    t.label = group->insert(std::move(label));
    t.pic->visible = t.label->visible = offered(s);
  }
  for (int seconds = 1; seconds <= int(chips_.size()); ++seconds) {
    Chip& c = chips_[size_t(seconds - 1)];
    // Counted from the middle chip: 1, 2 and 3 seconds give x = 409, 436 and 463.
    const double x = kPaceChipX + kPaceChipSpacing * (seconds - 2);
    auto pic = eng.newImage(app_.switchPace == seconds ? kPaceChipOn : kPaceChipOff, kPaceChipW, kPaceChipH);
    pic->setPosition(x, kPaceChipY);
    c.pic = group->insert(std::move(pic));
    c.press = std::make_unique<kit::PressButton>(eng, sounds_, *c.pic, [this, seconds] { choosePace(seconds); });
    auto label = eng.newText(app_.tr(std::string(text::kSwitchPaceSteps[size_t(seconds - 1)])), kPaceLabelSize,
                             kLeaveLabelColour);
    label->setPosition(x, kPaceChipY - 0.5);
    localizerFit(*label, kPaceChipW - 3);
    c.label = group->insert(std::move(label));
    c.press->addCompanion(*c.label);
  }
  showPace();
  auto leave = eng.newImage(kLeaveButton.file, kLeaveButton.w, kLeaveButton.h);
  leave->setPosition(kLeaveButton.pos.x, kLeaveButton.pos.y);
  leave->setScale(kLeaveButton.scale);
  leaveButton_ = group->insert(std::move(leave));
  auto label = eng.newText(app_.tr(std::string(text::kLeaveTheGame)), kLeaveLabelSize, kLeaveLabelColour,
                           kLeaveButton.w * kLeaveButton.scale - 8);
  label->setPosition(kLeaveButton.pos.x, kLeaveButton.pos.y - 1);
  leaveLabel_ = group->insert(std::move(label));
  auto hint = eng.newText(app_.tr(std::string(text::kHoldFor3Seconds)), kLeaveHintSize, kLabelColour);
  hint->setPosition(kLeaveButton.pos.x, kLeaveButton.pos.y + kLeaveHintDy);
  leaveHint_ = group->insert(std::move(hint));
  // Comes after all three leave parts exist, so that they start out hidden when kiosk mode is off.
  showLeave();
  return group;
}

void SettingsPanel::showLeave() {
  const bool on = app_.kiosk;
  for (DisplayObject* o : {static_cast<DisplayObject*>(leaveButton_), static_cast<DisplayObject*>(leaveLabel_),
                           static_cast<DisplayObject*>(leaveHint_)})
    if (o) o->visible = on;
  // Switching kiosk mode off also forgets a running hold, so step() cannot complete it later.
  if (!on) {
    holdTouch_ = -1;
    holdFrames_ = 0;
    if (leaveButton_) leaveButton_->alpha = 1;
  }
}

void SettingsPanel::showPace() {
  // Only visibility changes here. attach() arms the chips even while they are hidden, so turning
  // switch play on needs no further arming.
  for (Chip& c : chips_) c.pic->visible = c.label->visible = app_.switchPlay;
}

void SettingsPanel::attach() {
  attached_ = true;
  for (Toggle& t : toggles_)
    if (offered(t.setting)) t.press->arm();
  for (Chip& c : chips_) c.press->arm();
  leaveButton_->setTouchHandler([this](const TouchEvent& e) { return onLeave(e); });
}

void SettingsPanel::detach() {
  attached_ = false;
  Engine& eng = app_.engine;
  for (Toggle& t : toggles_)
    if (t.press) t.press->disarm();
  for (Chip& c : chips_)
    if (c.press) c.press->disarm();
  // The null checks allow a call before build(). Focus is given back only if the button still has
  // it, so another object's focus is left alone.
  if (leaveButton_) {
    leaveButton_->clearTouchHandler();
    if (holdTouch_ >= 0 && eng.focusOf(holdTouch_) == leaveButton_) eng.releaseFocus(holdTouch_);
  }
  holdTouch_ = -1;
  holdFrames_ = 0;
}

void SettingsPanel::flip(Setting s) {
  storage::Settings& box = *app_.settings;
  // Worked out before the switch, because value() reads the live state that the cases change. For
  // the same reason showLeave() and showPace() run after their flags are set.
  const bool on = !value(s);
  switch (s) {
    case Setting::Sound:
      app_.engine.setMuted(!on);
      box.setSoundOn(on);
      break;
    case Setting::EasyPlacing:
      app_.easyPlacing = on;
      box.setEasyPlacing(on);
      break;
    case Setting::StayInGame:
      app_.kiosk = on;
      app_.engine.setKioskMode(on);
      box.setKioskMode(on);
      showLeave();
      break;
    case Setting::SwitchPlay:
      app_.switchPlay = on;
      box.setSwitchPlay(on);
      showPace();
      break;
  }
  box.save();
  // The setting's number is the index, so toggles_ must stay in the order of the enum.
  Toggle& t = toggles_[size_t(s)];
  const char* file = on ? kToggleOn : kToggleOff;
  t.pic->setTexture(file, app_.engine.loadTexture(file));
}

void SettingsPanel::choosePace(int seconds) {
  app_.switchPace = seconds;
  app_.settings->setSwitchPace(seconds);
  app_.settings->save();
  // Every chip is redrawn, which unlights the former choice without having to remember it.
  for (int k = 1; k <= int(chips_.size()); ++k) {
    const char* file = k == seconds ? kPaceChipOn : kPaceChipOff;
    chips_[size_t(k - 1)].pic->setTexture(file, app_.engine.loadTexture(file));
  }
}

// A hold: counted in frames while the finger stays on the button; lifting it
// or moving off cancels.
bool SettingsPanel::onLeave(const TouchEvent& e) {
  if (!app_.kiosk) return false;
  Engine& eng = app_.engine;
  Picture& pic = *leaveButton_;
  // The unscaled size, so the hold area is larger than the button drawn at 0.62: 139 by 50 around
  // (436, 26), or x from 366.5 to 505.5 and y from 1 to 51.
  const double w = kLeaveButton.w, h = kLeaveButton.h;
  if (e.phase == TouchPhase::Began) {
    if (holdTouch_ >= 0) return true;  // one finger holds at a time
    holdTouch_ = e.id;
    holdFrames_ = 0;
    pic.alpha = kPressedAlpha;
    eng.setFocus(&pic, e.id);
    sounds_.play(kit::kButtonSound);
    return true;
  }
  // Other fingers are taken but change nothing, so they cannot cancel the hold.
  if (e.id != holdTouch_) return true;
  // Whatever gets past this line ends the hold. Sliding back on does not resume it, since
  // holdTouch_ is then -1 and only a new press sets it.
  if (e.phase == TouchPhase::Moved && inside(pic, w, h, e.x, e.y)) return true;
  eng.releaseFocus(e.id);
  holdTouch_ = -1;
  holdFrames_ = 0;
  pic.alpha = 1;
  return true;
}

void SettingsPanel::step() {
  if (!attached_ || holdTouch_ < 0) return;
  // A finger at rest need not send events, so the count is kept here. The 101st step completes the
  // hold, about 3.4 seconds at 30 frames a second.
  if (++holdFrames_ > kLeaveHoldFrames) leaveGame();
}

void SettingsPanel::leaveGame() {
  Engine& eng = app_.engine;
  // The focus is released while the touch id is still known. The hold is then cleared before
  // closing, so a further step() would not leave a second time.
  if (holdTouch_ >= 0) eng.releaseFocus(holdTouch_);
  holdTouch_ = -1;
  holdFrames_ = 0;
  leaveButton_->alpha = 1;
  app_.settings->save();
  eng.closeApp();
}

}  // namespace gp::parents
