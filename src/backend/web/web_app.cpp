// The game in a web page: the composition root of the browser edition. The
// page (shell/gravelpup.js) loads the assets and fonts, calls main with the
// page's options, then drives the game through the gp_web_* functions: one
// call per animation frame, input as it arrives, or in test mode steps of a
// virtual clock under the test's control.
#include <emscripten/emscripten.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/game.h"
#include "backend/touch/touch_tracker.h"
#include "backend/web/web_audio.h"
#include "backend/web/web_box_files.h"
#include "backend/web/web_js.h"
#include "backend/web/web_renderer.h"
#include "backend/web/web_trace.h"
#include "engine/asset_source.h"
#include "engine/engine.h"
#include "engine/trace_json.h"
#include "text/language.h"

namespace gp {
namespace {

constexpr double kStepMs = 1000.0 / kFps;
constexpr int kMaxStepsPerFrame = 2;  // more backlog than this is dropped

class WebPlatform : public PlatformServices {
 public:
  void openUrl(const std::string& url) override { gp_js_open_url(url.c_str()); }
};

// The page's file tree, filled as the packages arrive.
class WebAssets : public AssetFolder {
 public:
  using AssetFolder::AssetFolder;
  bool sceneReady(const std::string& name) const override { return gp_js_scene_ready(name.c_str()) != 0; }
};

struct Options {
  std::string scene = "title";
  std::string locale = "en_US";
  std::string assets = "/assets";
  uint32_t seed = 0;
  bool seeded = false;
  bool test = false;  // virtual clock: frames only when the test steps them
  int width = 1280, height = 720;
};

// The page's stored boxes, seeded before main runs.
WebBoxFiles& boxFiles() {
  static WebBoxFiles files;
  return files;
}

class WebApp {
 public:
  explicit WebApp(const Options& o);
  ~WebApp();
  void frame(double now);
  void step(int n);
  void touch(int kind, int pointer, int phase, double x, double y);
  void key(const char* name, int down);
  void resize(int w, int h);
  void visible(bool on);
  // Draws the frame and puts it on the canvas when it changed.
  void draw();
  Engine& engine() { return *engine_; }

 private:
  void cancelTouches();

  Options opts_;
  WebRenderer renderer_;
  WebAudio audio_;
  WebPlatform platform_;
  WebTrace trace_;
  WebAssets assets_;
  MemoryBoxFiles testBoxes_;  // a test run starts with a fresh box, as a replay does
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<app::Game> game_;
  TouchTracker touches_;          // live touches by engine id (0: the mouse)
  std::map<int, int> pointers_;   // the page's pointer id -> engine id
  int nextFinger_ = 1;
  double last_ = -1, backlog_ = kStepMs;  // the first call runs one logic frame before drawing
  bool visible_ = true;
  int rendered_ = 0;
};

WebApp::WebApp(const Options& o)
    : opts_(o), renderer_(o.width, o.height), assets_(o.assets),
      touches_([this](const TouchEvent& e) { engine_->queueTouch(e); }) {
  EngineServices s;
  s.renderer = &renderer_;
  s.audio = &audio_;
  s.platform = &platform_;
  s.system.platformName = "Web";
  s.system.localeIdentifier = o.locale;
  s.system.languageCode = text::languageCodeOf(o.locale);
  s.system.model = "browser";
  s.system.screenPixelHeight = o.height;
  s.system.appVersion = GP_APP_VERSION;
  s.system.canClose = false;
  s.system.canStayInGame = false;
  s.assetDir = o.assets;
  s.assets = &assets_;
  s.outputW = renderer_.outputWidth();
  s.outputH = renderer_.outputHeight();
  s.boxFiles = o.test ? static_cast<BoxFiles*>(&testBoxes_) : &boxFiles();
  const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  s.seed = o.seeded ? o.seed : static_cast<uint32_t>(wall);
  // A seeded run starts the wall clock where the replay tool does.
  s.epochSeconds = o.seeded ? 1'000'000.0 + o.seed : wall;
  engine_ = std::make_unique<Engine>(std::move(s));
  engine_->setTrace(&trace_);
  app::StartOptions start;
  start.firstScene = o.scene;
  // The page shows its first frame before the rest of start-up, as the
  // desktop window does; test runs keep the replay tool's order.
  start.deferToFirstFrame = !o.test;
  game_ = app::startGame(*engine_, start);
}

WebApp::~WebApp() {
  game_.reset();
  engine_.reset();
}

void WebApp::draw() {
  engine_->render();
  if (renderer_.frameChanged()) renderer_.present();
}

void WebApp::frame(double now) {
  if (opts_.test || !visible_) return;
  if (last_ < 0) last_ = now;
  backlog_ += std::max(0.0, now - last_);
  last_ = now;
  for (int n = 0; n < kMaxStepsPerFrame && backlog_ >= kStepMs && !engine_->exitRequested(); ++n) {
    engine_->step();
    backlog_ -= kStepMs;
  }
  if (backlog_ >= kStepMs) backlog_ = std::fmod(backlog_, kStepMs);  // a stall: drop it
  draw();
  if (++rendered_ == 1 && game_) {
    game_->firstFrameShown();
    last_ = -1;  // the time that took is not logic time to catch up on
  }
}

void WebApp::step(int n) {
  for (int i = 0; i < n && !engine_->exitRequested(); ++i) engine_->step();
}

void WebApp::touch(int kind, int pointer, int phase, double px, double py) {
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  const auto p = static_cast<TouchPhase>(phase);
  int id = 0;
  if (kind != 0) {  // fingers and pens count from 1; the mouse is 0
    if (p == TouchPhase::Began) {
      id = nextFinger_++;
      pointers_[pointer] = id;
    } else {
      auto it = pointers_.find(pointer);
      if (it == pointers_.end()) return;
      id = it->second;
      if (p == TouchPhase::Ended || p == TouchPhase::Cancelled) pointers_.erase(it);
    }
  }
  Vec2 c = engine_->letterbox().toContent(px, py);
  if (opts_.test) {
    // The browser carries touches as 32-bit floats: a test's touches are taken
    // at the replay scripts' 1/1000 of a unit, so they land where the script says.
    c = {std::round(c.x * 1000) / 1000, std::round(c.y * 1000) / 1000};
  }
  touches_.send(id, p, c);
}

void WebApp::cancelTouches() {
  pointers_.clear();
  touches_.cancelAll();
}

void WebApp::key(const char* name, int down) { engine_->queueKey({name, down ? "down" : "up"}); }

void WebApp::resize(int w, int h) {
  if (w == renderer_.outputWidth() && h == renderer_.outputHeight()) return;
  renderer_.resize(w, h);
  engine_->setOutputSize(w, h);
  if (!opts_.test) draw();
}

void WebApp::visible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  if (!on) cancelTouches();
  audio_.setPaused(!on);
  last_ = -1;  // resumes without a jump
  if (on) renderer_.dropFrameCaches();
}

std::unique_ptr<WebApp> gApp;
std::string gDump;

}  // namespace
}  // namespace gp

using gp::gApp;

extern "C" {

EMSCRIPTEN_KEEPALIVE void gp_web_frame(double now) {
  if (gApp) gApp->frame(now);
}
EMSCRIPTEN_KEEPALIVE void gp_web_step(int n) {
  if (gApp) gApp->step(n);
}
EMSCRIPTEN_KEEPALIVE void gp_web_render() {
  if (gApp) gApp->draw();
}
EMSCRIPTEN_KEEPALIVE void gp_web_touch(int kind, int pointer, int phase, double x, double y) {
  if (gApp) gApp->touch(kind, pointer, phase, x, y);
}
EMSCRIPTEN_KEEPALIVE void gp_web_key(const char* name, int down) {
  if (gApp) gApp->key(name, down);
}
EMSCRIPTEN_KEEPALIVE void gp_web_resize(int w, int h) {
  if (gApp) gApp->resize(w, h);
}
EMSCRIPTEN_KEEPALIVE void gp_web_visible(int on) {
  if (gApp) gApp->visible(on != 0);
}
EMSCRIPTEN_KEEPALIVE int gp_web_frame_number() { return gApp ? int(gApp->engine().frame()) : -1; }
// The display tree as the replay tool dumps it; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gp_web_dump() {
  gp::gDump = gApp ? gp::escapedJson(gApp->engine().dumpTree()).dump(1) + "\n" : "";
  return gp::gDump.c_str();
}
// CRC-32 of the dump (what a test compares with the replay tool's file).
EMSCRIPTEN_KEEPALIVE unsigned gp_web_dump_crc() {
  gp_web_dump();
  return unsigned(crc32(0, reinterpret_cast<const Bytef*>(gp::gDump.data()), uInt(gp::gDump.size())));
}
// A box file the page read from IndexedDB; before main.
EMSCRIPTEN_KEEPALIVE void gp_web_box_seed(const char* name, const char* bytes, int size) {
  gp::boxFiles().seed(name, std::string(bytes, size_t(size)));
}
EMSCRIPTEN_KEEPALIVE int gp_web_exit_requested() { return gApp && gApp->engine().exitRequested() ? 1 : 0; }

}  // extern "C"

// Options from the page: --scene NAME --lang LOCALE --seed N --test --size WxH.
int main(int argc, char** argv) {
  gp::Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--test") {
      o.test = true;
    } else if (a == "--scene" && v) {
      o.scene = argv[++i];
    } else if (a == "--lang" && v) {
      o.locale = argv[++i];
    } else if (a == "--seed" && v) {
      o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      o.seeded = true;
    } else if (a == "--size" && v) {
      std::sscanf(argv[++i], "%dx%d", &o.width, &o.height);
    }
  }
  gApp = std::make_unique<gp::WebApp>(o);
  return 0;
}
