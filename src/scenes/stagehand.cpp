#include "scenes/stagehand.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace gp::scenes {

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

Stagehand::Stagehand(Engine& engine) : engine_(engine), hooks_(engine) {
  auto view = engine_.newGroup();
  view->name = "stagehandView";
  view_ = engine_.stage().insert(std::move(view));
  for (int i = 0; i < kLayers; ++i) {
    auto g = engine_.newGroup();
    layers_[i] = view_->insert(std::move(g));
  }
  layers_[kCurrent]->name = "currentLayer";
  layers_[kPrevious]->name = "previousLayer";
  layers_[kPrevious]->x = -480;
  layers_[kNext]->name = "nextLayer";
  layers_[kNext]->x = nextLayerX();
  layers_[kBlocking]->name = "blockingLayer";
  layers_[kEffect]->name = "effectLayer";

  auto overlay = engine_.newRect(1440, 960, {1, 1, 1, 1});
  overlay->name = "blockingOverlay";
  overlay->setAnchor(0, 0);
  overlay->setPosition(-480, -320);
  overlay->alpha = 0.01;  // above 0, so it still takes touches
  overlay->visible = false;
  overlay->setTouchHandler([](const TouchEvent&) { return true; });
  overlay_ = layers_[kBlocking]->insert(std::move(overlay));
  backWatch_ = engine_.hookFrame([this] { watchBack(); });
}

// The scenes go first: they may still let go of what the manager runs.
Stagehand::~Stagehand() { scenes_.unloadAll(); }

// With a left edge of 0 the layer waits at 480; with -40 it waits at 560.
double Stagehand::nextLayerX() const { return 480 - 2 * engine_.letterbox().left(); }

// A known colour name wins, in upper or lower case; otherwise three numbers are taken as red,
// green and blue. Unknown names and missing values give black.
Color Stagehand::fadeColor(const nlohmann::json& c1, const nlohmann::json& c2, const nlohmann::json& c3) {
  if (c1.is_string()) {
    const std::string n = lower(c1.get<std::string>());
    if (n == "red") return {1, 0, 0, 1};
    if (n == "green") return {0, 1, 0, 1};
    if (n == "blue") return {0, 0, 1, 1};
    if (n == "yellow") return {1, 1, 0, 1};
    if (n == "pink") return {1, 0, 1, 1};
    if (n == "white") return {1, 1, 1, 1};
  }
  if (c1.is_number() && c2.is_number() && c3.is_number())
    return {c1.get<double>(), c2.get<double>(), c3.get<double>(), 1};
  return {0, 0, 0, 1};
}

void Stagehand::report(const std::string& message) {
  const std::string text = "Stagehand ERROR: " + message;
  if (showDebug) {
    engine_.showAlert("Stagehand Class - ERROR", text, {"OK"}, [this, text](int) {
      // The original raised an error nobody catches; we report it and stay locked.
      engine_.reportError("uncaught scene manager error: " + text);
    });
  } else {
    engine_.reportError("uncaught scene manager error: " + text);
  }
}

// Handles objects placed directly on the stage instead of in a scene's group. Each is tagged with
// the scene name of the sweep that first finds it, and keeps that tag. A match with the current
// tag moves it into the destination, so it is destroyed with that scene; objects tagged "main"
// stay on the stage.
void Stagehand::gatherStrays(const std::string& tag, Group* destination) {
  Group& stage = engine_.stage();
  // The children are listed first because adopt takes them off the stage, which would upset a loop
  // over the stage itself.
  std::vector<DisplayObject*> kids;
  for (size_t i = stage.size(); i-- > 0;) kids.push_back(stage.child(i));
  std::erase_if(strayTags_, [](const auto& t) { return !t.first; });
  for (DisplayObject* c : kids) {
    auto it = std::find_if(strayTags_.begin(), strayTags_.end(), [c](const auto& t) { return t.first.get() == c; });
    if (it == strayTags_.end()) {
      strayTags_.emplace_back(WeakRef<DisplayObject>(c), tag);
      it = strayTags_.end() - 1;
    }
    if (it->second == tag && tag != "main" && destination) destination->adopt(c);
  }
}

std::string Stagehand::strayTag(const DisplayObject* obj) const {
  for (const auto& [ref, tag] : strayTags_)
    if (ref.get() == obj) return tag;
  return "";
}

// Empties a layer by replacing it. Only name and position carry over, so an alpha or scale left by
// an effect is dropped. They must be copied before release destroys the old group.
Group* Stagehand::freshLayer(Layer which) {
  Group* old = layers_[which];
  const std::string name = old->name;
  const double x = old->x, y = old->y;
  view_->release(old);  // destroys the layer and everything in it
  auto g = engine_.newGroup();
  g->name = name;
  g->x = x;
  g->y = y;
  Group* raw = g.get();
  // Reinsert in the fixed order: the layer goes back to its own slot.
  view_->insertAt(size_t(which), std::move(g));
  layers_[which] = raw;
  return raw;
}

bool Stagehand::changeScene(const SceneChange& change) {
  if (changing_) {
    // Kept for the end of the change: the scene that asked has let go of
    // everything and waits for it. One is kept; later ones are dropped.
    if (!kept_) kept_ = change;
    return true;
  }
  changing_ = true;
  const std::string& scene = change.scene;
  gatherStrays(currentName_, currentGroup_.get());
  if (scene == "main") {
    changing_ = false;
    return true;
  }
  overlay_->visible = true;
  if (!engine_.assets().sceneReady(scene)) {
    waitFor(change);
    return true;
  }
  pendingName_ = scene;
  // The new scene's pictures are decoded now, while the old one is still drawn:
  // the renderer's layers and samples of the old frames would only add to that peak.
  engine_.dropFrameCaches();
  // Those not prepared yet are decoded by the workers beside the build.
  prepareScene(scene);
  if (!loadIntoNext(scene, change.params.is_object() ? change.params : Params::object())) return false;
  layers_[kNext]->x = nextLayerX();
  gatherStrays(pendingName_, nextGroup_.get());

  if (change.effect == SceneEffect::Crossfade) {
    Group* next = layers_[kNext];
    next->setPosition(0, 0);
    next->alpha = 0;
    hooks_.fade(layers_[kCurrent], 0, 2 * fxTime_);
    hooks_.fade(next, 1, 2 * fxTime_, [this] { complete(); });
  } else if (change.effect == SceneEffect::Fade) {
    layers_[kNext]->setPosition(960, 0);
    auto veil = engine_.newRect(1440, 960, change.veil);
    veil->name = "veil";
    veil->setAnchor(0, 0);
    veil->setPosition(-480, -320);
    veil->alpha = 0;
    Rect* v = layers_[kEffect]->insert(std::move(veil));
    hooks_.fade(v, 1, fxTime_, [this, veilRef = WeakRef<Rect>(v)] {
      layers_[kCurrent]->x = 480;
      layers_[kNext]->x = 0;
      Rect* r = veilRef.get();
      auto done = [this, veilRef] {
        if (Rect* gone = veilRef.get()) layers_[kEffect]->release(gone);
        complete();
      };
      if (r)
        hooks_.fade(r, 0, fxTime_, done);
      else
        done();
    });
  } else {
    hooks_.after(safeDelay_, [this] { complete(); });
  }
  return true;
}

bool Stagehand::loadIntoNext(const std::string& name, const Params& params) {
  SceneModule* scene = scenes_.load(name);
  if (!scene) {
    report("Failed to load module '" + name + "' - Please check if the file exists and it is correct.");
    return false;
  }
  if (nextGroup_) {
    const std::string leftover = nextName_;
    freshLayer(kNext);
    if (SceneModule* m = scenes_.get(leftover)) {
      try {
        m->cleanScene();
      } catch (...) {
        report("Failed to clean object '" + leftover + "' - Please verify the localGroup.clean() function.");
        return false;
      }
    }
  } else {
    freshLayer(kNext);
  }
  // What the build loads is what a later prepareScene() decodes ahead.
  std::vector<std::string> noted;
  struct Noting {
    Engine& engine;
    ~Noting() { engine.notePictures(nullptr); }
  } noting{engine_};
  engine_.notePictures(&noted);
  std::unique_ptr<Group> group;
  try {
    group = scene->create(params);
  } catch (const std::exception& e) {
    engine_.reportError(std::string("new() of '") + name + "' failed: " + e.what());
    report("Failed to execute new( params ) function on '" + name + "'.");
    return false;
  }
  if (!group) {
    report("Module '" + name + "' must return a new display group.");
    return false;
  }
  Group* g = layers_[kNext]->insert(std::move(group));
  nextGroup_ = WeakRef<Group>(g);
  nextName_ = name;
  try {
    scene->initVars(*g);
  } catch (...) {
    report("Failed to initiate variables of object '" + name + "' - Please verify the localGroup.initVars() function.");
    return false;
  }
  engine_.notePictures(nullptr);
  readScenePictures();
  std::vector<std::string>& list = scenePictures_[name];
  list.clear();
  for (std::string& file : noted)
    if (std::find(list.begin(), list.end(), file) == list.end()) list.push_back(std::move(file));
  // Whatever was prepared and not loaded now would only hold memory.
  engine_.dropPreparedPictures();
  return true;
}

void Stagehand::readScenePictures() {
  if (scenePicturesRead_) return;
  scenePicturesRead_ = true;
  // A build without the list (or an older one) decodes each scene's pictures
  // as it builds the first time; a list that does not read is said once.
  constexpr const char* kFile = "scenepictures.json";
  if (!engine_.assets().has(kFile)) return;
  const AssetSource::Read text = engine_.assets().read(kFile, size_t(1) << 20);
  const nlohmann::json list = text.ok ? nlohmann::json::parse(text.bytes, nullptr, false) : nlohmann::json();
  if (!list.is_object()) {
    engine_.reportError(std::string("cannot read ") + kFile + (text.ok ? ": not a JSON object" : ": " + text.error) +
                        "; scenes decode their pictures as they are built");
    return;
  }
  for (const auto& [scene, files] : list.items()) {
    if (!files.is_array()) continue;
    std::vector<std::string>& out = scenePictures_[scene];
    for (const auto& f : files)
      if (f.is_string()) out.push_back(f.get<std::string>());
  }
}

const std::map<std::string, std::vector<std::string>>& Stagehand::scenePictures() {
  readScenePictures();
  return scenePictures_;
}

void Stagehand::prepareScene(const std::string& scene) {
  readScenePictures();
  if (auto it = scenePictures_.find(scene); it != scenePictures_.end()) engine_.preparePictures(it->second);
}

void Stagehand::complete() {
  Group* cur = layers_[kCurrent];
  cur->setPosition(0, 0);
  cur->setScale(1);
  const std::string leaving = currentName_;
  SceneModule* leavingModule = scenes_.get(leaving);
  freshLayer(kCurrent)->setPosition(0, 0);
  currentGroup_ = {};
  if (leavingModule && leaving != "main") {
    try {
      leavingModule->cleanScene();
    } catch (...) {
      report("Failed to clean object '" + leaving + "' - Please verify the localGroup.clean() function.");
      return;
    }
  }
  if (leaving != nextName_ && leaving != "main") {
    if (leavingModule) {
      try {
        leavingModule->cleanModule();
      } catch (...) {
        report("Failed to clean module '" + leaving + "' - Please verify the clean() function.");
        return;
      }
    }
    scenes_.unload(leaving);
    hooks_.after(fxTime_, [&e = engine_] { e.collectGarbage(); });
  }
  if (Group* g = nextGroup_.get()) {
    layers_[kCurrent]->adopt(g);
    currentGroup_ = WeakRef<Group>(g);
  }
  currentName_ = pendingName_;
  Group* next = layers_[kNext];
  next->setPosition(nextLayerX(), 0);
  next->setScale(1);
  nextName_ = "main";
  nextGroup_ = {};
  changing_ = false;
  overlay_->visible = false;
  engine_.trace({{"event", "scene"}, {"name", currentName_}});
  if (kept_) {
    const SceneChange next = std::move(*kept_);
    kept_.reset();
    changeScene(next);
  }
}

// The scene's assets have not all arrived: the old scene stays, touches stay
// blocked, a sign shows, and the change starts in the frame they are there.
void Stagehand::waitFor(const SceneChange& change) {
  waiting_ = change;
  waitFrames_ = 0;
  auto sign = engine_.newGroup();
  sign->name = "waitSign";
  for (int i = 0; i < kWaitBubbles; ++i) {
    auto b = engine_.newImage(kWaitPicture, kWaitBubbleSize, kWaitBubbleSize);
    b->setPosition(240 + (i - (kWaitBubbles - 1) / 2.0) * kWaitBubbleGap, 160);
    sign->insert(std::move(b));
  }
  waitSign_ = WeakRef<Group>(layers_[kEffect]->insert(std::move(sign)));
  waitStep();
  waitWatch_ = engine_.hookFrame([this] { waitStep(); });
}

void Stagehand::waitStep() {
  if (!waiting_) return;
  Group* sign = waitSign_.get();
  if (!engine_.assets().sceneReady(waiting_->scene)) {
    ++waitFrames_;
    for (size_t i = 0; sign && i < sign->size(); ++i) {
      // Each bubble swells and shrinks over a pulse, a third of a pulse after the one before.
      const int at = (waitFrames_ + kWaitPulseFrames - int(i) * kWaitPulseFrames / kWaitBubbles) % kWaitPulseFrames;
      const double t = double(at) / kWaitPulseFrames;
      sign->child(i)->setScale(0.6 + 0.4 * (1 - std::abs(2 * t - 1)));
    }
    return;
  }
  if (sign) layers_[kEffect]->release(sign);
  const SceneChange change = std::move(*waiting_);
  waiting_.reset();
  waitWatch_.reset();
  changing_ = false;
  changeScene(change);
}

// --- the back key ---------------------------------------------------------------

bool Stagehand::pressBack() {
  if (scenes_.isLoaded(home_)) {
    scenes_.get(home_)->onBack();
    return true;
  }
  switchscene_ = true;
  std::erase_if(switchsceneTimers_, [](const Hook& h) { return !h.pending(); });
  switchsceneTimers_.push_back(engine_.hookTimer(kSwitchSceneMs, [this] { switchscene_ = false; }));
  return true;
}

void Stagehand::watchBack() {
  if (backKept_) {
    if (changing_) return;
    backKept_ = false;
  } else if (!switchscene_) {
    return;
  } else if (changing_) {
    // The arriving scene would see it once it is shown (the home scene never does).
    backKept_ = nextName_ != home_ && nextName_ != "main";
    return;
  }
  if (currentName_ == home_ || currentName_ == "main") return;
  if (SceneModule* scene = scenes_.get(currentName_)) scene->onBack();
}

}  // namespace gp::scenes
