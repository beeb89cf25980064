// The title parade: four small vehicles, one of them driving at a time, the
// next picked at random when it has left the screen.
#pragma once

#include <functional>

#include "engine/display.h"
#include "engine/sprite.h"

namespace gp::title {

enum Vehicle { kMixer = 1, kDumpTruck = 2, kJackhammer = 3, kBulldozer = 4 };

struct ParadeParts {
  Picture* dozerBody = nullptr;
  Sprite* dozerTracks = nullptr;
  Picture* dozerEye = nullptr;
  Picture* mixerBody = nullptr;
  Picture* mixLinesA = nullptr;
  Picture* mixLinesB = nullptr;
  Picture* mixWheelsA = nullptr;
  Picture* mixWheelsB = nullptr;
  Picture* dumpBody = nullptr;
  Picture* dumpWheelsA = nullptr;
  Picture* dumpWheelsB = nullptr;
  Sprite* jackHammer = nullptr;
  Picture* jackBody = nullptr;
};

class Parade {
 public:
  // `pick` draws the next vehicle, 1..4.
  Parade(ParadeParts parts, std::function<int()> pick) : p_(parts), pick_(std::move(pick)) {}

  void start() { chosen_ = pick_(); }
  // One frame: the chosen vehicle moves; one that has left is reset and the
  // next is picked (and may move in a later step of the same frame).
  void step();

  int chosen() const { return chosen_; }
  int frameCount() const { return frameCount_; }
  const ParadeParts& parts() const { return p_; }

 private:
  void stepMixer();
  void stepDumpTruck();
  void stepJackhammer();
  void stepBulldozer();

  ParadeParts p_;
  std::function<int()> pick_;
  int chosen_ = 0;
  int frameCount_ = 0;
};

}  // namespace gp::title
