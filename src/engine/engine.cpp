/*
 * Drives the game in logic frames and draws the result. tick() asks the frame clock how many
 * frames are due, runs step() for each and then renders; step() takes input, timers, tweens,
 * sprites, frame listeners and physics in a fixed order. Requests that lead out of the game pass a
 * kiosk check before they reach the platform, and are traced either way.
 */
#include "engine/engine.h"

#include <cmath>
#include <cstdio>

#include "engine/engine_parts.h"

namespace gp {

Engine::Engine(EngineServices s)
    : renderer_(s.renderer),
      audio_(s.audio),
      platform_(s.platform),
      ownBoxFiles_(s.boxFiles ? nullptr : std::make_unique<MemoryBoxFiles>()),
      boxFiles_(s.boxFiles ? s.boxFiles : ownBoxFiles_.get()),
      system_(std::move(s.system)),
      ownAssets_(s.assets ? nullptr : std::make_unique<AssetFolder>(std::move(s.assetDir))),
      assets_(s.assets ? s.assets : ownAssets_.get()),
      box_(Letterbox::fit(s.outputW, s.outputH)),
      outW_(s.outputW),
      outH_(s.outputH),
      epoch_(s.epochSeconds),
      stage_(std::make_unique<Group>()),
      alertLayer_(std::make_unique<Group>()),
      timers_(std::make_unique<TimerQueue>()),
      tweens_(std::make_unique<TweenList>()),
      frameListeners_(std::make_unique<ListenerList<std::function<void()>>>(false)),
      keyListeners_(std::make_unique<ListenerList<std::function<bool(const KeyEvent&)>>>(true)),
      physics_([this](const std::string& message) { reportError(message); }),
      rng_(s.seed) {
  stage_->name = "stage";
}

Engine::~Engine() {
  // Hooks held by what goes down with the engine find it gone and do nothing.
  life_.reset();
  // Scenes may hold engine callbacks; tear the tree down before the lists.
  alert_.reset();
  // Left to the implicit destruction, which runs in reverse declaration order, both trees would go
  // after the timer, tween and listener lists.
  alertLayer_.reset();
  stage_.reset();
}

// --- clock -------------------------------------------------------------------

void Engine::step() {
  ++frame_;
  // Input first: events queued for this frame, in arrival order.
  std::vector<std::function<void()>> input;
  // Swapping first means input queued by a handler waits for the next frame and cannot disturb the
  // loop.
  input.swap(input_);
  for (auto& in : input) in();
  runTimers();
  runTweens();
  // Sprites advance after the tweens, before the frame listeners.
  std::erase_if(sprites_, [](const WeakRef<Sprite>& s) { return !s; });
  // Destroyed sprites were erased just above; a reference to one would give null here.
  for (auto& s : sprites_) s->update(now());
  runFrameListeners();
  // Physics last, so it resolves what the frame's listeners moved.
  physics_.step();
}

TickResult Engine::tick(double nowMs) {
  TickResult r;
  if (clock_.hidden()) return r;
  const int due = clock_.due(frame_ + 1, nowMs);
  // exit_ is tested before each step: with 3 due and closeApp() called in the second, the loop
  // ends with steps at 2.
  for (; r.steps < due && !exit_; ++r.steps) step();
  if (drawOnTick_) {
    render();
    r.drawn = true;
  }
  return r;
}

void Engine::setHidden(bool hidden) {
  if (hidden == clock_.hidden()) return;
  clock_.setHidden(hidden);
  if (audio_) audio_->setPaused(hidden);
}

void Engine::render() {
  if (!renderer_) return;
  DrawContext ctx{renderer_, true};
  renderer_->beginFrame({0, 0, 0, 1});
  const Affine m = box_.toScreen();
  stage_->draw(ctx, m, 1);
  // The bands cover whatever the stage drew beyond the art, while the alert, drawn later, stays on
  // top of them.
  if (masked_) {
    for (const ContentRect& r : bandsBeyond(box_, outW_, outH_, maskArt_)) {
      // Two corners are enough because toScreen() only scales and shifts. At scale 2.25 and
      // offsetX 100, content x 480 lands on pixel 1180.
      const Vec2 tl = m.apply({r.x, r.y}), br = m.apply({r.x + r.w, r.y + r.h});
      renderer_->fillQuad({tl, Vec2{br.x, tl.y}, br, Vec2{tl.x, br.y}}, maskColor_, BlendMode::Normal);
    }
  }
  alertLayer_->draw(ctx, m, 1);
  renderer_->endFrame();
}

void Engine::setOutputSize(int w, int h) {
  outW_ = w;
  outH_ = h;
  box_ = Letterbox::fit(w, h);
  // The panel is rebuilt only after box_ has its new fit.
  if (alert_) buildAlertPanel();
}

// --- system ----------------------------------------------------------------------

// In kiosk mode nothing leads out of the game: no address opens and no
// store prompt shows, whatever asks for it.
void Engine::openUrl(const std::string& url) {
  if (kiosk_) {
    trace({{"event", "refused"}, {"url", url}});
    return;
  }
  trace({{"event", "url"}, {"url", url}});
  if (platform_) platform_->openUrl(url);
}

void Engine::showReviewPrompt() {
  if (kiosk_) {
    trace({{"event", "refused"}, {"review", "store"}});
    return;
  }
  trace({{"event", "review"}});
  if (platform_) platform_->showReviewPrompt();
}

void Engine::showNookRatePrompt(const std::string& productNumber) {
  if (kiosk_) {
    trace({{"event", "refused"}, {"review", "nook"}});
    return;
  }
  trace({{"event", "review"}, {"store", "nook"}, {"product", productNumber}});
  if (platform_) platform_->showNookRatePrompt(productNumber);
}

void Engine::setKioskMode(bool on) {
  if (on == kiosk_) return;
  // Set before the platform is told, so a backend reading kioskMode() back during that call sees
  // the new value.
  kiosk_ = on;
  trace({{"event", "kiosk"}, {"on", on}});
  if (platform_) platform_->setKioskMode(on);
}

void Engine::closeApp() {
  if (!exit_) trace({{"event", "exit"}});
  exit_ = true;
}

// --- diagnostics -------------------------------------------------------------------

void Engine::trace(nlohmann::json event) {
  if (!trace_) return;
  nlohmann::json out = {{"frame", frame_}, {"ms", std::round(now() * 1000) / 1000}};
  // Copied after the stamp, so an event with its own "frame" or "ms" key replaces the engine's.
  for (auto& [k, v] : event.items()) out[k] = v;
  trace_->write(out);
}

void Engine::reportError(const std::string& message) {
  // The set limits stderr to one line per distinct message; the trace below still gets each
  // occurrence.
  if (reported_.insert(message).second) std::fprintf(stderr, "gravelpup: %s\n", message.c_str());
  trace({{"event", "error"}, {"message", message}});
}

nlohmann::json Engine::dumpTree() const {
  nlohmann::json j;
  stage_->dump(j);
  if (alert_) {
    nlohmann::json a;
    alertLayer_->dump(a);
    a["name"] = "alert";
    j["alert"] = a;
  }
  return j;
}

}  // namespace gp
