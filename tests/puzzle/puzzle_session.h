// The real game, headless, started straight into a puzzle scene and run until
// the scene is on screen (the crossfade ends at frame 165), with touch helpers.
// PuzzleSessionOf<N> is the one for catalogue puzzle N, PuzzleSession for `puzzle1`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/scenes.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp::testing {

template <class Scene>
class PuzzleSessionFor : public ::testing::Test {
 protected:
  static constexpr int kOnScreen = 170;

  explicit PuzzleSessionFor(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  void SetUp() override {
    scratch_.emplace();
    dir = scratch_->path();
    replay::Options o;
    o.scene = sceneName_;
    o.settingsDir = dir.string();
    o.assetDir = GP_ASSET_DIR;
    s = std::make_unique<replay::Session>(o);
    s->steps(kOnScreen);
    scene = dynamic_cast<Scene*>(s->scenes().get(sceneName_));
    ASSERT_NE(scene, nullptr);
  }
  void TearDown() override {
    s.reset();
    scratch_.reset();
  }

  Engine& engine() { return s->engine(); }
  scenes::SceneRegistry& scenes() { return s->scenes(); }
  int64_t frame() { return s->engine().frame(); }
  puzzle::Piece& piece(int k) { return scene->piece(k); }
  Vec2 at(int k) { return {piece(k).image->x, piece(k).image->y}; }

  // Plays of `file` traced from frame `since` on.
  int sounds(const std::string& file, int64_t since = 0) {
    int n = 0;
    for (const auto& e : s->trace().named("sound"))
      if (e["file"] == file && e["frame"].get<int64_t>() >= since) ++n;
    return n;
  }
  int events(const std::string& name, int64_t since = 0) {
    int n = 0;
    for (const auto& e : s->trace().named(name))
      if (e["frame"].get<int64_t>() >= since) ++n;
    return n;
  }

  // Presses piece k where it stands (grab offset 0), moves it to `to` and
  // releases it there: three frames.
  void drop(int k, Vec2 to) {
    const Vec2 p = at(k);
    s->down(p.x, p.y);
    s->step();
    s->move(to.x, to.y);
    s->step();
    s->up(to.x, to.y);
    s->step();
  }
  void dropOnPlace(int k) {
    const auto c = piece(k).spec->snapCentre;
    drop(k, {c.x, c.y});
  }
  // Places every piece; the last snap is in the frame returned (show frame 1).
  int64_t complete() {
    for (int k = 1; k <= int(scene->pieces().size()); ++k) dropOnPlace(k);
    return frame();
  }
  // True once the scene manager has been asked for the title: the title module
  // is loading, or (while it does not exist yet) the manager's missing-module alert.
  bool titleRequested() {
    if (scenes().isLoaded("title")) return true;
    for (const auto& e : s->trace().named("alert"))
      if (e["text"].get<std::string>().find("'title'") != std::string::npos) return true;
    return false;
  }
  // Plays the checked-in script tests/replays/<scene>_complete.txt, frame by
  // frame up to `last`, calling `each` after every step; returns the frame in
  // which the title was first asked for (0: never).
  int64_t playCheckedInScript(int64_t last, const std::function<void(int64_t)>& each = {}) {
    std::ifstream in(std::string(GP_SOURCE_DIR) + "/tests/replays/" + sceneName_ + "_complete.txt");
    std::vector<replay::ScriptEvent> script;
    std::string error;
    if (!in || !replay::parseScript(in, script, error) || script.empty()) {
      ADD_FAILURE() << "cannot play the script of " << sceneName_ << ": " << error;
      return 0;
    }
    EXPECT_GT(script.front().frame, kOnScreen);
    size_t next = 0;
    int64_t asked = 0;
    for (int64_t f = frame() + 1; f <= last; ++f) {
      while (next < script.size() && script[next].frame <= f) s->apply(script[next++]);
      s->step();
      if (each) each(f);
      if (!asked && titleRequested()) asked = f;
    }
    return asked;
  }
  // Places the pieces in `order` (the last one completes the puzzle) and checks
  // after each snap but the last that pieces from `raiseFrom` on put the back
  // button and then its label on top, and that other pieces lie above them.
  void expectSnapsRaiseBackButton(const std::vector<int>& order, int raiseFrom) {
    const Group& g = scene->group();
    const int last = order.back();
    for (int k : order) {
      dropOnPlace(k);
      ASSERT_TRUE(piece(k).placed) << "piece " << k;
      if (k == last) break;  // the last snap starts the show
      if (k >= raiseFrom) {
        EXPECT_EQ(g.child(g.size() - 1), scene->backLabel()) << "piece " << k;
        EXPECT_EQ(g.child(g.size() - 2), scene->backButton()) << "piece " << k;
      } else {
        EXPECT_EQ(g.child(g.size() - 1), piece(k).image) << "piece " << k;
      }
    }
  }
  void cancel(double x, double y) { s->apply({0, "cancel", x, y, 0, {}, {}, 0}); }

  std::filesystem::path dir;
  std::unique_ptr<replay::Session> s;
  Scene* scene = nullptr;

 private:
  std::optional<TempDir> scratch_;
  std::string sceneName_;
};

// The session of catalogue puzzle N.
template <int N>
class PuzzleSessionOf : public PuzzleSessionFor<typename puzzles::SceneOf<N>::type> {
 protected:
  PuzzleSessionOf()
      : PuzzleSessionFor<typename puzzles::SceneOf<N>::type>(std::string(puzzles::findPuzzle(N)->scene())) {}
};

using PuzzleSession = PuzzleSessionOf<1>;

}  // namespace gp::testing
