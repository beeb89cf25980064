/*
 * Turns a command line and a script into one headless run of the game and its output files.
 * Options from parseArgs go to run, which reads the script and tries the trace and frame-time
 * files before it builds a Session. The Session wires display, trace, assets, settings and fonts
 * around an engine and starts the game on it last. From then on run queues the events due, steps
 * the clock once and writes the dumps and shots of that frame. Events are only queued by
 * Session::apply, so they take effect with the step that follows.
 */
#include "replay/replay.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/box_store.h"
#include "engine/trace_json.h"
#include "text/language.h"

namespace gp::replay {

namespace fs = std::filesystem;

// The list is kept by hand: an option added to parseArgs has to be added here too.
std::string usage() {
  return "usage: gravelpup-replay [--frames N] [--size WxH] [--locale ID] [--platform NAME] [--version V]\n"
         "                        [--store-flag NAME]... [--settings DIR] [--seed N] [--scene NAME]\n"
         "                        [--script FILE] [--trace FILE] [--dump FRAME:FILE]... [--shot FRAME:FILE.png]...\n"
         "                        [--assets DIR] [--kiosk] [--switch] [--switch-pace SECONDS] [--threads N]\n"
         "                        [--frame-times FILE] [--paced] [--asset-log FILE] [--scene-pictures FILE]\n";
}

namespace {

// Accepts the string only if strtoll stops at its end, so "12" passes and "12x" fails. errno is
// cleared first because strtoll sets it on overflow but never resets it. v may be overwritten even
// when the result is false.
bool toInt(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 10);
  return end && *end == 0 && errno != ERANGE;
}

// strtod also takes "nan", "inf" and numbers too large for a double, so a caller that needs a
// finite value must test for that itself, as toCoordinate does.
bool toDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == 0;
}

// A whole number in lo..hi.
bool toBounded(const std::string& s, long long lo, long long hi, long long& v) {
  return toInt(s, v) && v >= lo && v <= hi;
}

// A finite coordinate, well beyond any screen but far from overflow.
bool toCoordinate(const std::string& s, double& v) {
  return toDouble(s, v) && std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

// Splits at the first colon, so "30:out:a.png" gives frame 30 and the file "out:a.png". An empty
// file name or a frame out of range is refused, and out is then left as it was.
bool frameFile(const std::string& arg, std::pair<int, std::string>& out) {
  const auto colon = arg.find(':');
  long long f = 0;
  if (colon == std::string::npos || !toBounded(arg.substr(0, colon), 0, kMaxFrames, f) || colon + 1 >= arg.size())
    return false;
  out = {int(f), arg.substr(colon + 1)};
  return true;
}

}  // namespace

// Fills opt as it goes, so after a false return it may hold the options read before the bad one. A
// repeated option overwrites the earlier value, while --store-flag, --dump and --shot add to their
// lists.
bool parseArgs(int argc, char** argv, Options& opt, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      error = "help";
      return false;
    }
    if (a == "--kiosk") {
      opt.kiosk = true;
      continue;
    }
    if (a == "--switch") {
      opt.switchPlay = true;
      continue;
    }
    if (a == "--paced") {
      opt.paced = true;
      continue;
    }
    // Options without a value have been dealt with above. From here the next argument is taken as
    // the value whatever it looks like: "--scene --kiosk" asks for a scene named "--kiosk". An
    // unknown option in last place is therefore reported as missing its value.
    if (i + 1 >= argc) {
      error = "missing value for " + a;
      return false;
    }
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--frames") {
      // The comma sets the message and then yields false as the return value; the checks below use
      // the same form.
      if (!toBounded(v, 0, kMaxFrames, n))
        return error = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames), false;
      opt.frames = int(n);
    } else if (a == "--switch-pace") {
      if (!toBounded(v, 1, 3, n)) return error = "--switch-pace needs 1, 2 or 3 (seconds)", false;
      opt.switchPace = int(n);
    } else if (a == "--threads") {
      if (!toBounded(v, 1, 8, n)) return error = "--threads needs a whole number from 1 to 8", false;
      opt.rasterThreads = int(n);
    } else if (a == "--frame-times") {
      if (v.empty()) return error = "--frame-times needs a file", false;
      opt.frameTimesFile = v;
    } else if (a == "--asset-log") {
      if (v.empty()) return error = "--asset-log needs a file", false;
      opt.assetLogFile = v;
    } else if (a == "--scene-pictures") {
      if (v.empty()) return error = "--scene-pictures needs a file", false;
      opt.scenePicturesFile = v;
    } else if (a == "--size") {
      const auto x = v.find('x');
      long long w = 0, h = 0;
      // "1280x720" splits at the first x into 1280 and 720. A side left empty, as in "1280x",
      // fails in toInt. The limits keep both sides within 16 to 8192, so the casts to int lose
      // nothing.
      if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192)
        return error = "--size needs WxH, e.g. 1280x720", false;
      opt.width = int(w);
      opt.height = int(h);
    } else if (a == "--locale") {
      opt.locale = v;
    } else if (a == "--platform") {
      opt.platform = v;
    } else if (a == "--version") {
      opt.version = v;
    } else if (a == "--store-flag") {
      opt.storeFlags.push_back(v);
    } else if (a == "--settings") {
      opt.settingsDir = v;
    } else if (a == "--seed") {
      // The upper limit is the largest 32-bit value, so the cast below cannot wrap one seed into
      // another.
      if (!toBounded(v, 0, 0xffffffffLL, n)) return error = "--seed needs a whole number from 0 to 4294967295", false;
      opt.seed = uint32_t(n);
    } else if (a == "--scene") {
      opt.scene = v;
    } else if (a == "--script") {
      opt.scriptFile = v;
    } else if (a == "--trace") {
      opt.traceFile = v;
    } else if (a == "--dump" || a == "--shot") {
      std::pair<int, std::string> ff;
      if (!frameFile(v, ff)) return error = a + " needs FRAME:FILE", false;
      (a == "--dump" ? opt.dumps : opt.shots).push_back(ff);
    } else if (a == "--assets") {
      opt.assetDir = v;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

// Appends to out line by line, so the events before a bad line stay there when this returns false.
// "30 down 100 200" becomes a touch at frame 30 with id 0. Frames may come in any order, since run
// sorts them.
bool parseScript(std::istream& in, std::vector<ScriptEvent>& out, std::string& error) {
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.size() > kMaxScriptLine) {
      error = "line " + std::to_string(lineNo) + ": longer than " + std::to_string(kMaxScriptLine) + " bytes";
      return false;
    }
    std::istringstream ss(line);
    std::vector<std::string> w;
    for (std::string t; ss >> t;) w.push_back(t);
    // The empty test must come first, as a blank line has no w[0] to look at.
    if (w.empty() || w[0][0] == '#') continue;
    // One line: where, which field, what is wrong, and the line cut short.
    auto fail = [&](const std::string& field, const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + field + ": " + why + ": " + shortForMessage(line, 80);
      return false;
    };
    ScriptEvent e;
    long long f = 0;
    if (!toBounded(w[0], 0, kMaxFrames, f))
      return fail("frame", "must be a whole number from 0 to " + std::to_string(kMaxFrames));
    if (w.size() < 2) return fail("verb", "missing");
    e.frame = int(f);
    e.verb = w[1];
    if (e.verb == "down" || e.verb == "move" || e.verb == "up" || e.verb == "cancel") {
      if (w.size() < 4 || w.size() > 5) return fail("arguments", "expected FRAME " + e.verb + " X Y [ID]");
      const std::string range = "must be a finite number from -" + std::to_string(int(kMaxCoordinate)) +
                                " to " + std::to_string(int(kMaxCoordinate));
      if (!toCoordinate(w[2], e.x)) return fail("x", range);
      if (!toCoordinate(w[3], e.y)) return fail("y", range);
      long long id = 0;
      if (w.size() == 5 && !toBounded(w[4], 0, kMaxTouchId, id))
        return fail("id", "must be a whole number from 0 to " + std::to_string(kMaxTouchId));
      e.id = int(id);
    } else if (e.verb == "key") {
      if (w.size() != 4) return fail("arguments", "expected FRAME key NAME down|up");
      if (w[3] != "down" && w[3] != "up") return fail("phase", "must be down or up");
      e.key = w[2];
      e.phase = w[3];
    } else if (e.verb == "alert") {
      long long b = 0;
      if (w.size() != 3) return fail("arguments", "expected FRAME alert BUTTON_INDEX|dismiss");
      // 0 is kept for dismissing, which is why a numbered button starts at 1 and "0" is refused.
      if (w[2] == "dismiss") e.button = 0;
      else if (toBounded(w[2], 1, 3, b)) e.button = int(b);
      else return fail("button", "alert button index is 1, 2 or 3");
    } else {
      return fail("verb", "unknown verb '" + shortForMessage(e.verb, 20) + "'");
    }
    out.push_back(e);
  }
  return true;
}

// A file that cannot be opened raises no error here: events are then kept in memory only. run
// therefore tries the path before it makes a Session.
Trace::Trace(const std::string& file) {
  if (!file.empty()) out_.open(file, std::ios::out | std::ios::trunc);
}

// Memory keeps the event as given, while the file gets the escaped form. dump() without an indent
// puts each event on a single line, which JSON Lines needs.
void Trace::write(const nlohmann::json& event) {
  events_.push_back(event);
  if (out_.is_open()) out_ << escapedJson(event).dump() << '\n';
}

// Returns copies in the order written. An event without an "event" field counts as having an empty
// name.
std::vector<nlohmann::json> Trace::named(const std::string& event) const {
  std::vector<nlohmann::json> r;
  for (const auto& e : events_)
    if (e.value("event", "") == event) r.push_back(e);
  return r;
}

namespace {

std::string defaultAssetDir() {
  // A variable that is set but empty counts as unset. It is read at run time and so wins over the
  // folder compiled in.
  if (const char* env = std::getenv("GP_ASSET_DIR"); env && *env) return env;
#ifdef GP_ASSET_DIR
  return GP_ASSET_DIR;
#else
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return (exe.parent_path() / "assets").string();
  return "assets";
#endif
}

// The asset folder, writing down what each scene opens.
class LoggedAssets : public AssetFolder {
 public:
  LoggedAssets(std::string root, const std::string& file, std::function<std::string()> scene)
      : AssetFolder(std::move(root)), out_(file), scene_(std::move(scene)) {
    if (!out_) throw std::runtime_error("cannot write the asset log " + file);
  }
  // Both ways to an asset note the name before the lookup, so a name that turns out not to exist
  // is logged as well.
  Read read(const std::string& name, size_t limit) const override {
    note(name);
    return AssetFolder::read(name, limit);
  }
  std::string locate(const std::string& name) const override {
    note(name);
    return AssetFolder::locate(name);
  }

 private:
  // The scene and the name together form the key: a picture opened twice in one scene gives one
  // line, and one opened in two scenes gives two. Each line is flushed so that the log is complete
  // up to a crash. The stream and the set are mutable because read and locate are const.
  void note(const std::string& name) const {
    const std::string scene = scene_();
    if (seen_.insert(scene + '\t' + name).second) out_ << scene << '\t' << name << '\n' << std::flush;
  }
  mutable std::ofstream out_;
  std::function<std::string()> scene_;
  mutable std::set<std::string> seen_;
};

}  // namespace

// Builds the parts in the order they need each other. The engine is given bare pointers to the
// renderer, audio, platform, assets and box files, which this Session owns and must keep while the
// engine lives. Throws if the display, the asset log or the temporary folder cannot be made.
Session::Session(const Options& opt) {
  display_ = std::make_unique<HeadlessDisplay>(opt.width, opt.height, HeadlessRaster::Direct, opt.rasterThreads);
  if (!display_->ok()) throw std::runtime_error("headless display: " + display_->error());
  trace_ = std::make_unique<Trace>(opt.traceFile);
  EngineServices s;
  s.renderer = &display_->renderer();
  s.audio = &audio_;
  s.platform = &platform_;
  s.system.platformName = opt.platform;
  // The browser edition's page can neither close itself nor hold the screen.
  s.system.canClose = s.system.canStayInGame = opt.platform != "Web";
  s.system.platformVersion = opt.version;
  s.system.localeIdentifier = opt.locale;
  s.system.languageCode = text::languageCodeOf(opt.locale);
  s.system.model = "replay";
  s.system.screenPixelHeight = opt.height;
  s.assetDir = opt.assetDir.empty() ? defaultAssetDir() : opt.assetDir;
  if (!opt.assetLogFile.empty()) {
    // game_ is looked up at each call, not now. It stays null until startGame returns, so assets
    // opened during the start are logged under an empty scene.
    assets_ = std::make_unique<LoggedAssets>(s.assetDir, opt.assetLogFile,
                                             [this] { return game_ ? game_->stagehand().arrivingScene() : ""; });
    s.assets = assets_.get();
  }
  s.outputW = opt.width;
  s.outputH = opt.height;
  s.seed = opt.seed;
  // The starting time comes from the seed alone, not from the real clock: seed 1 gives 1000001.
  s.epochSeconds = 1'000'000.0 + opt.seed;
  std::string settings = opt.settingsDir;
  if (settings.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "gravelpup-replay-XXXXXX").string();
    // mkdtemp replaces the six X in pattern itself, so afterwards pattern holds the real path.
    // freshSettings_ is set only once that has worked, because the destructor deletes whatever it
    // names.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a settings folder from " + pattern);
    freshSettings_ = pattern;
    settings = pattern;
  }
  boxFiles_ = std::make_unique<FolderBoxFiles>(settings);
  s.boxFiles = boxFiles_.get();
  // The services are moved away here, so anything the engine needs must be set in s before this
  // line.
  engine_ = std::make_unique<Engine>(std::move(s));
  engine_->setTrace(trace_.get());
  clock_ = std::make_unique<VirtualClock>(*engine_);
  fonts_.setReport([e = engine_.get()](const std::string& m) { e->reportError(m); });
  display_->setFontResolver(&fonts_);

  app::StartOptions start;
  start.firstScene = opt.scene;
  start.kiosk = opt.kiosk;
  // The tool's default target stays the Google Play build its replays were
  // made with; the game's own default (freeapp) is one --store-flag away.
  start.storeFlag = "googleapp";
  start.switchPlay = opt.switchPlay;
  start.switchPace = opt.switchPace;
  // "googleplus" is an extra switch and leaves the store target alone. Of the other flags the last
  // one wins: "googleplus" alone still runs as googleapp.
  for (const auto& f : opt.storeFlags) {
    if (f == "googleplus") start.googleplus = true;
    else start.storeFlag = f;
  }
  // Comes last so that the trace and the fonts are already in place while the game starts.
  game_ = app::startGame(*engine_, start);
}

// The game goes before the engine it was started on, and the folder only after both. A folder
// given with --settings is never removed, as freshSettings_ is then empty. The error code keeps a
// failed removal from throwing out of the destructor.
Session::~Session() {
  game_.reset();
  engine_.reset();
  if (!freshSettings_.empty()) {
    std::error_code ec;
    fs::remove_all(freshSettings_, ec);
  }
}

// Ignores e.frame: choosing the moment is the caller's task. A verb not named here is delivered as
// a cancelled touch, and parseScript lets only "cancel" get that far.
void Session::apply(const ScriptEvent& e) {
  if (e.verb == "key") {
    engine_->queueKey({e.key, e.phase});
  } else if (e.verb == "alert") {
    Engine* eng = engine_.get();
    // Copied because the queued function may run after e is gone.
    const int b = e.button;
    engine_->queueInput([eng, b] { eng->answerAlert(b); });
  } else {
    TouchEvent t;
    t.id = e.id;
    t.x = e.x;
    t.y = e.y;
    t.phase = e.verb == "down"   ? TouchPhase::Began
              : e.verb == "move" ? TouchPhase::Moved
              : e.verb == "up"   ? TouchPhase::Ended
                                 : TouchPhase::Cancelled;
    engine_->queueTouch(t);
  }
}

void Session::step() { clock_->step(); }

// Draws first, so the picture shows the state after the latest step even if that frame had not
// been drawn.
bool Session::shot(const std::string& path, std::string& error) {
  engine_->render();
  return display_->savePng(path, error);
}

namespace {

// The process's resident memory now (Linux's VmRSS), -1 where it is not known.
double residentMiB() {
  // The kernel gives the figure in kB: "VmRSS: 51200 kB" is read from after the colon up to the
  // unit, and divided by 1024 makes 50 MiB.
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  return -1;
}

}  // namespace

// Returns 2 when the script cannot be used or the trace or frame-time file cannot be opened, all
// before the game starts. Returns 1 when something throws, a Session that cannot be built
// included, or when a later output fails, and otherwise 0.
int run(const Options& opt) {
  std::vector<ScriptEvent> script;
  if (!opt.scriptFile.empty()) {
    std::error_code ec;
    // On Linux a folder can be opened as an input stream and then yields no lines, which would
    // pass for an empty script.
    if (fs::is_directory(opt.scriptFile, ec)) {
      std::fprintf(stderr, "gravelpup-replay: script %s is a directory\n", opt.scriptFile.c_str());
      return 2;
    }
    std::ifstream in(opt.scriptFile);
    if (!in) {
      std::fprintf(stderr, "gravelpup-replay: cannot read script %s\n", opt.scriptFile.c_str());
      return 2;
    }
    std::string err;
    if (!parseScript(in, script, err)) {
      std::fprintf(stderr, "gravelpup-replay: %s: %s\n", opt.scriptFile.c_str(), err.c_str());
      return 2;
    }
  }
  if (!opt.traceFile.empty()) {
    std::error_code ec;
    // Only a test, closed again at the end of this block; the Session's Trace opens the file anew.
    std::ofstream probe;
    if (!fs::is_directory(opt.traceFile, ec)) probe.open(opt.traceFile, std::ios::out | std::ios::trunc);
    if (!probe.is_open()) {
      std::fprintf(stderr, "gravelpup-replay: cannot write trace %s\n", opt.traceFile.c_str());
      return 2;
    }
  }
  std::FILE* times = nullptr;
  if (!opt.frameTimesFile.empty()) {
    std::error_code ec;
    if (!fs::is_directory(opt.frameTimesFile, ec)) times = std::fopen(opt.frameTimesFile.c_str(), "w");
    if (!times) {
      std::fprintf(stderr, "gravelpup-replay: cannot write frame times %s\n", opt.frameTimesFile.c_str());
      return 2;
    }
    std::fputs("frame\tscene\tstep_ms\tdraw_ms\tdrawn\trss_mib\n", times);
  }
  // Closes the file on whichever way out is taken below, an exception included.
  struct CloseTimes {
    std::FILE* f;
    ~CloseTimes() {
      if (f) std::fclose(f);
    }
  } closeTimes{times};
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  bool outputFailed = false;
  try {
    Session s(opt);
    size_t next = 0;
    // Events of the same frame must keep their order in the script, or an "up" could overtake its
    // "down"; a plain sort would not promise that.
    std::stable_sort(script.begin(), script.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    auto outputsAt = [&](int frame) {
      for (const auto& [f, file] : opt.dumps)
        if (f == frame) {
          std::ofstream out(file);
          out << escapedJson(s.dump()).dump(1) << '\n';
          // Closing before the test brings out errors that show only when the buffer is written,
          // such as a full disk. A failure is remembered and the run goes on.
          out.close();
          if (!out) {
            std::fprintf(stderr, "gravelpup-replay: cannot write %s\n", file.c_str());
            outputFailed = true;
          }
        }
      bool shot = false, shotNext = false;
      for (const auto& [f, file] : opt.shots) {
        // With shots at 10, 11 and 50, the frame is kept after 10 because 11 follows at once, and
        // released after 11.
        shotNext = shotNext || f == frame + 1;
        if (f == frame) {
          shot = true;
          std::string err;
          if (!s.shot(file, err)) {
            std::fprintf(stderr, "gravelpup-replay: %s\n", err.c_str());
            outputFailed = true;
          }
        }
      }
      // Between shots far apart the frame's pixels and the drawing caches would only hold memory.
      if (shot && !shotNext) s.display().releaseFrame();
    };
    while (next < script.size() && script[next].frame == 0) s.apply(script[next++]);
    // Shows the state before any step. The events of frame 0 are only queued by now and arrive
    // with the first step.
    outputsAt(0);
    // Events and outputs for frames after the last one are not reached: with 150 frames, a shot
    // asked for at 151 is not taken.
    for (int f = 1; f <= opt.frames; ++f) {
      while (next < script.size() && script[next].frame <= f) s.apply(script[next++]);
      const Clock::time_point t0 = Clock::now();
      s.step();
      if (times) {
        // As the window: every frame drawn, the renderer's own shortcuts and caches in play.
        const Clock::time_point t1 = Clock::now();
        s.engine().render();
        const Clock::time_point t2 = Clock::now();
        std::fprintf(times, "%d\t%s\t%.3f\t%.3f\t%d\t%.1f\n", f, s.stagehand().getCurrScene().c_str(), ms(t1 - t0),
                     ms(t2 - t1), s.display().renderer().frameChanged() ? 1 : 0, residentMiB());
      }
      outputsAt(f);
      // Tested after the outputs, so the frame in which the game asks to exit still gets its dumps
      // and shots.
      if (s.engine().exitRequested()) break;
      // The slot is 33333 microseconds, counted from the start of this frame. A frame that took
      // longer does not wait, and the next one gets a full slot again, so lost time is not caught
      // up.
      if (times && opt.paced) std::this_thread::sleep_until(t0 + std::chrono::microseconds(1'000'000 / 30));
    }
    if (!opt.scenePicturesFile.empty()) {
      std::ofstream out(opt.scenePicturesFile);
      out << nlohmann::json(s.stagehand().scenePictures()).dump(1) << '\n';
      out.close();
      if (!out) {
        std::fprintf(stderr, "gravelpup-replay: cannot write %s\n", opt.scenePicturesFile.c_str());
        outputFailed = true;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gravelpup-replay: internal error: %s\n", e.what());
    return 1;
  }
  return outputFailed ? 1 : 0;
}

// The object itself is tested before its children, which are searched in order, so the first of
// several with the same name wins. The pointer leads into tree and is valid only while tree lives
// unchanged, so keep the dump in a variable.
const nlohmann::json* findInDump(const nlohmann::json& tree, const std::string& name) {
  if (tree.value("name", "") == name) return &tree;
  if (auto it = tree.find("children"); it != tree.end())
    for (const auto& c : *it)
      if (const auto* f = findInDump(c, name)) return f;
  return nullptr;
}

}  // namespace gp::replay
