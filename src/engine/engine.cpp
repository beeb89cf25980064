#include "engine/engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gp {

namespace {
constexpr double kTimeEps = 1e-6;
}

Letterbox Letterbox::fit(int w, int h) {
  Letterbox b;
  if (w <= 0 || h <= 0) return b;
  b.scale = std::min(w / kContentW, h / kContentH);
  b.offsetX = (w - kContentW * b.scale) / 2;
  b.offsetY = (h - kContentH * b.scale) / 2;
  return b;
}

std::vector<ContentRect> bandsBeyond(const Letterbox& box, int w, int h, const ContentRect& art) {
  std::vector<ContentRect> out;
  if (w <= 0 || h <= 0 || box.scale <= 0) return out;
  const double l = box.left(), t = box.top();
  const double r = l + w / box.scale, b = t + h / box.scale;
  const double ar = art.x + art.w, ab = art.y + art.h;
  constexpr double kEps = 1e-9;
  if (art.x - l > kEps) out.push_back({l, t, art.x - l, b - t});
  if (r - ar > kEps) out.push_back({ar, t, r - ar, b - t});
  const double il = std::max(l, art.x), ir = std::min(r, ar);
  if (ir > il) {
    if (art.y - t > kEps) out.push_back({il, t, ir - il, art.y - t});
    if (b - ab > kEps) out.push_back({il, ab, ir - il, b - ab});
  }
  return out;
}

struct Engine::Timer {
  TimerId id;
  double due;
  std::function<void()> fn;
  bool dead = false;
};

struct Engine::Tween {
  TweenId id;
  WeakRef<DisplayObject> target;
  double start, duration, from, to;
  std::function<void()> done;
  bool dead = false;
};

struct Engine::Listener {
  ListenerId id;
  std::function<void()> frame;
  std::function<bool(const KeyEvent&)> key;
  bool dead = false;
};

struct Engine::Sound {
  std::string file;
  std::unique_ptr<SoundClip> clip;
};

struct Engine::Alert {
  nlohmann::json info;
  std::function<void(int)> answer;
  Group* panel = nullptr;  // inside alertLayer_
};

Engine::Engine(EngineServices s)
    : renderer_(s.renderer),
      audio_(s.audio),
      platform_(s.platform),
      system_(std::move(s.system)),
      assetDir_(std::move(s.assetDir)),
      box_(Letterbox::fit(s.outputW, s.outputH)),
      outW_(s.outputW),
      outH_(s.outputH),
      epoch_(s.epochSeconds),
      stage_(std::make_unique<Group>()),
      alertLayer_(std::make_unique<Group>()),
      physics_([this](const std::string& message) { reportError(message); }),
      rng_(s.seed) {
  stage_->name = "stage";
}

Engine::~Engine() {
  // Hooks held by what goes down with the engine find it gone and do nothing.
  life_.reset();
  // Scenes may hold engine callbacks; tear the tree down before the lists.
  alert_.reset();
  alertLayer_.reset();
  stage_.reset();
  modules_ = ModuleRegistry();
}

// --- clock -------------------------------------------------------------------

void Engine::step() {
  ++frame_;
  // Input first: events queued for this frame, in arrival order.
  std::vector<std::function<void()>> input;
  input.swap(input_);
  for (auto& in : input) in();
  runTimers();
  runTweens();
  // Sprites advance after the tweens, before the frame listeners.
  std::erase_if(sprites_, [](const WeakRef<Sprite>& s) { return !s; });
  for (auto& s : sprites_) s->update(now());
  runFrameListeners();
  // Physics last, so it resolves what the frame's listeners moved.
  physics_.step();
}

void Engine::runTimers() {
  const double t = now();
  std::vector<Timer*> due;
  for (auto& tm : timers_)
    if (!tm->dead && tm->due <= t + kTimeEps) due.push_back(tm.get());
  std::stable_sort(due.begin(), due.end(), [](Timer* a, Timer* b) { return a->due < b->due; });
  // Copy out the callbacks first: a timer may cancel or add others.
  std::vector<std::pair<TimerId, std::function<void()>>> run;
  for (Timer* tm : due) run.emplace_back(tm->id, tm->fn);
  for (auto& [timerId, fn] : run) {
    const TimerId id = timerId;  // clang 14 cannot capture a structured binding
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](auto& p) { return p->id == id; });
    if (it == timers_.end() || (*it)->dead) continue;  // cancelled by an earlier timer
    (*it)->dead = true;
    fn();
  }
  std::erase_if(timers_, [](auto& tm) { return tm->dead; });
}

void Engine::runTweens() {
  const double t = now();
  std::vector<std::pair<TweenId, std::function<void()>>> finished;
  std::vector<Tween*> live;
  for (auto& tw : tweens_)
    if (!tw->dead) live.push_back(tw.get());
  for (Tween* tw : live) {
    DisplayObject* obj = tw->target.get();
    if (!obj) {
      tw->dead = true;  // target gone: no completion
      continue;
    }
    const double f = tw->duration <= 0 ? 1 : std::clamp((t - tw->start) / tw->duration, 0.0, 1.0);
    obj->alpha = tw->from + (tw->to - tw->from) * f;
    if (f >= 1) {
      tw->dead = true;
      if (tw->done) finished.emplace_back(tw->id, tw->done);
    }
  }
  std::erase_if(tweens_, [](auto& tw) { return tw->dead; });
  for (auto& [id, done] : finished) done();
}

void Engine::runFrameListeners() {
  std::vector<ListenerId> ids;
  for (auto& l : frameListeners_)
    if (!l->dead) ids.push_back(l->id);
  for (ListenerId id : ids) {
    auto it = std::find_if(frameListeners_.begin(), frameListeners_.end(),
                           [&](auto& p) { return p->id == id; });
    if (it == frameListeners_.end() || (*it)->dead) continue;
    auto fn = (*it)->frame;  // copy: the listener may remove itself
    fn();
  }
  std::erase_if(frameListeners_, [](auto& l) { return l->dead; });
}

void Engine::render() {
  if (!renderer_) return;
  DrawContext ctx{renderer_, true};
  renderer_->beginFrame({0, 0, 0, 1});
  const Affine m = box_.toScreen();
  stage_->draw(ctx, m, 1);
  if (masked_) {
    for (const ContentRect& r : bandsBeyond(box_, outW_, outH_, maskArt_)) {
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
  if (alert_) buildAlertPanel();
}

// --- display objects ------------------------------------------------------------

std::unique_ptr<Group> Engine::newGroup() { return std::make_unique<Group>(); }

std::string Engine::resolveAsset(const std::string& file) const {
  namespace fs = std::filesystem;
  if (pixelScale() >= 1.5 && file.find("@2x") == std::string::npos) {
    const auto dot = file.rfind('.');
    if (dot != std::string::npos) {
      const std::string twin = file.substr(0, dot) + "@2x" + file.substr(dot);
      std::error_code ec;
      if (fs::exists(fs::path(assetDir_) / twin, ec)) return twin;
    }
  }
  return file;
}

TexturePtr Engine::loadTexture(const std::string& file) {
  const std::string path = (std::filesystem::path(assetDir_) / resolveAsset(file)).string();
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  if (!renderer_) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !missing_.count(path)) {
      missing_.insert(path);
      reportError("missing picture \"" + file + "\" (" + path + ")");
    }
    return nullptr;
  }
  std::string err;
  TexturePtr tex = renderer_->loadTexture(path, err);
  if (!tex) {
    if (!missing_.count(path)) {
      missing_.insert(path);
      reportError("cannot load picture \"" + file + "\": " + err);
    }
    return nullptr;
  }
  checkJpegEnd(file, path);
  textures_[path] = tex;
  return tex;
}

void Engine::checkAtlasSize(const SheetData& sheet, const Texture& atlas) {
  // The atlas may be the "@2x" twin: its scale is its width over the declared width.
  const double k = double(atlas.width) / sheet.atlasWidth;
  const bool small = k < 1 || double(atlas.height) < std::floor(sheet.atlasHeight * k);
  if (!small || !missing_.insert(sheet.atlas + "#small").second) return;
  reportError("sheet \"" + sheet.name + "\": atlas \"" + sheet.atlas + "\" is " + std::to_string(atlas.width) + "x" +
              std::to_string(atlas.height) + ", smaller than the " + std::to_string(sheet.atlasWidth) + "x" +
              std::to_string(sheet.atlasHeight) + " its data declares");
}

void Engine::checkJpegEnd(const std::string& file, const std::string& path) {
  // A cut-off JPEG still decodes (the rest grey); say so once.
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".jpg" && ext != ".jpeg") return;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
  if (size < 4) return;
  const std::streamoff tail = std::min<std::streamoff>(size, 64);
  std::string end(size_t(tail), '\0');
  in.seekg(size - tail);
  in.read(end.data(), tail);
  if (end.find("\xff\xd9") != std::string::npos) return;
  if (missing_.insert(path + "#truncated").second)
    reportError("picture \"" + file + "\" is a truncated JPEG (" + path + " has no end marker)");
}

void Engine::collectGarbage() {
  std::erase_if(textures_, [](auto& kv) { return kv.second.use_count() == 1; });
}

std::shared_ptr<const SheetData> Engine::loadSheet(const std::string& name) {
  if (auto it = sheets_.find(name); it != sheets_.end())
    if (auto live = it->second.lock()) return live;
  if (badSheets_.count(name)) return nullptr;
  const std::filesystem::path path = std::filesystem::path(assetDir_) / "sheets" / (name + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    badSheets_.insert(name);
    reportError("missing sprite sheet \"" + name + "\" (" + path.string() + ")");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::shared_ptr<const SheetData> sheet = SheetData::fromJson(text.str(), error);
  if (!sheet) {
    badSheets_.insert(name);
    reportError("cannot read sprite sheet \"" + name + "\" (" + path.string() + "): " + error);
    return nullptr;
  }
  std::erase_if(sheets_, [](const auto& kv) { return kv.second.expired(); });
  sheets_[name] = sheet;
  return sheet;
}

size_t Engine::liveSheetCount() const {
  return std::count_if(sheets_.begin(), sheets_.end(), [](const auto& kv) { return !kv.second.expired(); });
}

std::unique_ptr<Picture> Engine::newImage(const std::string& file, double w, double h) {
  return std::make_unique<Picture>(file, w, h, loadTexture(file));
}

std::unique_ptr<Rect> Engine::newRect(double w, double h, Color fill) {
  return std::make_unique<Rect>(w, h, fill);
}

std::unique_ptr<Text> Engine::newText(const std::string& text, double size, Color color, double wrapWidth) {
  auto t = std::make_unique<Text>(text, 0, 0, nullptr);
  TextStyle st = fontChooser_ ? fontChooser_(text) : font_;
  st.color = color;
  st.pixelSize = size * pixelScale();
  st.wrapPixels = wrapWidth > 0 ? int(wrapWidth * pixelScale()) : 0;
  TexturePtr tex;
  if (renderer_ && !text.empty()) {
    std::string err;
    tex = renderer_->renderText(text, st, err);
    if (!tex && !st.fontFile.empty()) {
      // The chosen face would not open: the backend's own face rather than a blank.
      TextStyle fallback = st;
      fallback.fontFile.clear();
      fallback.faceIndex = 0;
      std::string err2;
      tex = renderer_->renderText(text, fallback, err2);
    }
    if (!tex) reportError("cannot render text: " + err);
  }
  if (tex) {
    t->reset(text, tex->width / pixelScale(), tex->height / pixelScale(), tex);
  } else {
    // Rough measure when nothing is drawn: about half an em per character.
    double chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    double w = chars * size * 0.55;
    if (wrapWidth > 0) w = std::min(w, wrapWidth);
    t->reset(text, w, size * 1.25, nullptr);
  }
  return t;
}

std::unique_ptr<Sprite> Engine::newSprite(std::shared_ptr<const SheetData> sheet, std::vector<Sequence> sequences) {
  TexturePtr atlas = sheet ? loadTexture(sheet->atlas) : nullptr;
  if (sheet && atlas) checkAtlasSize(*sheet, *atlas);
  auto s = std::make_unique<Sprite>(sheet, std::move(atlas), std::move(sequences));
  if (sheet) s->name = sheet->atlas;
  s->setClock([this] { return now(); });  // sprites live in the stage, which dies with the engine
  sprites_.emplace_back(s.get());
  return s;
}

void Engine::setText(Text& t, const std::string& text, double size, Color color) {
  auto fresh = newText(text, size, color);
  t.reset(text, fresh->width(), fresh->height(), fresh->texture());
}

// --- timers, tweens, listeners ------------------------------------------------------

TimerId Engine::after(double ms, std::function<void()> fn) {
  auto tm = std::make_unique<Timer>();
  tm->id = nextId_++;
  tm->due = now() + std::max(0.0, ms);
  tm->fn = std::move(fn);
  const TimerId id = tm->id;
  timers_.push_back(std::move(tm));
  return id;
}

void Engine::cancelTimer(TimerId id) {
  for (auto& tm : timers_)
    if (tm->id == id) tm->dead = true;
}

TweenId Engine::tweenAlpha(DisplayObject* obj, double to, double ms, std::function<void()> done) {
  auto tw = std::make_unique<Tween>();
  tw->id = nextId_++;
  tw->target = WeakRef<DisplayObject>(obj);
  tw->start = now();
  tw->duration = ms;
  tw->from = obj ? obj->alpha : 0;
  tw->to = to;
  tw->done = std::move(done);
  const TweenId id = tw->id;
  tweens_.push_back(std::move(tw));
  return id;
}

void Engine::cancelTween(TweenId id) {
  for (auto& tw : tweens_)
    if (tw->id == id) tw->dead = true;
}

namespace {
template <class L>
ListenerId addListener(std::vector<std::unique_ptr<L>>& list, uint64_t& nextId, std::unique_ptr<L> l) {
  l->id = nextId++;
  const ListenerId id = l->id;
  list.push_back(std::move(l));
  return id;
}
template <class L>
void markDead(std::vector<std::unique_ptr<L>>& list, ListenerId id) {
  for (auto& l : list)
    if (l->id == id) l->dead = true;
}
template <class L>
size_t countLive(const std::vector<std::unique_ptr<L>>& list) {
  return std::count_if(list.begin(), list.end(), [](auto& l) { return !l->dead; });
}
}  // namespace

ListenerId Engine::addFrameListener(std::function<void()> fn) {
  auto l = std::make_unique<Listener>();
  l->frame = std::move(fn);
  return addListener(frameListeners_, nextId_, std::move(l));
}

void Engine::removeFrameListener(ListenerId id) { markDead(frameListeners_, id); }
size_t Engine::frameListenerCount() const { return countLive(frameListeners_); }

ListenerId Engine::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  auto l = std::make_unique<Listener>();
  l->key = std::move(fn);
  return addListener(keyListeners_, nextId_, std::move(l));
}

void Engine::removeKeyListener(ListenerId id) {
  markDead(keyListeners_, id);
  if (keyDispatchDepth_ == 0) std::erase_if(keyListeners_, [](auto& l) { return l->dead; });
}

Hook Engine::hookTimer(double ms, std::function<void()> fn) {
  auto fired = std::make_shared<bool>(false);
  const TimerId id = after(ms, [fired, fn = std::move(fn)] {
    *fired = true;
    fn();
  });
  return Hook(life_, [this, id] { cancelTimer(id); }, fired);
}

Hook Engine::hookFrame(std::function<void()> fn) {
  const ListenerId id = addFrameListener(std::move(fn));
  return Hook(life_, [this, id] { removeFrameListener(id); });
}

Hook Engine::hookKey(std::function<bool(const KeyEvent&)> fn) {
  const ListenerId id = addKeyListener(std::move(fn));
  return Hook(life_, [this, id] { removeKeyListener(id); });
}
size_t Engine::keyListenerCount() const { return countLive(keyListeners_); }

// --- input -----------------------------------------------------------------------

void Engine::setFocus(DisplayObject* obj, int touchId) {
  if (obj) focus_[touchId] = WeakRef<DisplayObject>(obj);
  else focus_.erase(touchId);
}

void Engine::releaseFocus(int touchId) { focus_.erase(touchId); }

DisplayObject* Engine::focusOf(int touchId) const {
  auto it = focus_.find(touchId);
  return it == focus_.end() ? nullptr : it->second.get();
}

void Engine::collectTouchTargets(DisplayObject& obj, Vec2 p, std::vector<WeakRef<DisplayObject>>& out) {
  if (!obj.visible || obj.alpha <= 0) return;
  if (auto* g = dynamic_cast<Group*>(&obj)) {
    for (size_t i = g->size(); i-- > 0;) collectTouchTargets(*g->child(i), p, out);
  }
  if (obj.hasTouchHandler() && obj.contains(p)) out.emplace_back(&obj);
}

void Engine::dispatchTouch(TouchEvent e) {
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
    // No point to hit: a press or move is dropped; a release still ends the
    // touch, as a cancel where it began, so nothing keeps its focus.
    if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) return;
    auto it = touchStarts_.find(e.id);
    if (it == touchStarts_.end()) return;
    e.phase = TouchPhase::Cancelled;
    e.x = it->second.x;
    e.y = it->second.y;
  }
  if (e.phase == TouchPhase::Began) touchStarts_[e.id] = {e.x, e.y};
  if (auto it = touchStarts_.find(e.id); it != touchStarts_.end()) {
    e.xStart = it->second.x;
    e.yStart = it->second.y;
  } else {
    e.xStart = e.x;
    e.yStart = e.y;
  }
  const bool last = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;

  std::vector<WeakRef<DisplayObject>> targets;
  if (alert_) {
    collectTouchTargets(*alertLayer_, {e.x, e.y}, targets);
  } else if (DisplayObject* f = focusOf(e.id)) {
    targets.emplace_back(f);
  } else {
    focus_.erase(e.id);
    collectTouchTargets(*stage_, {e.x, e.y}, targets);
  }
  for (auto& ref : targets) {
    DisplayObject* obj = ref.get();
    if (!obj || !obj->hasTouchHandler()) continue;
    TouchHandler h = obj->touchHandler();  // copy: the handler may remove its object
    if (h(e)) break;
  }
  if (last) {
    touchStarts_.erase(e.id);
    focus_.erase(e.id);
  }
}

bool Engine::dispatchKey(const KeyEvent& e) {
  // An open alert is modal: the back key dismisses it, as a system dialog would.
  if (alert_ && e.name == "back") {
    if (e.phase == "down") answerAlert(0);
    return true;
  }
  std::vector<ListenerId> ids;
  for (auto& l : keyListeners_)
    if (!l->dead) ids.push_back(l->id);
  ++keyDispatchDepth_;
  bool consumed = false;
  for (ListenerId id : ids) {
    auto it = std::find_if(keyListeners_.begin(), keyListeners_.end(), [&](auto& p) { return p->id == id; });
    if (it == keyListeners_.end() || (*it)->dead) continue;
    auto fn = (*it)->key;
    if (fn(e)) {
      consumed = true;
      break;
    }
  }
  if (--keyDispatchDepth_ == 0) std::erase_if(keyListeners_, [](auto& l) { return l->dead; });
  return consumed;
}

// --- alerts ----------------------------------------------------------------------

void Engine::showAlert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                       std::function<void(int)> answer) {
  if (buttons.size() > 3) buttons.resize(3);
  if (alert_) closeAlert(0);  // a new alert replaces an open one
  alert_ = std::make_unique<Alert>();
  alert_->info = {{"title", title}, {"text", text}, {"buttons", buttons}};
  alert_->answer = std::move(answer);
  trace({{"event", "alert"}, {"title", title}, {"text", text}, {"buttons", buttons}});
  buildAlertPanel();
}

const nlohmann::json* Engine::currentAlert() const { return alert_ ? &alert_->info : nullptr; }

void Engine::buildAlertPanel() {
  alertLayer_->clear();
  const Letterbox& b = box_;
  const double visW = outW_ / b.scale, visH = outH_ / b.scale;
  auto shade = newRect(visW + 2, visH + 2, {0, 0, 0, 0.45});
  shade->setAnchor(0, 0);
  shade->setPosition(b.left() - 1, b.top() - 1);
  shade->setTouchHandler([](const TouchEvent&) { return true; });  // modal: swallow everything
  alertLayer_->insert(std::move(shade));

  const auto& info = alert_->info;
  const std::vector<std::string> buttons = info["buttons"];
  const double panelW = 300;
  auto title = newText(info["title"].get<std::string>(), 17, {0.1, 0.1, 0.12, 1}, panelW - 30);
  auto body = newText(info["text"].get<std::string>(), 13, {0.2, 0.2, 0.24, 1}, panelW - 30);
  const double btnH = 34;
  // Buttons side by side while every label fits at four fifths of its size or
  // more; otherwise one button a row, full width. A label is shrunk to fit.
  std::vector<std::unique_ptr<Text>> labels;
  for (const std::string& b : buttons) labels.push_back(newText(b, 14, {1, 1, 1, 1}));
  const size_t n = std::max<size_t>(1, buttons.size());
  const double gap = 8, rowW = (panelW - 24 - gap * double(n - 1)) / double(n);
  bool stacked = false;
  for (const auto& l : labels) stacked |= l->width() * 0.8 > rowW - 10;
  const double bw = stacked ? panelW - 24 : rowW;
  const size_t rows = stacked ? buttons.size() : 1;
  const double buttonsH = double(rows) * btnH + double(rows - 1) * gap;
  const double panelH = 18 + title->height() + 10 + body->height() + 16 + buttonsH + 12;
  const double top = 160 - panelH / 2;

  auto panel = newRect(panelW, panelH, {0.97, 0.97, 0.98, 1});
  panel->setPosition(240, 160);
  alertLayer_->insert(std::move(panel));
  title->setAnchor(0.5, 0);
  title->setPosition(240, top + 18);
  const double bodyY = top + 18 + title->height() + 10;
  body->setAnchor(0.5, 0);
  body->setPosition(240, bodyY);
  alertLayer_->insert(std::move(title));
  alertLayer_->insert(std::move(body));

  const double firstY = top + panelH - 12 - buttonsH + btnH / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const double bx = stacked ? 240 : 240 - panelW / 2 + 12 + bw / 2 + double(i) * (bw + gap);
    const double by = stacked ? firstY + double(i) * (btnH + gap) : firstY;
    auto btn = newRect(bw, btnH, {0.30, 0.56, 0.90, 1});
    btn->setPosition(bx, by);
    const int index = int(i) + 1;
    Rect* raw = btn.get();
    btn->setTouchHandler([this, raw, index](const TouchEvent& e) {
      if (e.phase == TouchPhase::Began) {
        raw->alpha = 0.6;
        setFocus(raw, e.id);
      } else if (e.phase == TouchPhase::Ended) {
        raw->alpha = 1;
        releaseFocus(e.id);
        if (raw->contains({e.x, e.y})) {
          after(0, [this, index] { answerAlert(index); });
        }
      } else if (e.phase == TouchPhase::Cancelled) {
        raw->alpha = 1;
        releaseFocus(e.id);
      }
      return true;
    });
    alertLayer_->insert(std::move(btn));
    auto& label = labels[i];
    if (label->width() > bw - 10) label->setScale((bw - 10) / label->width());
    label->setPosition(bx, by);
    alertLayer_->insert(std::move(label));
  }
}

void Engine::closeAlert(int index) {
  std::unique_ptr<Alert> a = std::move(alert_);
  alertLayer_->clear();
  if (a && a->answer) a->answer(index);
}

void Engine::answerAlert(int index) {
  if (!alert_) return;
  const int n = int(alert_->info["buttons"].size());
  if (index < 0 || index > n) return;
  closeAlert(index);
}

// --- sound -----------------------------------------------------------------------

SoundId Engine::loadSound(const std::string& file) {
  auto s = std::make_unique<Sound>();
  s->file = file;
  const std::string path = (std::filesystem::path(assetDir_) / file).string();
  if (audio_) {
    std::string err;
    s->clip = audio_->load(path, err);
    if (!s->clip) reportError("cannot load sound \"" + file + "\": " + err);
  } else {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) reportError("missing sound \"" + file + "\" (" + path + ")");
  }
  const SoundId id = nextSound_++;
  sounds_[id] = std::move(s);
  return id;
}

void Engine::playSound(SoundId id) {
  auto it = sounds_.find(id);
  if (it == sounds_.end() || muted_) return;
  trace({{"event", "sound"}, {"file", it->second->file}});
  if (audio_ && it->second->clip) audio_->play(*it->second->clip);
}

void Engine::stopAllSounds() {
  trace({{"event", "stopsounds"}});
  if (audio_) audio_->stopAll();
}

void Engine::releaseSound(SoundId id) { sounds_.erase(id); }

// --- system ----------------------------------------------------------------------

void Engine::openUrl(const std::string& url) {
  trace({{"event", "url"}, {"url", url}});
  if (platform_) platform_->openUrl(url);
}

void Engine::showReviewPrompt() {
  trace({{"event", "review"}});
  if (platform_) platform_->showReviewPrompt();
}

void Engine::showNookRatePrompt(const std::string& productNumber) {
  trace({{"event", "review"}, {"store", "nook"}, {"product", productNumber}});
  if (platform_) platform_->showNookRatePrompt(productNumber);
}

void Engine::setKioskMode(bool on) {
  if (on == kiosk_) return;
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
  for (auto& [k, v] : event.items()) out[k] = v;
  trace_->write(out);
}

void Engine::reportError(const std::string& message) {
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
