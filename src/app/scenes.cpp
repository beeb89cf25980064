#include "app/scenes.h"

#include "puzzles/puzzle1.h"
#include "puzzles/puzzle2.h"
#include "puzzles/puzzle3.h"
#include "puzzles/puzzle5.h"
#include "puzzles/puzzle6.h"
#include "puzzles/puzzle7.h"
#include "puzzles/puzzle10.h"
#include "puzzles/puzzle11.h"
#include "puzzles/puzzle12.h"
#include "puzzles/puzzle13.h"
#include "title/title.h"

namespace gp::app {

void registerScenes(AppState& app) {
  app.engine.modules().add("title", [&app] { return std::make_unique<title::Title>(app); });
  app.engine.modules().add("puzzle1", [&app] { return std::make_unique<puzzle1::Puzzle1>(app); });
  app.engine.modules().add("puzzle2", [&app] { return std::make_unique<puzzle2::Puzzle2>(app); });
  app.engine.modules().add("puzzle3", [&app] { return std::make_unique<puzzle3::Puzzle3>(app); });
  app.engine.modules().add("puzzle5", [&app] { return std::make_unique<puzzle5::Puzzle5>(app); });
  app.engine.modules().add("puzzle6", [&app] { return std::make_unique<puzzle6::Puzzle6>(app); });
  app.engine.modules().add("puzzle7", [&app] { return std::make_unique<puzzle7::Puzzle7>(app); });
  app.engine.modules().add("puzzle10", [&app] { return std::make_unique<puzzle10::Puzzle10>(app); });
  app.engine.modules().add("puzzle11", [&app] { return std::make_unique<puzzle11::Puzzle11>(app); });
  app.engine.modules().add("puzzle12", [&app] { return std::make_unique<puzzle12::Puzzle12>(app); });
  app.engine.modules().add("puzzle13", [&app] { return std::make_unique<puzzle13::Puzzle13>(app); });
}

}  // namespace gp::app
