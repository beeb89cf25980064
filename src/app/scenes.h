// Registers every scene module of the game by its scene name.
#pragma once

#include "app/app_state.h"
#include "scenes/scene_registry.h"

namespace gp::app {

void registerScenes(AppState& app, scenes::SceneRegistry& registry);

}  // namespace gp::app
