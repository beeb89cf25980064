/*
 * Advances the title's vehicles by one frame. Each vehicle's step runs on every call, but only the
 * chosen one moves; on reaching its end it goes back to a starting place and draws its successor.
 * The mixer and the dump truck share one frame counter to alternate their wheel pictures, so it is
 * set back to 0 when either finishes.
 */
#include "title/parade.h"

#include "title/title_layout.h"

namespace gp::title {

namespace {
void show(DisplayObject* shown, DisplayObject* hidden) {
  shown->visible = true;
  hidden->visible = false;
}
}  // namespace

void Parade::step() {
  // The order matters: a dump truck picked by the mixer's step still moves in this call, while a
  // mixer picked by the dump truck's step waits for the next.
  stepMixer();
  stepDumpTruck();
  stepJackhammer();
  stepBulldozer();
}

void Parade::stepMixer() {
  Picture& body = *p_.mixerBody;
  if (chosen_ == kMixer && body.x < kParadeRight) {
    ++frameCount_;
    body.x += kFastStep;
    p_.mixLinesA->x = p_.mixLinesB->x = body.x + kMixerLinesDx;
    p_.mixWheelsA->x = p_.mixWheelsB->x = body.x + kMixerWheelsDx;
    // A cycle of 40 frames: the wheels swap every 10 (1, 11, 21, 31), the drum lines every 20 (1,
    // 21).
    switch (frameCount_) {
      case 1:
        show(p_.mixLinesA, p_.mixLinesB);
        show(p_.mixWheelsA, p_.mixWheelsB);
        break;
      case 11: show(p_.mixWheelsB, p_.mixWheelsA); break;
      case 21:
        show(p_.mixLinesB, p_.mixLinesA);
        show(p_.mixWheelsA, p_.mixWheelsB);
        break;
      case 31: show(p_.mixWheelsB, p_.mixWheelsA); break;
      case 40: frameCount_ = 0; break;
      default: break;
    }
  }
  if (body.x >= kParadeRight) {
    frameCount_ = 0;
    chosen_ = pick_();
    body.x = kMixerBody.start.x;
  }
}

void Parade::stepDumpTruck() {
  Picture& body = *p_.dumpBody;
  if (chosen_ == kDumpTruck) {
    if (frameCount_ == 40) frameCount_ = 0;
    if (body.x > kDumpEnd) {
      ++frameCount_;
      body.x -= kFastStep;
      p_.dumpWheelsA->x = p_.dumpWheelsB->x = body.x + kDumpWheelsDx;
      switch (frameCount_) {
        case 1:
        case 21: show(p_.dumpWheelsA, p_.dumpWheelsB); break;
        case 11:
        case 31: show(p_.dumpWheelsB, p_.dumpWheelsA); break;
        default: break;
      }
    }
  }
  if (body.x <= kDumpEnd) {
    // Later runs start at 690 instead of 680 and take 930 / 1.5 = 620 frames.
    body.x = kDumpRestart;
    frameCount_ = 0;
    chosen_ = pick_();
  }
}

void Parade::stepJackhammer() {
  if (chosen_ != kJackhammer) return;
  Picture& body = *p_.jackBody;
  if (body.x > kJackEnd) {
    body.x -= kJackStep;
    p_.jackHammer->x = body.x + kJackHammerDx;
  }
  if (body.x <= kJackEnd) {
    body.x = kParadeRight;
    frameCount_ = 0;
    chosen_ = pick_();
  }
}

void Parade::stepBulldozer() {
  if (chosen_ == kBulldozer) {
    p_.dozerBody->x += kFastStep;
    p_.dozerTracks->x += kFastStep;
    p_.dozerEye->x += kFastStep;
  }
  if (p_.dozerBody->x >= kParadeRight) {
    p_.dozerTracks->x = kDozerTracks.start.x;
    p_.dozerEye->x = kDozerEye.start.x;
    p_.dozerBody->x = kDozerBody.start.x;
    chosen_ = pick_();
  }
}

}  // namespace gp::title
