#include "app/scenes.h"

namespace gp::app {

void registerScenes(AppState&) {}

}  // namespace gp::app
