// Registers every scene module of the game by its scene name.
#pragma once

#include "appstate/app_state.h"
#include "scenes/scene_registry.h"

namespace gp::app {

void registerScenes(appstate::AppState& app, scenes::SceneRegistry& registry);

}  // namespace gp::app
