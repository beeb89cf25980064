// gravelpup-monkey: seeded random play over every puzzle of the catalogue.
//
// Each run starts one puzzle headless, plays biased random touches at it
// (drags from tray pieces towards their places, near misses, long holds,
// rapid taps, two to five fingers, second fingers on a dragged piece,
// releases over pieces a touch never pressed, cancels, touches during the
// crossfade, now and then the back key), lifts every finger, then completes
// the puzzle and checks the completion and every piece on its place.
// Title runs (title_run.h) play the title, the parents' corner and the
// prompts in every store target and kiosk mode; a third of them draw frames.
// A failing run's script is written out for gravelpup-replay.
//
//   gravelpup-monkey [--events N] [--title-events N] [--seed S] [--keep DIR] [--assets DIR] [--only SCENE:RUNSEED]
//
// --title-events is the title runs' budget (default: as --events; 0: none).
//
// --only plays the one run that a failure line names, for a closer look.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "monkey/title_run.h"
#include "puzzle/frame.h"
#include "puzzles/catalog.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;
using gp::replay::ScriptEvent;

// The visible content at 16:9, less a margin; the back button's touch area is
// kept clear of presses so the scene stays.
constexpr double kMinX = -40, kMaxX = 520, kMinY = 0, kMaxY = 320;
bool onBackButton(double x, double y) { return std::abs(x - 443) <= 75 && std::abs(y - 301) <= 30; }

struct Finger {
  int id = 0;
  double x = 0, y = 0;
  double tx = 0, ty = 0;  // where the moves head
  int moves = 0;          // moves left before the end
  int hold = 0;           // frames to wait first
  bool cancel = false;
};

struct Stats {
  long runs = 0, events = 0, completed = 0, backKey = 0, failures = 0;
  long titleRuns = 0, titleEvents = 0, titleRendered = 0, titleLeft = 0;
  std::map<std::string, long> runsReaching;  // title runs by the scenes they reached
};

class Run {
 public:
  Run(const std::string& scene, uint64_t seed, const std::string& assets, const fs::path& work)
      : scene_(scene), seed_(seed), rng_(seed), work_(work) {
    fs::remove_all(work_);
    opt_.scene = scene;
    opt_.seed = uint32_t(seed & 0xffffffffu);
    opt_.settingsDir = (work_ / "settings").string();
    opt_.assetDir = assets;
    s_ = std::make_unique<gp::replay::Session>(opt_);
  }
  ~Run() {
    s_.reset();
    std::error_code ec;
    fs::remove_all(work_, ec);
  }

  // Returns an empty string or what went wrong.
  std::string play(long budget, long& events) {
    const bool backKey = chance(0.04);
    backKey_ = backKey;
    const int start = 138 + int(pick(0, 30));  // into the crossfade (it ends at frame 165)
    steps(start);
    long made = 0;
    const long limit = backKey ? long(pick(5, double(budget))) : budget;
    while (made < limit) {
      if (fingers_.size() < 5 && chance(fingers_.empty() ? 0.6 : 0.25)) made += begin();
      made += advance();
      step();
      if (frame_ > 200000) return "runaway";
    }
    if (backKey) {
      queue({0, "key", 0, 0, 0, "back", "down", 0});
      step();
      queue({0, "key", 0, 0, 0, "back", "up", 0});
      made += 2;
      for (auto& [id, f] : fingers_) queue(touch("up", f.x, f.y, id)), ++made;
      fingers_.clear();
      steps(120);
      events += made;
      if (!s_->scenes().isLoaded("title")) return "the back key did not lead to the title";
      return errors();
    }
    for (auto& [id, f] : fingers_) queue(touch(chance(0.2) ? "cancel" : "up", f.x, f.y, id)), ++made;
    fingers_.clear();
    step();
    steps(45);
    events += made;
    if (!scene()) return "the scene went away";
    // Complete it: a few rounds, since a piece left lying on another may be
    // picked up first.
    for (int round = 0; round < 6 && !scene()->allPlaced(); ++round) {
      for (auto& p : scene()->pieces()) {
        if (p.placed) continue;
        // Pressed where a finger reaches it (not where the raised back button
        // lies over it), and carried by that grab onto its place.
        const auto at = pressPoint(p);
        if (!at) continue;
        const auto c = p.spec->snapCentre;
        const double gx = at->x - p.image->x, gy = at->y - p.image->y;
        queue(touch("down", at->x, at->y, 40)), step();
        queue(touch("move", c.x + gx, c.y + gy, 40)), step();
        queue(touch("up", c.x + gx, c.y + gy, 40)), step();
        events += 3;
      }
      steps(45);
    }
    gp::puzzle::PuzzleScene* sc = scene();
    if (!sc->allPlaced()) {
      for (auto& p : sc->pieces())
        if (!p.placed)
          return "piece " + std::to_string(p.index()) + " could not be placed (left at " + std::to_string(p.image->x) +
                 ", " + std::to_string(p.image->y) + ")";
    }
    if (!sc->showFlag()) return "no show after the last piece";
    // Pop a few bubbles, then every piece must sit on its place at full size.
    for (int i = 0; i < 20; ++i) {
      const double x = pick(100, 400), y = pick(0, 320);
      if (onBackButton(x, y)) continue;
      queue(touch("down", x, y, 3)), step();
      queue(touch("up", x, y, 3)), step();
      events += 2;
    }
    // Puzzle 9's numbers tumble under physics in its show.
    for (const auto& p : sc->pieces()) {
      if (scene_ == "puzzle9") break;
      if (p.image->x != p.spec->snapPos.x || p.image->y != p.spec->snapPos.y)
        return "piece " + std::to_string(p.index()) + " left its place";
      if (p.image->xScale != 1 || p.image->yScale != 1)
        return "piece " + std::to_string(p.index()) + " is not at full size";
    }
    int applause = 0;
    for (const auto& e : s_->trace().named("sound")) applause += e["file"] == "applause.wav";
    if (applause != 1) return "applause played " + std::to_string(applause) + " times";
    return errors();
  }

  bool leftByBackKey() const { return backKey_; }

  // The script so far, for gravelpup-replay; returns the command line.
  std::string keep(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path file = dir / ("monkey-" + scene_ + "-" + std::to_string(seed_) + ".txt");
    std::ofstream out(file);
    out << "# gravelpup-monkey " << scene_ << " seed " << seed_ << "\n";
    for (const auto& e : script_) {
      out << e.frame << ' ' << e.verb << ' ';
      if (e.verb == "key") out << e.key << ' ' << e.phase;
      else out << e.x << ' ' << e.y << ' ' << e.id;
      out << '\n';
    }
    return "gravelpup-replay --scene " + scene_ + " --seed " + std::to_string(opt_.seed) + " --frames " +
           std::to_string(frame_) + " --script " + file.string();
  }

 private:
  gp::puzzle::PuzzleScene* scene() {
    return dynamic_cast<gp::puzzle::PuzzleScene*>(s_->scenes().get(scene_));
  }
  // A point of the piece on the screen where a press reaches the piece
  // itself, the nearest to its centre; none when no point does.
  std::optional<gp::Vec2> pressPoint(const gp::puzzle::Piece& p) {
    gp::Engine& eng = s_->engine();
    const gp::Letterbox& lb = eng.letterbox();
    const double w = p.spec->w * std::abs(p.image->xScale), h = p.spec->h * std::abs(p.image->yScale);
    std::vector<std::pair<double, gp::Vec2>> points;
    for (double dy = -h / 2 + 1; dy <= h / 2 - 1; dy += 2) {
      for (double dx = -w / 2 + 1; dx <= w / 2 - 1; dx += 2) {
        const gp::Vec2 q{tidy(p.image->x + dx), tidy(p.image->y + dy)};
        if (q.x < lb.left() || q.x > gp::kContentW - lb.left() || q.y < lb.top() || q.y > gp::kContentH - lb.top())
          continue;
        points.push_back({dx * dx + dy * dy, q});
      }
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, q] : points)
      if (eng.touchTargetAt(q) == p.image) return q;
    return std::nullopt;
  }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  double pick(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // Coordinates as the script file writes them, so a kept script replays exactly.
  static double tidy(double v) { return std::round(v * 100) / 100; }
  ScriptEvent touch(const char* verb, double x, double y, int id) {
    return {0, verb, tidy(x), tidy(y), id, {}, {}, 0};
  }
  void queue(ScriptEvent e) {
    e.frame = int(frame_ + 1);
    script_.push_back(e);
    s_->apply(e);
  }
  void step() {
    s_->step();
    ++frame_;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  std::string errors() {
    const auto e = s_->trace().named("error");
    return e.empty() ? std::string() : "error reported: " + e.front().dump();
  }
  int freeId() {
    for (;;) {
      const int id = int(pick(0, 12));
      if (!fingers_.count(id)) return id;
    }
  }

  // A new finger; returns the events made.
  long begin() {
    gp::puzzle::PuzzleScene* sc = scene();
    Finger f;
    f.id = freeId();
    std::vector<gp::puzzle::Piece*> waiting;
    if (sc)
      for (auto& p : sc->pieces())
        if (!p.placed) waiting.push_back(&p);
    const double kind = pick(0, 1);
    if (!waiting.empty() && kind < 0.55) {
      // A drag from a piece towards its place: on it, near it, or anywhere.
      gp::puzzle::Piece* p = waiting[size_t(pick(0, double(waiting.size()))) % waiting.size()];
      f.x = p->image->x + pick(-8, 8);
      f.y = p->image->y + pick(-8, 8);
      const auto c = p->spec->snapCentre;
      const double aim = pick(0, 1);
      const double spread = aim < 0.45 ? 25 : aim < 0.8 ? 70 : 0;
      if (spread > 0) {
        f.tx = c.x + pick(-spread, spread);
        f.ty = c.y + pick(-spread, spread);
      } else {
        f.tx = pick(kMinX, kMaxX);
        f.ty = pick(kMinY, kMaxY);
      }
      f.moves = int(pick(1, 14));
      f.hold = chance(0.1) ? int(pick(20, 90)) : 0;  // a long hold first
      f.cancel = chance(0.12);
    } else if (kind < 0.7 && sc) {
      // A second finger on a piece another finger drags, or on any piece.
      auto& all = sc->pieces();
      gp::puzzle::Piece& p = all[size_t(pick(0, double(all.size()))) % all.size()];
      f.x = p.image->x;
      f.y = p.image->y;
      f.tx = pick(kMinX, kMaxX);
      f.ty = pick(kMinY, kMaxY);
      f.moves = int(pick(0, 6));
      f.cancel = chance(0.2);
    } else if (kind < 0.85 && sc) {
      // Down somewhere, lifted over a piece it never pressed.
      auto& all = sc->pieces();
      gp::puzzle::Piece& p = all[size_t(pick(0, double(all.size()))) % all.size()];
      f.x = pick(100, 400);
      f.y = pick(0, 250);
      f.tx = p.image->x;
      f.ty = p.image->y;
      f.moves = int(pick(0, 3));
    } else {
      // A rapid tap anywhere.
      f.x = pick(kMinX, kMaxX);
      f.y = pick(kMinY, kMaxY);
      f.tx = f.x;
      f.ty = f.y;
      f.moves = 0;
      f.cancel = chance(0.1);
    }
    if (onBackButton(f.x, f.y)) return 0;
    queue(touch("down", f.x, f.y, f.id));
    fingers_[f.id] = f;
    return 1;
  }

  // Moves or ends every finger; returns the events made.
  long advance() {
    long made = 0;
    std::vector<int> done;
    for (auto& [id, f] : fingers_) {
      if (f.hold > 0) {
        --f.hold;
        continue;
      }
      if (f.moves > 0) {
        f.x += (f.tx - f.x) / f.moves + pick(-3, 3);
        f.y += (f.ty - f.y) / f.moves + pick(-3, 3);
        --f.moves;
        if (f.moves == 0) f.x = f.tx, f.y = f.ty;
        queue(touch("move", f.x, f.y, id));
        ++made;
        continue;
      }
      queue(touch(f.cancel ? "cancel" : "up", f.x, f.y, id));
      ++made;
      done.push_back(id);
    }
    for (int id : done) fingers_.erase(id);
    return made;
  }

  std::string scene_;
  uint64_t seed_;
  std::mt19937_64 rng_;
  fs::path work_;
  gp::replay::Options opt_;
  std::unique_ptr<gp::replay::Session> s_;
  std::map<int, Finger> fingers_;
  std::vector<ScriptEvent> script_;
  int64_t frame_ = 0;
  bool backKey_ = false;
};

int usage() {
  std::fputs("usage: gravelpup-monkey [--events N] [--title-events N] [--seed S] [--keep DIR] [--assets DIR] "
             "[--only SCENE:RUNSEED]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long total = 2000, titleTotal = -1;
  uint64_t seed = 1;
  std::string keepDir = "monkey-failures", assets, only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    char* end = nullptr;
    if (a == "--events") total = std::strtol(v.c_str(), &end, 10);
    else if (a == "--title-events") titleTotal = std::strtol(v.c_str(), &end, 10);
    else if (a == "--seed") seed = std::strtoull(v.c_str(), &end, 10);
    else if (a == "--keep") keepDir = v;
    else if (a == "--assets") assets = v;
    else if (a == "--only") only = v;
    else return usage();
    if (end && *end) return usage();
  }
  if (total <= 0) return usage();
  if (titleTotal < 0) titleTotal = total;
  if (assets.empty()) {
    const char* env = std::getenv("GP_ASSET_DIR");
    assets = env && *env ? env : GP_ASSET_DIR;
  }
  const fs::path work = fs::temp_directory_path() / ("gp-monkey-" + std::to_string(::getpid()));

  Stats st;
  const auto t0 = std::chrono::steady_clock::now();
  auto runOne = [&](const std::string& scene, uint64_t runSeed) {
    const long budget = 100 + long(runSeed % 300);
    Run run(scene, runSeed, assets, work);
    long events = 0;
    const std::string fault = run.play(budget, events);
    ++st.runs;
    st.events += events;
    if (fault.empty()) {
      ++(run.leftByBackKey() ? st.backKey : st.completed);
    } else {
      ++st.failures;
      std::fprintf(stderr, "FAIL %s seed %llu: %s\n  replay: %s\n", scene.c_str(),
                   static_cast<unsigned long long>(runSeed), fault.c_str(), run.keep(keepDir).c_str());
    }
  };
  auto titleOne = [&](uint64_t runSeed) {
    monkey::TitleRun run(runSeed, assets, work);
    long events = 0;
    const std::string fault = run.play(200 + long(runSeed % 600), events);
    ++st.titleRuns;
    st.titleEvents += events;
    st.titleRendered += run.rendered();
    st.titleLeft += run.leftByExitPrompt();
    std::set<std::string> reached;
    for (const auto& [scene, frames] : run.reached()) reached.insert(scene.rfind("puzzle", 0) == 0 ? "a puzzle" : scene);
    for (const auto& scene : reached) ++st.runsReaching[scene];
    if (!fault.empty()) {
      ++st.failures;
      std::fprintf(stderr, "FAIL title seed %llu: %s\n  replay: %s\n", static_cast<unsigned long long>(runSeed),
                   fault.c_str(), run.keep(keepDir).c_str());
    }
  };
  if (!only.empty()) {
    const size_t colon = only.find(':');
    if (colon == std::string::npos) return usage();
    char* end = nullptr;
    const uint64_t runSeed = std::strtoull(only.c_str() + colon + 1, &end, 10);
    if (*end || colon + 1 == only.size()) return usage();
    if (only.substr(0, colon) == "title") titleOne(runSeed);
    else runOne(only.substr(0, colon), runSeed);
  }
  std::mt19937_64 master(seed);
  // Title runs get as many events as the puzzle runs.
  while (only.empty() && (st.events < total || st.titleEvents < titleTotal)) {
    for (const auto& entry : gp::puzzles::kCatalog) {
      if (st.events >= total) break;
      runOne(std::string(entry.scene()), master() % 1'000'000'000);
    }
    for (int i = 0; i < 4 && st.titleEvents < titleTotal; ++i) titleOne(master() % 1'000'000'000);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("monkey: %ld runs over %zu puzzles, %ld events: %ld completed, %ld left by the back key; "
              "%ld title runs, %ld events (%ld drawing frames, %ld left by the exit prompt), runs reaching",
              st.runs, gp::puzzles::kCatalog.size(), st.events, st.completed, st.backKey, st.titleRuns, st.titleEvents,
              st.titleRendered, st.titleLeft);
  for (const auto& [scene, n] : st.runsReaching) std::printf(" %s %ld,", scene.c_str(), n);
  std::printf(" %ld failed; %.1f s\n", st.failures, secs);
  return st.failures == 0 ? 0 : 1;
}
