#include "app/scenes.h"

#include "puzzles/scenes.h"
#include "title/title.h"

namespace gp::app {

void registerScenes(AppState& app) {
  app.engine.modules().add("title", [&app] { return std::make_unique<title::Title>(app); });
  puzzles::registerPuzzles(app);
}

}  // namespace gp::app
