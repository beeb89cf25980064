// Every puzzle's show keeps its live effects in sight: in the dump, the
// sparkle of the last snap and the splat of a popped bubble lie above every
// piece, cover and show object, and only bubbles, the back button, its label
// and the frame overlay lie above them (the last three always do).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "puzzle/frame.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

// The dump's scene group: the group holding the sparkle emitter.
const nlohmann::json* sceneGroup(const nlohmann::json& node) {
  if (!node.contains("children")) return nullptr;
  for (const auto& c : node["children"])
    if (c["type"] == "emitter" && c["name"] == "E1") return &node;
  for (const auto& c : node["children"])
    if (const auto* g = sceneGroup(c)) return g;
  return nullptr;
}

bool aboveEffects(const std::string& name) {
  return name == "bubble.png" || name == "puzzleback2.png" || name == "greybutton.png" ||
         name.rfind("backtext", 0) == 0;
}

// Checks the layering at the end of the current frame; `alive` names an
// emitter that must have particles then.
void expectEffectsOnTop(replay::Session& s, const std::string& scene, const std::string& alive) {
  const nlohmann::json tree = s.dump();
  const nlohmann::json* g = sceneGroup(tree);
  ASSERT_NE(g, nullptr) << scene;
  const auto& kids = (*g)["children"];
  int lowestEmitter = int(kids.size()), highestEmitter = -1, highestOther = -1;
  int lowestFrame = int(kids.size());  // the back button, its label and the overlay
  bool aliveSeen = false;
  for (int i = 0; i < int(kids.size()); ++i) {
    const auto& c = kids[size_t(i)];
    const std::string name = c["name"];
    if (c["type"] == "emitter") {
      lowestEmitter = std::min(lowestEmitter, i);
      highestEmitter = i;
      if (name == alive && c["particles"].get<int>() > 0) aliveSeen = true;
    } else if (!aboveEffects(name)) {
      highestOther = i;
    } else if (name != "bubble.png") {
      lowestFrame = std::min(lowestFrame, i);
    }
  }
  EXPECT_GT(lowestFrame, highestEmitter)
      << scene << ": " << kids[size_t(lowestFrame)]["name"] << " lies below an emitter at frame "
      << s.engine().frame();
  EXPECT_TRUE(aliveSeen) << scene << ": no live " << alive << " at frame " << s.engine().frame();
  EXPECT_GT(lowestEmitter, highestOther)
      << scene << ": " << kids[size_t(highestOther)]["name"] << " lies above an emitter at frame "
      << s.engine().frame();
}

class EffectsLayer : public ::testing::TestWithParam<int> {};

TEST_P(EffectsLayer, SparkleAndSplatLieAboveThePictureDuringTheShow) {
  const std::string name = "puzzle" + std::to_string(GetParam());
  const testing::TempDir dir;
  replay::Options o;
  o.scene = name;
  o.settingsDir = dir.string();
  o.assetDir = GP_ASSET_DIR;
  auto s = std::make_unique<replay::Session>(o);
  ASSERT_TRUE(s->scenes().known(name)) << name << " is not in the scene registry";
  s->steps(170);
  auto* scene = dynamic_cast<puzzle::PuzzleScene*>(s->scenes().get(name));
  ASSERT_NE(scene, nullptr) << name;

  for (puzzle::Piece& p : scene->pieces()) {
    const auto c = p.spec->snapCentre;
    s->down(p.image->x, p.image->y);
    s->step();
    s->move(c.x, c.y);
    s->step();
    s->up(c.x, c.y);
    s->step();
  }
  ASSERT_TRUE(scene->showFlag()) << name;
  expectEffectsOnTop(*s, name, "E1");  // the frame of the last snap
  s->steps(2);
  expectEffectsOnTop(*s, name, "E1");

  if (!scene->bubbleFlag()) return;  // fireworks instead of bubbles
  bool popped = false;
  for (int n = 0; n < 200 && !popped; ++n) {
    s->step();
    for (const puzzle::Bubble& b : scene->bubbles())
      if (!b.popped && b.image->y < 280 && b.image->y > 40) {
        s->down(b.image->x, b.image->y);
        s->step();
        s->up(b.image->x, b.image->y);
        popped = true;
        break;
      }
  }
  ASSERT_TRUE(popped) << name;
  s->steps(10);
  expectEffectsOnTop(*s, name, "E3");
  s.reset();
}

INSTANTIATE_TEST_SUITE_P(EveryPuzzle, EffectsLayer, ::testing::Range(1, 14),
                         [](const auto& info) { return "puzzle" + std::to_string(info.param); });

}  // namespace
}  // namespace gp
