/*
 * Builds the opening picture in layers and runs it on timers. The backdrop shows at once, the eyes
 * and mouth fade in from 500 to 2000 ms, and blink() then swaps the open and closed eyes. finish()
 * ends it at the hand-over and leaves the emptied group in place.
 */
#include "app/splash.h"

namespace gp::app {

using L = SplashLayout;

Splash::Splash(Engine& engine) : engine_(engine), timers_(engine) {
  auto g = engine.newGroup();
  g->name = "splash";
  group_ = engine.stage().insert(std::move(g));
  blinkSound_ = engine.loadSound("splashblink.wav");

  auto back = engine.newImage("splashscreen.jpg", L::kBackdropW, L::kBackdropH);
  back->setAnchor(0, 0);
  back->setPosition(L::kBackdropX, L::kBackdropY);
  backdrop_ = group_->insert(std::move(back));

  auto eyes = engine.newImage("splasheyes.png", L::kEyesW, L::kEyesH);
  eyes->setPosition(L::kEyesX, L::kEyesY);
  eyes->alpha = 0;
  eyes_ = group_->insert(std::move(eyes));

  auto closed = engine.newImage("splasheyesclosed.png", L::kEyesW, L::kEyesH);
  closed->setPosition(L::kEyesX, L::kClosedY);
  closed->visible = false;
  closed_ = group_->insert(std::move(closed));

  auto mouth = engine.newImage("splashmouth.png", L::kMouthW, L::kMouthH);
  mouth->setPosition(L::kMouthX, L::kMouthY);
  mouth->alpha = 0;
  mouth_ = group_->insert(std::move(mouth));

  timers_.after(L::kFadeStart, [this] {
    engine_.tweenAlpha(mouth_, 1, L::kFadeTime);
    engine_.tweenAlpha(eyes_, 1, L::kFadeTime);
  });
  // Each call toggles the eyes, so four times make two blinks: closed at 2700, open at 2800,
  // closed at 3100, open at 3250.
  for (double t : L::kBlinks) timers_.after(t, [this] { blink(); });
}

void Splash::blink() {
  if (eyesOpen_) {
    eyes_->visible = false;
    closed_->visible = true;
    eyesOpen_ = false;
    engine_.playSound(blinkSound_);
  } else {
    eyes_->visible = true;
    closed_->visible = false;
    eyesOpen_ = true;
  }
}

void Splash::finish() {
  if (finished_) return;
  finished_ = true;
  // The timers go first, since their callbacks use the pictures and the sound released below.
  timers_.clear();
  engine_.stopAllSounds();
  engine_.releaseSound(blinkSound_);
  for (Picture* p : {backdrop_, mouth_, eyes_, closed_}) p->removeSelf();
  backdrop_ = mouth_ = eyes_ = closed_ = nullptr;
}

}  // namespace gp::app
