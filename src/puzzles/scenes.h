// The scene classes of the catalogue's puzzles (see catalog.h): SceneOf<N> is
// puzzle N's scene class, and registerPuzzles makes each one a scene module.
#pragma once

#include <memory>
#include <string>

#include "appstate/app_state.h"
#include "puzzles/catalog.h"
#include "scenes/scene_registry.h"

// The scene headers of puzzles 1 to 20, as far as they exist.
#if __has_include("puzzles/puzzle1.h")
#include "puzzles/puzzle1.h"
#endif
#if __has_include("puzzles/puzzle2.h")
#include "puzzles/puzzle2.h"
#endif
#if __has_include("puzzles/puzzle3.h")
#include "puzzles/puzzle3.h"
#endif
#if __has_include("puzzles/puzzle4.h")
#include "puzzles/puzzle4.h"
#endif
#if __has_include("puzzles/puzzle5.h")
#include "puzzles/puzzle5.h"
#endif
#if __has_include("puzzles/puzzle6.h")
#include "puzzles/puzzle6.h"
#endif
#if __has_include("puzzles/puzzle7.h")
#include "puzzles/puzzle7.h"
#endif
#if __has_include("puzzles/puzzle8.h")
#include "puzzles/puzzle8.h"
#endif
#if __has_include("puzzles/puzzle9.h")
#include "puzzles/puzzle9.h"
#endif
#if __has_include("puzzles/puzzle10.h")
#include "puzzles/puzzle10.h"
#endif
#if __has_include("puzzles/puzzle11.h")
#include "puzzles/puzzle11.h"
#endif
#if __has_include("puzzles/puzzle12.h")
#include "puzzles/puzzle12.h"
#endif
#if __has_include("puzzles/puzzle13.h")
#include "puzzles/puzzle13.h"
#endif
#if __has_include("puzzles/puzzle14.h")
#include "puzzles/puzzle14.h"
#endif
#if __has_include("puzzles/puzzle15.h")
#include "puzzles/puzzle15.h"
#endif
#if __has_include("puzzles/puzzle16.h")
#include "puzzles/puzzle16.h"
#endif
#if __has_include("puzzles/puzzle17.h")
#include "puzzles/puzzle17.h"
#endif
#if __has_include("puzzles/puzzle18.h")
#include "puzzles/puzzle18.h"
#endif
#if __has_include("puzzles/puzzle19.h")
#include "puzzles/puzzle19.h"
#endif
#if __has_include("puzzles/puzzle20.h")
#include "puzzles/puzzle20.h"
#endif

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
