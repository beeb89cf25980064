// Registers every scene module of the game by its scene name.
#pragma once

#include "app/app_state.h"

namespace gp::app {

void registerScenes(AppState& app);

}  // namespace gp::app
