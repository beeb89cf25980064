// Headless runs of the real game on the virtual clock: scripted touches and
// keys in, a JSON Lines trace, display-tree dumps and PNG shots out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "backend/desktop/box_folder.h"
#include "backend/desktop/fontconfig_fonts.h"
#include "backend/headless/headless.h"
#include "engine/engine.h"
#include "scenes/stagehand.h"

namespace gp::replay {

// Bounds of the input: about nine hours of frames, coordinates far beyond any
// screen, touch ids well inside int.
inline constexpr long long kMaxFrames = 1'000'000;
inline constexpr double kMaxCoordinate = 100'000;
inline constexpr long long kMaxTouchId = 1'000'000;
inline constexpr size_t kMaxScriptLine = 4096;

struct Options {
  int frames = 150;
  int width = 1280, height = 720;
  std::string locale = "en_US";
  std::string platform = "Linux";
  std::string version;  // the platform version the device reports
  std::vector<std::string> storeFlags;  // empty: googleapp
  std::string settingsDir;  // empty: a fresh temporary folder, never the player's own
  uint32_t seed = 1;
  std::string scene = "title";
  std::string scriptFile;
  std::string traceFile;
  std::vector<std::pair<int, std::string>> dumps;
  std::vector<std::pair<int, std::string>> shots;
  std::string assetDir;  // empty: GP_ASSET_DIR, else "assets" beside the tool
  bool kiosk = false;    // stay in the game (as the game's --kiosk)
  bool switchPlay = false;  // switch play (as the game's --switch)
  int switchPace = 0;       // seconds per scan step, 1 to 3 (as the game's --switch-pace); 0: the settings'
  int rasterThreads = 0; // drawing threads (<= 0: one per core, at most 8); --threads
  // Draws every frame as the window does and writes one line per frame:
  // frame, scene, logic ms, drawing ms, whether anything was drawn, and the
  // process's resident memory after the frame in MiB.
  std::string frameTimesFile;
  // Writes each asset the run opens, once per scene: the scene arriving or on
  // screen ("" before the first), a tab, the asset's name.
  std::string assetLogFile;
  // With frameTimesFile: each frame takes its 1000/30 ms slot, as in the
  // window, so that work done between frames (pictures decoded ahead) has
  // the time it has there.
  bool paced = false;
  // Written after the run: the pictures each scene's build loaded
  // (Stagehand::scenePictures), as the game's "scenepictures.json".
  std::string scenePicturesFile;
};

struct ScriptEvent {
  int frame = 0;
  std::string verb;  // down, move, up, cancel, key, alert
  double x = 0, y = 0;
  int id = 0;
  std::string key, phase;  // for key
  int button = 0;          // for alert: 1-based; 0 dismisses
};

// Parses a script; on a bad line returns false with "line N: ..." in error.
bool parseScript(std::istream& in, std::vector<ScriptEvent>& out, std::string& error);
// Parses the command line; false with a message (or "help") in error.
bool parseArgs(int argc, char** argv, Options& opt, std::string& error);
std::string usage();

// Collects trace events in memory and, when given a file, writes them as JSON Lines.
class Trace : public TraceSink {
 public:
  explicit Trace(const std::string& file = {});
  void write(const nlohmann::json& event) override;
  const std::vector<nlohmann::json>& events() const { return events_; }
  std::vector<nlohmann::json> named(const std::string& event) const;

 private:
  std::vector<nlohmann::json> events_;
  std::ofstream out_;
};

// One headless run: engine, display, game. Step it frame by frame.
class Session {
 public:
  explicit Session(const Options& opt);
  ~Session();
  Engine& engine() { return *engine_; }
  Trace& trace() { return *trace_; }
  HeadlessDisplay& display() { return *display_; }
  RecordingPlatform& platform() { return platform_; }
  // The scene manager and the scenes it loads.
  scenes::Stagehand& stagehand() { return game_->stagehand(); }
  scenes::SceneRegistry& scenes() { return stagehand().scenes(); }
  // Queues a script event for the next step.
  void apply(const ScriptEvent& e);
  void step();
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // Touch helpers for tests: queue and deliver on the next step.
  void down(double x, double y, int id = 0) { apply({0, "down", x, y, id, {}, {}, 0}); }
  void move(double x, double y, int id = 0) { apply({0, "move", x, y, id, {}, {}, 0}); }
  void up(double x, double y, int id = 0) { apply({0, "up", x, y, id, {}, {}, 0}); }
  void key(const std::string& name, const std::string& phase) { apply({0, "key", 0, 0, 0, name, phase, 0}); }
  bool shot(const std::string& path, std::string& error);
  nlohmann::json dump() const { return engine_->dumpTree(); }

 private:
  std::filesystem::path freshSettings_;  // made for a run without --settings; removed after
  std::unique_ptr<FolderBoxFiles> boxFiles_;
  std::unique_ptr<AssetSource> assets_;
  FontconfigFonts fonts_;
  std::unique_ptr<HeadlessDisplay> display_;
  SilentAudio audio_;
  RecordingPlatform platform_;
  std::unique_ptr<Trace> trace_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<app::Game> game_;
};

// The whole command: returns the process exit code.
int run(const Options& opt);

// Finds an object in a dump by name (depth first); nullptr if none.
const nlohmann::json* findInDump(const nlohmann::json& tree, const std::string& name);

}  // namespace gp::replay
