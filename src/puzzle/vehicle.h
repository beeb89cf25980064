// A machine of a completion show: a body picture and its tyre sprite (and a
// road roller's drum), which drive and lap together.
#pragma once

#include <initializer_list>

#include "engine/engine.h"

namespace gp::puzzle {

struct Vehicle {
  Picture* body = nullptr;
  Sprite* tyres = nullptr;
  Sprite* drum = nullptr;  // a road roller's; null otherwise

  // Every part moves by dx; a part that then lies beyond wrapX in the
  // direction of travel moves back by wrapBy. Each part is tested on its own.
  void lap(double dx, double wrapX, double wrapBy) const {
    for (DisplayObject* o : std::initializer_list<DisplayObject*>{body, tyres, drum}) {
      if (!o) continue;
      o->x += dx;
      if (dx > 0 && o->x > wrapX) o->x -= wrapBy;
      if (dx < 0 && o->x < wrapX) o->x += wrapBy;
    }
  }
};

}  // namespace gp::puzzle
