// The real game, headless, started into the title (on screen from frame 165),
// with a settings folder kept across launches and touch helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "replay/replay.h"
#include "storage/temp_dir.h"
#include "title/title.h"

namespace gp::testing {

class TitleSession : public ::testing::Test {
 public:
  static constexpr int kOnScreen = 170;

  // A fresh launch on the same settings folder; `tweak` adjusts the options.
  void launch(const std::function<void(replay::Options&)>& tweak = {}) {
    s.reset();
    replay::Options o;
    o.settingsDir = tmp.path().string();
    o.assetDir = GP_ASSET_DIR;
    if (tweak) tweak(o);
    s = std::make_unique<replay::Session>(o);
    s->steps(kOnScreen);
    title = dynamic_cast<title::Title*>(s->scenes().get("title"));
  }
  // A first launch: the settings folder emptied before it.
  void freshLaunch(const std::function<void(replay::Options&)>& tweak = {}) {
    s.reset();
    std::filesystem::remove(tmp / "settings.json");
    launch(tweak);
  }
  void SetUp() override { launch(); }
  void TearDown() override { s.reset(); }

  // Writes the settings box before a launch.
  void storeSettings(const nlohmann::json& values) { writeFile(tmp / "settings.json", values.dump()); }
  nlohmann::json storedSettings() { return nlohmann::json::parse(readFile(tmp / "settings.json")); }

  Engine& engine() { return s->engine(); }
  scenes::SceneRegistry& scenes() { return s->scenes(); }
  int64_t frame() { return engine().frame(); }
  void step(int n = 1) { s->steps(n); }
  // One event delivered in the next frame.
  void down(double x, double y, int id = 0) { s->down(x, y, id), step(); }
  void move(double x, double y, int id = 0) { s->move(x, y, id), step(); }
  void up(double x, double y, int id = 0) { s->up(x, y, id), step(); }
  void cancel(double x, double y, int id = 0) { s->apply({0, "cancel", x, y, id, {}, {}, 0}), step(); }
  void answer(int button) { s->apply({0, "alert", 0, 0, 0, {}, {}, button}), step(); }
  void drag(double x0, double y, double x1, int id = 0) {
    down(x0, y, id);
    move(x1, y, id);
    up(x1, y, id);
  }

  double P() { return title->stripX(); }
  Vec2 thumb(int slot) { return {title->thumbnail(slot)->x, title->thumbnail(slot)->y}; }

  int events(const std::string& name, int64_t since = 0) {
    int n = 0;
    for (const auto& e : s->trace().named(name))
      if (e["frame"].get<int64_t>() >= since) ++n;
    return n;
  }
  std::vector<std::string> urls() {
    std::vector<std::string> r;
    for (const auto& e : s->trace().named("url")) r.push_back(e["url"]);
    return r;
  }
  // The scene the manager was asked for, from `since` on: the module being
  // loaded, or the manager's missing-module alert naming it; "" for none.
  std::string requested(int64_t since = 0) {
    for (const auto& e : s->trace().named("alert")) {
      if (e["frame"].get<int64_t>() < since) continue;
      const std::string text = e["text"];
      const auto a = text.find("module '");
      if (a != std::string::npos) return text.substr(a + 8, text.find('\'', a + 8) - a - 8);
    }
    for (int k = 1; k <= 13; ++k)
      if (scenes().isLoaded("puzzle" + std::to_string(k))) return "puzzle" + std::to_string(k);
    if (scenes().isLoaded("credits2")) return "credits2";
    return "";
  }
  // Runs until the scene `name` is on screen (at most `limit` frames).
  bool runUntilScene(const std::string& name, int limit = 200) {
    const size_t before = s->trace().named("scene").size();
    for (int i = 0; i < limit; ++i) {
      step();
      const auto scenes = s->trace().named("scene");
      if (scenes.size() > before && scenes.back()["name"] == name) return true;
    }
    return false;
  }
  void retakeTitle() { title = dynamic_cast<title::Title*>(scenes().get("title")); }

  TempDir tmp;
  std::unique_ptr<replay::Session> s;
  title::Title* title = nullptr;
};

}  // namespace gp::testing
