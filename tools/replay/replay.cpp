#include "replay/replay.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "text/language.h"

namespace gp::replay {

namespace fs = std::filesystem;

std::string usage() {
  return "usage: gravelpup-replay [--frames N] [--size WxH] [--locale ID] [--platform NAME] [--version V]\n"
         "                        [--store-flag NAME]... [--settings DIR] [--seed N] [--scene NAME]\n"
         "                        [--script FILE] [--trace FILE] [--dump FRAME:FILE]... [--shot FRAME:FILE.png]...\n"
         "                        [--assets DIR] [--kiosk]\n";
}

namespace {

bool toInt(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  return end && *end == 0;
}

bool toDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == 0;
}

bool frameFile(const std::string& arg, std::pair<int, std::string>& out) {
  const auto colon = arg.find(':');
  long long f = 0;
  if (colon == std::string::npos || !toInt(arg.substr(0, colon), f) || f < 0 || colon + 1 >= arg.size())
    return false;
  out = {int(f), arg.substr(colon + 1)};
  return true;
}

}  // namespace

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
    if (i + 1 >= argc) {
      error = "missing value for " + a;
      return false;
    }
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--frames") {
      if (!toInt(v, n) || n < 0) return error = "--frames needs a whole number >= 0", false;
      opt.frames = int(n);
    } else if (a == "--size") {
      const auto x = v.find('x');
      long long w = 0, h = 0;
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
      if (!toInt(v, n) || n < 0) return error = "--seed needs a whole number >= 0", false;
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

bool parseScript(std::istream& in, std::vector<ScriptEvent>& out, std::string& error) {
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ss(line);
    std::vector<std::string> w;
    for (std::string t; ss >> t;) w.push_back(t);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
      return false;
    };
    ScriptEvent e;
    long long f = 0;
    if (!toInt(w[0], f) || f < 0) return fail("frame must be a whole number");
    if (w.size() < 2) return fail("missing verb");
    e.frame = int(f);
    e.verb = w[1];
    if (e.verb == "down" || e.verb == "move" || e.verb == "up" || e.verb == "cancel") {
      if (w.size() < 4 || w.size() > 5 || !toDouble(w[2], e.x) || !toDouble(w[3], e.y))
        return fail("expected FRAME " + e.verb + " X Y [ID]");
      long long id = 0;
      if (w.size() == 5 && !toInt(w[4], id)) return fail("touch id must be a whole number");
      e.id = int(id);
    } else if (e.verb == "key") {
      if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return fail("expected FRAME key NAME down|up");
      e.key = w[2];
      e.phase = w[3];
    } else if (e.verb == "alert") {
      long long b = 0;
      if (w.size() != 3) return fail("expected FRAME alert BUTTON_INDEX|dismiss");
      if (w[2] == "dismiss") e.button = 0;
      else if (toInt(w[2], b) && b >= 1 && b <= 3) e.button = int(b);
      else return fail("alert button index is 1, 2 or 3");
    } else {
      return fail("unknown verb '" + e.verb + "'");
    }
    out.push_back(e);
  }
  return true;
}

Trace::Trace(const std::string& file) {
  if (!file.empty()) out_.open(file, std::ios::out | std::ios::trunc);
}

void Trace::write(const nlohmann::json& event) {
  events_.push_back(event);
  if (out_.is_open()) out_ << event.dump() << '\n';
}

std::vector<nlohmann::json> Trace::named(const std::string& event) const {
  std::vector<nlohmann::json> r;
  for (const auto& e : events_)
    if (e.value("event", "") == event) r.push_back(e);
  return r;
}

namespace {

std::string defaultAssetDir() {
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

}  // namespace

Session::Session(const Options& opt) {
  display_ = std::make_unique<HeadlessDisplay>(opt.width, opt.height);
  if (!display_->ok()) throw std::runtime_error("headless display: " + display_->error());
  trace_ = std::make_unique<Trace>(opt.traceFile);
  EngineServices s;
  s.renderer = &display_->renderer();
  s.audio = &audio_;
  s.platform = &platform_;
  s.system.platformName = opt.platform;
  s.system.platformVersion = opt.version;
  s.system.localeIdentifier = opt.locale;
  s.system.languageCode = text::languageCodeOf(opt.locale);
  s.system.model = "replay";
  s.system.screenPixelHeight = opt.height;
  s.assetDir = opt.assetDir.empty() ? defaultAssetDir() : opt.assetDir;
  s.outputW = opt.width;
  s.outputH = opt.height;
  s.seed = opt.seed;
  s.epochSeconds = 1'000'000.0 + opt.seed;
  engine_ = std::make_unique<Engine>(std::move(s));
  engine_->setTrace(trace_.get());

  app::StartOptions start;
  start.firstScene = opt.scene;
  start.settingsDir = opt.settingsDir;
  if (start.settingsDir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "gravelpup-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a settings folder from " + pattern);
    freshSettings_ = pattern;
    start.settingsDir = pattern;
  }
  start.kiosk = opt.kiosk;
  for (const auto& f : opt.storeFlags) {
    if (f == "googleplus") start.googleplus = true;
    else start.storeFlag = f;
  }
  game_ = app::startGame(*engine_, start);
}

Session::~Session() {
  game_.reset();
  engine_.reset();
  if (!freshSettings_.empty()) {
    std::error_code ec;
    fs::remove_all(freshSettings_, ec);
  }
}

void Session::apply(const ScriptEvent& e) {
  if (e.verb == "key") {
    engine_->queueKey({e.key, e.phase});
  } else if (e.verb == "alert") {
    Engine* eng = engine_.get();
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

void Session::step() { engine_->step(); }

bool Session::shot(const std::string& path, std::string& error) {
  engine_->render();
  return display_->savePng(path, error);
}

int run(const Options& opt) {
  std::vector<ScriptEvent> script;
  if (!opt.scriptFile.empty()) {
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
  try {
    Session s(opt);
    size_t next = 0;
    std::stable_sort(script.begin(), script.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    auto outputsAt = [&](int frame) {
      for (const auto& [f, file] : opt.dumps)
        if (f == frame) {
          std::ofstream out(file);
          out << s.dump().dump(1) << '\n';
          if (!out) std::fprintf(stderr, "gravelpup-replay: cannot write %s\n", file.c_str());
        }
      for (const auto& [f, file] : opt.shots)
        if (f == frame) {
          std::string err;
          if (!s.shot(file, err)) std::fprintf(stderr, "gravelpup-replay: %s\n", err.c_str());
        }
    };
    while (next < script.size() && script[next].frame == 0) s.apply(script[next++]);
    outputsAt(0);
    for (int f = 1; f <= opt.frames; ++f) {
      while (next < script.size() && script[next].frame <= f) s.apply(script[next++]);
      s.step();
      outputsAt(f);
      if (s.engine().exitRequested()) break;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gravelpup-replay: internal error: %s\n", e.what());
    return 1;
  }
  return 0;
}

const nlohmann::json* findInDump(const nlohmann::json& tree, const std::string& name) {
  if (tree.value("name", "") == name) return &tree;
  if (auto it = tree.find("children"); it != tree.end())
    for (const auto& c : *it)
      if (const auto* f = findInDump(c, name)) return f;
  return nullptr;
}

}  // namespace gp::replay
