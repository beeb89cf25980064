/*
 * Registers the scene factories, which here capture `app` by reference, so it must outlive the
 * modules they make.
 */
#include "app/scenes.h"

#include "parents/credits2.h"
#include "puzzles/scenes.h"
#include "title/title.h"

namespace gp::app {

void registerScenes(AppState& app) {
  app.engine.modules().add("title", [&app] { return std::make_unique<title::Title>(app); });
  puzzles::registerPuzzles(app);
  app.engine.modules().add("credits2", [&app] { return std::make_unique<parents::Credits2>(app); });
}

}  // namespace gp::app
