// The engine: clock, timers, tweens, per-frame listeners, touch and keys,
// assets, sound, alerts and the stage. It knows nothing of the game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset_source.h"
#include "engine/box_files.h"
#include "engine/display.h"
#include "engine/frame_clock.h"
#include "engine/hook.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/services.h"
#include "engine/sprite.h"

namespace gp {

inline constexpr double kContentW = 480;
inline constexpr double kContentH = 320;
inline constexpr int kFps = FrameClock::kFps;

struct KeyEvent {
  std::string name;   // "back", "f11", "a", ...
  std::string phase;  // "down" or "up"
};

// Receives trace events (already stamped with frame and ms).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void write(const nlohmann::json& event) = 0;
};

// Uniform fit of the 480 x 320 content space onto the output, centred.
struct Letterbox {
  double scale = 1;     // output pixels per content unit
  double offsetX = 0;   // output pixels
  double offsetY = 0;
  double left() const { return -offsetX / scale; }           // content x of the visible left edge
  double top() const { return -offsetY / scale; }            // content y of the visible top edge
  Affine toScreen() const { return Affine::translate(offsetX, offsetY) * Affine::scale(scale, scale); }
  Vec2 toContent(double px, double py) const { return {(px - offsetX) / scale, (py - offsetY) / scale}; }
  static Letterbox fit(int w, int h);
};

// A rectangle in content units.
struct ContentRect {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ContentRect&) const = default;
};

// The parts of an output of w x h pixels, fitted by `box`, that lie outside
// `art` (content units): left, right, top and bottom bands, empty ones left out.
std::vector<ContentRect> bandsBeyond(const Letterbox& box, int w, int h, const ContentRect& art);

using TimerId = uint64_t;
using ListenerId = uint64_t;
using TweenId = uint64_t;
using SoundId = int;

struct EngineServices {
  Renderer* renderer = nullptr;          // may be null: nothing is drawn, text is measured roughly
  AudioDevice* audio = nullptr;          // may be null: silent
  PlatformServices* platform = nullptr;  // may be null: URLs are only traced
  BoxFiles* boxFiles = nullptr;          // may be null: boxes live in memory for the run
  SystemInfo system;
  AssetSource* assets = nullptr;         // may be null: the files under assetDir
  std::string assetDir = "assets";
  int outputW = 1280, outputH = 720;
  uint32_t seed = 1;      // initial random seed
  double epochSeconds = 0;  // wall clock at frame 0
};

// What one tick did.
struct TickResult {
  int steps = 0;       // logic frames run
  bool drawn = false;  // the frame was drawn (see Renderer for whether it changed)
};

class TimerQueue;
class TweenList;
template <class Fn>
class ListenerList;

class Engine {
 public:
  explicit Engine(EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- clock ---------------------------------------------------------------
  int64_t frame() const { return frame_; }
  double now() const { return frame_ * 1000.0 / kFps; }  // ms since start-up
  double wallSeconds() const { return epoch_ + now() / 1000.0; }
  // One logic frame: queued input, due timers, tweens, per-frame listeners.
  void step();
  void render();
  // The platform's loop, once per pass (an animation frame, a turn of an
  // event loop): runs the logic frames due at `nowMs` on the frame clock, then
  // draws, unless drawing on ticks is off. Hidden, it does nothing. It never
  // waits; `frameClock().msUntil(frame() + 1, t)` tells a loop how long it may.
  TickResult tick(double nowMs);
  FrameClock& frameClock() { return clock_; }
  // A headless run draws only the frames it looks at.
  void setDrawOnTick(bool draw) { drawOnTick_ = draw; }
  // Minimised, in the background: no logic, sound paused; the time spent so is
  // not caught up.
  void setHidden(bool hidden);
  // Before many new pictures come (a scene change): the renderer lets go of
  // what it keeps from the frames so far and draws the next one in full.
  void dropFrameCaches() {
    if (renderer_) renderer_->dropFrameCaches();
  }

  // --- screen --------------------------------------------------------------
  void setOutputSize(int w, int h);
  const Letterbox& letterbox() const { return box_; }
  // Beyond `art` the screen is filled with `color` over everything drawn.
  void setBandMask(const ContentRect& art, Color color) {
    maskArt_ = art;
    maskColor_ = color;
    masked_ = true;
  }
  // Device pixels per content unit; "@2x" pictures are used from 1.5 on.
  double pixelScale() const { return box_.scale; }

  // The root of the display tree.
  Group& stage() { return *stage_; }

  // --- display objects -----------------------------------------------------
  std::unique_ptr<Group> newGroup();
  std::unique_ptr<Picture> newImage(const std::string& file, double w, double h);
  std::unique_ptr<Rect> newRect(double w, double h, Color fill);
  std::unique_ptr<Text> newText(const std::string& text, double size, Color color = {0, 0, 0, 1},
                                double wrapWidth = 0);
  // A sprite over the sheet's atlas picture; the engine advances it every frame.
  std::unique_ptr<Sprite> newSprite(std::shared_ptr<const SheetData> sheet, std::vector<Sequence> sequences);
  void setText(Text& t, const std::string& text, double size, Color color = {0, 0, 0, 1});
  // The font used for text objects; a chooser, when set, picks it per text
  // (the game chooses by its language and the text's script).
  void setFont(const TextStyle& style) { font_ = style; }
  void setFontChooser(std::function<TextStyle(const std::string& utf8)> chooser) {
    fontChooser_ = std::move(chooser);
  }
  // A texture by asset file name, honouring the "@2x" rule; null when missing (reported once).
  // Held only by its users (pictures, sprites, particle types, the frames
  // being drawn): once the last lets go its pixels are freed, and a later ask
  // decodes the file again.
  TexturePtr loadTexture(const std::string& file);
  // Pictures that will be asked for soon (a scene about to be built): the
  // renderer may decode them ahead, off the frame, and loadTexture then gives
  // exactly what it would have given. Pictures in use, names known missing
  // and names leading outside the asset folder are left to loadTexture.
  void preparePictures(const std::vector<std::string>& files);
  // Lets go of prepared pictures nobody asked for.
  void dropPreparedPictures() {
    if (renderer_) renderer_->dropPrepared();
  }
  // While set, the name of every picture asked for is added to `into` (null:
  // none); the scene manager learns so what a scene's build loads.
  void notePictures(std::vector<std::string>* into) { notedPictures_ = into; }
  // True when the "@2x" twin of `file` is used at the current scale.
  std::string resolveAsset(const std::string& file) const;
  // Where the assets come from.
  const AssetSource& assets() const { return *assets_; }
  // Forgets the cache entries of textures that are gone.
  void collectGarbage();
  // The sheet data module `name` from "sheets/NAME.json" in the asset folder;
  // nullptr when missing or unreadable (reported once). Held only by its users:
  // once the last one drops it, it is freed.
  std::shared_ptr<const SheetData> loadSheet(const std::string& name);
  // Sheets alive in the cache.
  size_t liveSheetCount() const;

  // --- timers, tweens, listeners -------------------------------------------
  TimerId after(double ms, std::function<void()> fn);
  void cancelTimer(TimerId id);
  TweenId tweenAlpha(DisplayObject* obj, double to, double ms, std::function<void()> done = {});
  void cancelTween(TweenId id);
  ListenerId addFrameListener(std::function<void()> fn);
  void removeFrameListener(ListenerId id);
  size_t frameListenerCount() const;
  // Owner-bound forms: the registration goes when the returned Hook does.
  [[nodiscard]] Hook hookTimer(double ms, std::function<void()> fn);
  [[nodiscard]] Hook hookFrame(std::function<void()> fn);
  [[nodiscard]] Hook hookKey(std::function<bool(const KeyEvent&)> fn);

  // --- input ---------------------------------------------------------------
  // Input is queued and delivered, in arrival order, at the start of the next step.
  void queueTouch(const TouchEvent& e) {
    input_.push_back([this, e] { dispatchTouch(e); });
  }
  void queueKey(const KeyEvent& e) {
    input_.push_back([this, e] { dispatchKey(e); });
  }
  void queueInput(std::function<void()> fn) { input_.push_back(std::move(fn)); }
  void dispatchTouch(TouchEvent e);
  // The object a press at `p` reaches first: the topmost visible one with a
  // touch handler (the open alert's, while one is open); null for none.
  DisplayObject* touchTargetAt(Vec2 p);
  // Returns whether a listener consumed the event. While an alert is open the
  // back key only dismisses it.
  bool dispatchKey(const KeyEvent& e);
  // Taking a touch's focus from a live owner (another object's setFocus, an
  // alert opening) first sends that owner a cancel of the touch.
  void setFocus(DisplayObject* obj, int touchId);
  void releaseFocus(int touchId);
  // The touch's focus is dropped and its owner, if any, gets a cancel.
  void cancelFocus(int touchId);
  void cancelAllFocus();
  DisplayObject* focusOf(int touchId) const;
  ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn);
  void removeKeyListener(ListenerId id);
  size_t keyListenerCount() const;
  // Fingers down on the whole screen (pressed, not yet lifted or cancelled).
  size_t touchesDown() const { return touches_.size(); }

  // --- alerts (modal panel over everything; the scene keeps running) --------
  // `answer` receives the 1-based button index, or 0 when dismissed.
  void showAlert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                 std::function<void(int)> answer);
  bool alertOpen() const { return alert_ != nullptr; }
  void answerAlert(int index);  // 1-based; 0 dismisses
  const nlohmann::json* currentAlert() const;

  // --- sound ---------------------------------------------------------------
  SoundId loadSound(const std::string& file);
  // Plays once; nothing is played (or traced) while muted.
  void playSound(SoundId id);
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  void stopAllSounds();
  void releaseSound(SoundId id);
  size_t loadedSoundCount() const { return sounds_.size(); }

  // --- system --------------------------------------------------------------
  const SystemInfo& system() const { return system_; }
  void openUrl(const std::string& url);
  void showReviewPrompt();
  void showNookRatePrompt(const std::string& productNumber);
  // Kiosk mode is passed on to the platform; the backend reads it back to
  // decide whether a window close ends the app.
  void setKioskMode(bool on);
  bool kioskMode() const { return kiosk_; }
  void hideStatusBar() {
    if (platform_) platform_->hideStatusBar();
  }
  void closeApp();
  bool exitRequested() const { return exit_; }
  // Where the boxes' files live (box_store.h works over them).
  BoxFiles& boxFiles() { return *boxFiles_; }
  Random& random() { return rng_; }
  // The rigid-body simulation; stepped at the end of every step() while it runs.
  Physics& physics() { return physics_; }

  // --- diagnostics ---------------------------------------------------------
  void setTrace(TraceSink* sink) { trace_ = sink; }
  // Stamps the event with frame and ms and writes it to the trace, if any.
  void trace(nlohmann::json event);
  // A fault a developer must see: stderr once per message, and the trace.
  void reportError(const std::string& message);
  nlohmann::json dumpTree() const;

  // Expires when the engine starts to go; hooks check it before unhooking.
  std::weak_ptr<void> lifeToken() const { return life_; }

 private:
  struct Sound;
  struct Alert;

  void runTimers();
  void runTweens();
  // Assets that lie: reported once each, the game goes on with what loaded.
  void checkAtlasSize(const SheetData& sheet, const Texture& atlas);
  void checkJpegEnd(const std::string& file, const std::string& name);
  void runFrameListeners();
  void collectTouchTargets(DisplayObject& obj, Vec2 p, std::vector<WeakRef<DisplayObject>>& out);
  void buildAlertPanel();
  void closeAlert(int index);

  std::shared_ptr<void> life_ = std::make_shared<char>(0);
  Renderer* renderer_;
  AudioDevice* audio_;
  PlatformServices* platform_;
  std::unique_ptr<BoxFiles> ownBoxFiles_;  // when the platform gives none
  BoxFiles* boxFiles_;
  SystemInfo system_;
  std::unique_ptr<AssetSource> ownAssets_;  // when the platform gives none
  const AssetSource* assets_;
  Letterbox box_;
  bool masked_ = false;
  ContentRect maskArt_;
  Color maskColor_{0, 0, 0, 1};
  int outW_, outH_;
  double epoch_;
  int64_t frame_ = 0;
  FrameClock clock_;
  bool drawOnTick_ = true;
  std::unique_ptr<Group> stage_;
  std::unique_ptr<Group> alertLayer_;
  TextStyle font_;
  std::function<TextStyle(const std::string&)> fontChooser_;

  uint64_t nextId_ = 1;
  std::unique_ptr<TimerQueue> timers_;
  std::unique_ptr<TweenList> tweens_;
  std::unique_ptr<ListenerList<std::function<void()>>> frameListeners_;
  std::unique_ptr<ListenerList<std::function<bool(const KeyEvent&)>>> keyListeners_;
  std::vector<std::function<void()>> input_;
  std::map<int, WeakRef<DisplayObject>> focus_;
  std::vector<WeakRef<Sprite>> sprites_;
  struct TouchPoints {
    Vec2 start, last;
  };
  std::map<int, TouchPoints> touches_;  // live touches: where each began and last was

  std::map<std::string, std::weak_ptr<Texture>> textures_;
  std::set<std::string> missing_;
  std::vector<std::string>* notedPictures_ = nullptr;
  std::map<std::string, std::weak_ptr<const SheetData>> sheets_;
  std::set<std::string> badSheets_;
  std::map<SoundId, std::unique_ptr<Sound>> sounds_;
  SoundId nextSound_ = 1;

  std::unique_ptr<Alert> alert_;
  Physics physics_;
  Random rng_;
  TraceSink* trace_ = nullptr;
  std::set<std::string> reported_;
  bool exit_ = false;
  bool muted_ = false;
  bool kiosk_ = false;
};

}  // namespace gp
