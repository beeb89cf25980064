// The scene classes of the catalogue's puzzles (see catalog.h): SceneOf<N> is
// puzzle N's scene class, and registerPuzzles makes each one a scene module.
#pragma once

#include <memory>
#include <string>

#include "appstate/app_state.h"
#include "puzzles/catalog.h"
#include "scenes/scene_registry.h"

// The scene header of every listed puzzle.
#include "puzzles/puzzle_scenes.h"

namespace gp::puzzles {

template <int N>
struct SceneOf;
#define GP_PUZZLE_SCENE(n)             \
  template <>                          \
  struct SceneOf<n> {                  \
    using type = puzzle##n::Puzzle##n; \
  };
GP_PUZZLE_LIST(GP_PUZZLE_SCENE)
#undef GP_PUZZLE_SCENE

// Registers every puzzle of the catalogue as a scene module named by its scene.
inline void registerPuzzles(appstate::AppState& app, scenes::SceneRegistry& registry) {
#define GP_PUZZLE_MODULE(n) \
  registry.add(std::string(findPuzzle(n)->scene()), [&app] { return std::make_unique<SceneOf<n>::type>(app); });
  GP_PUZZLE_LIST(GP_PUZZLE_MODULE)
#undef GP_PUZZLE_MODULE
}

}  // namespace gp::puzzles
