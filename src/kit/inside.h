// The inside test of buttons and hold gates: the point lies within the
// object's unscaled width and height centred on its position, edges included.
#pragma once

#include <cmath>

#include "engine/display.h"

namespace gp::kit {

inline bool insideUnscaled(const DisplayObject& obj, double x, double y) {
  return std::abs(x - obj.x) <= obj.width() / 2 && std::abs(y - obj.y) <= obj.height() / 2;
}

}  // namespace gp::kit
