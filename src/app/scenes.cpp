/*
 * Registers the title, the puzzles and credits2; both lambdas here hold `app` by reference, so it
 * must outlive them.
 */
#include "app/scenes.h"

#include "parents/credits2.h"
#include "puzzles/scenes.h"
#include "title/title.h"

namespace gp::app {

void registerScenes(appstate::AppState& app, scenes::SceneRegistry& registry) {
  registry.add("title", [&app] { return std::make_unique<title::Title>(app); });
  puzzles::registerPuzzles(app, registry);
  registry.add("credits2", [&app] { return std::make_unique<parents::Credits2>(app); });
}

}  // namespace gp::app
