// The puzzle scene frame every puzzle builds on: backdrop, holes, a tray of
// pieces with drag, snap and glide-back, the all-placed check, bubbles, the
// back button, the back key and the clean-up on leaving.
//
// A puzzle derives from PuzzleScene, hands it its piece table and tuning in a
// FrameConfig and fills in the hooks: buildShow() makes its hidden show
// objects, arrange() puts them into the drawing order's slots (when the
// default does not fit), onAllPlaced() starts the show (most through
// openShow()), showStep() runs it every frame.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/app_state.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "kit/hooks.h"
#include "kit/leave_to_title.h"
#include "kit/press_button.h"
#include "kit/sheet_holder.h"
#include "kit/sound_list.h"
#include "puzzle/effects.h"
#include "puzzle/layout.h"
#include "puzzle/switch_scan.h"
#include "scenes/scene_module.h"

namespace gp::puzzle {

inline constexpr double kSnapTolerance = 40;
// Easy placing: a release this close to its press (each axis) is a tap.
inline constexpr double kTapSlop = 8;
// A cancelled piece must keep a part this wide on each axis that a finger can press.
inline constexpr double kReach = 16;
inline constexpr int kMaxBubbles = 20;
inline constexpr double kBubbleSize = 32;
inline constexpr double kBubbleStartY = 360;
inline constexpr int kBubbleMinX = 103;
inline constexpr int kBubbleMaxX = 400;
inline constexpr Vec2 kSparkleOffset{10, 20};  // E1 is created this far from piece 1's tray place
inline constexpr double kPressedAlpha = kit::kPressedAlpha;

inline constexpr const char* kChime = "chime.wav";
inline constexpr const char* kApplause = "applause.wav";
inline constexpr const char* kBoing = "boing2.wav";
inline constexpr const char* kReturn = "return1.wav";
inline constexpr const char* kButton = kit::kButtonSound;
inline constexpr std::array<const char*, 5> kFrameSounds{kChime, kApplause, kBoing, kReturn, kButton};

// A sprite sequence from a puzzle's frame table (loop count 0: for ever).
template <size_t N>
Sequence sequence(const char* name, const std::array<int, N>& frames, double time, int loops = 0) {
  return {name, std::vector<int>(frames.begin(), frames.end()), time, loops};
}

// Whether a finger can press `box`: some part of it, at least kReach on each
// axis, lies on `screen` and off `cover` (an object above it, when given).
bool pressable(const ContentRect& box, const ContentRect& screen, const ContentRect* cover);

struct FrameConfig {
  std::span<const layout::PieceSpec> pieces;  // in the order of the all-placed check
  layout::PictureSpec holes;
  double growStep = 0.2;
  double shrinkStep = 0.2;
  // Puzzles 4 to 13: the show step runs the bubble step and raises the frame
  // overlay itself, in its own order; the frame does neither.
  bool showStepOwnsBubbles = false;
  // Pieces with this index or higher raise the back button and its label on
  // snapping; 0: none do.
  int raiseBackButtonFrom = 0;
  // Puzzle 13: the back button only takes touches this long after the build,
  // and the change to the title follows the release at once.
  double backButtonAttachDelayMs = 0;
  double leaveDelayMs = 200;
  bool restoreBackButtonAfterLeave = false;
  // Sounds beyond the frame's five, loaded and released with them.
  std::vector<std::string> extraSounds;
};

// The table most puzzles need: their pieces, holes and grow/shrink steps, and
// the first piece that raises the back button (0: none).
FrameConfig frameConfig(std::span<const layout::PieceSpec> pieces, const layout::PictureSpec& holes,
                        double growStep, double shrinkStep, int raiseBackButtonFrom = 0);
// The same for a puzzle whose show step runs the bubbles and raises the overlay.
FrameConfig ownShowFrameConfig(std::span<const layout::PieceSpec> pieces, const layout::PictureSpec& holes,
                               double growStep, double shrinkStep, int raiseBackButtonFrom);

// The drawing order, bottom to top, as the frame's objects with slots between:
//   backdrop, [underHoles], holes, [underOverlay], overlay, back button, label,
//   [underPieces], [pieces], [show], E1, E3, [top]
// The frame fills `pieces` (every piece by index), `show` (the puzzle's objects
// in the order made) and `top` (the puzzle's emitters); a puzzle's arrange()
// sets only the slots it needs, and what it lists leaves the slots it kept at
// their defaults.
struct DrawingSlots {
  std::vector<DisplayObject*> underHoles;
  std::vector<DisplayObject*> underOverlay;
  std::vector<DisplayObject*> underPieces;
  std::vector<DisplayObject*> pieces;
  std::vector<DisplayObject*> show;
  std::vector<DisplayObject*> top;
};

struct Piece {
  const layout::PieceSpec* spec = nullptr;
  Picture* image = nullptr;
  // Pictures that travel, scale and snap with the piece and are raised right
  // above it when it is lifted (no touch handler of their own).
  std::vector<DisplayObject*> companions;
  bool held = false;
  bool placed = false;
  Vec2 grab;            // touch point minus piece position at the press
  int focusTouch = -1;  // the touch whose focus the piece holds; -1: none

  int index() const { return spec->index; }
  Vec2 tray() const { return {spec->tray.x, spec->tray.y}; }
};

struct Bubble {
  Picture* image = nullptr;
  int speed = 1;  // units per frame
  bool popped = false;
};

class PuzzleScene : public scenes::SceneModule {
 public:
  PuzzleScene(appstate::AppState& app, FrameConfig config);
  ~PuzzleScene() override;  // unhooks whatever is still hooked

  // The scene's `new`: builds everything in the frame's order and attaches
  // the back button, the pieces and the per-frame step.
  std::unique_ptr<Group> create(const scenes::Params& params) final;
  // The back key: leaves for the title at once, unless it has left already.
  bool onBack() final;

  // --- state, for the puzzle and for checks ---------------------------------
  appstate::AppState& app() const { return app_; }
  Engine& engine() const { return engine_; }
  Group& group() const { return *group_; }
  std::vector<Piece>& pieces() { return pieces_; }
  Piece& piece(int index) { return pieces_.at(size_t(index - 1)); }
  const std::vector<Bubble>& bubbles() const { return bubbles_; }
  bool bubbleFlag() const { return bubbleFlag_; }
  bool showFlag() const { return showFlag_; }
  bool allPlaced() const;
  bool left() const { return leave_.left(); }
  bool backButtonActive() const { return backPress_ && backPress_->pressed(); }
  Effects& effects() { return *effects_; }
  Picture* backdrop() const { return backdrop_; }
  Picture* holes() const { return holes_; }
  Picture* overlay() const { return overlay_; }
  Picture* backButton() const { return backButton_; }
  Picture* backLabel() const { return backLabel_; }
  const FrameConfig& config() const { return config_; }

  // One per-frame step (attached to the frame clock while the scene lives).
  void frameStep();
  // The bubble step: perhaps a new bubble, every bubble up by its speed, all
  // raised in the order of making.
  void bubbleStep();
  // During the show: every emitter of the scene right above the pieces, the
  // cover and the show objects, below the bubbles, the back button and the
  // frame overlay (run after the show step every frame).
  void layerEffects();

  // --- switch play ---------------------------------------------------------
  // A piece picked without a touch, as a press picks it: raised, held, "boing2.wav".
  void pickUp(Piece& p);
  // Sets a piece (and its companions) at `to`.
  void moveTo(Piece& p, Vec2 to);
  // A piece let go without a touch: the snap test of a release.
  void putDown(Piece& p) { release(p); }
  // Pops an unpopped bubble as a press at `at` pops it (the splat is centred there).
  void popBubble(size_t index, Vec2 at);
  // The scan of switch play; null when switch play is off.
  SwitchScan* switchScan() const { return switch_.get(); }

 protected:
  // --- hooks ---------------------------------------------------------------
  // Makes the puzzle's scene and show objects (through addObject/newPicture/
  // newSprite), hidden where they wait for the show. Runs after the frame
  // objects and pieces exist and before the emitters are made.
  virtual void buildShow() = 0;
  // Makes the puzzle's own emitters, after E1 and E3.
  virtual void buildEmitters() {}
  // Puts the puzzle's objects into the drawing order's slots (see
  // DrawingSlots; they arrive filled with the frame's defaults).
  virtual void arrange(DrawingSlots&) {}
  // Runs once, right after the snap that placed the last piece.
  virtual void onAllPlaced() = 0;
  // Runs every frame while the show flag is set (see FrameConfig for what
  // the frame does around it).
  virtual void showStep() = 0;
  // Runs first when the scene is left, by the back button or the back key.
  virtual void beforeLeave() {}

  // --- helpers for puzzles ---------------------------------------------------
  // Keeps a new object for insertion in drawing order; returns it.
  template <class T>
  T* addObject(std::unique_ptr<T> obj) {
    T* raw = obj.get();
    made_.push_back(std::unique_ptr<DisplayObject>(std::move(obj)));
    puzzleObjects_.push_back(raw);
    return raw;
  }
  template <class T>
  T* addEmitter(std::unique_ptr<T> obj) {
    T* raw = obj.get();
    made_.push_back(std::unique_ptr<DisplayObject>(std::move(obj)));
    puzzleEmitters_.push_back(raw);
    return raw;
  }
  Picture* newPicture(const layout::PictureSpec& spec, bool visible);
  // A sprite from the named sheet (kept until the scene drops its sheets).
  Sprite* newSprite(const layout::SpriteSpec& spec, std::vector<Sequence> sequences, bool visible);
  std::shared_ptr<const SheetData> sheet(const std::string& name);
  void addCompanion(int pieceIndex, DisplayObject* obj);
  const std::vector<DisplayObject*>& puzzleObjects() const { return puzzleObjects_; }
  const std::vector<DisplayObject*>& puzzleEmitters() const { return puzzleEmitters_; }

  void setBubbleFlag() { bubbleFlag_ = true; }
  void setShowFlag() { showFlag_ = true; }
  void raiseOverlay() { overlay_->toFront(); }
  void raiseBackButton();  // the button, then its label
  // The opening most completion shows share, in the frame of the last snap:
  // the bubble flag (if `bubbles`); the cover shown; the frame overlay raised,
  // then the cover; `start` (the puzzle's own objects shown, started, raised);
  // the back button and then its label raised; the show flag; "applause.wav".
  void openShow(DisplayObject& cover, bool bubbles, const std::function<void()>& start);
  void playSound(std::string_view file) { sounds_.play(file); }

 private:
  friend class SwitchScan;
  std::unique_ptr<Picture> placedPicture(const layout::PictureSpec& spec);
  Picture* framePicture(const layout::PictureSpec& spec);
  void buildPieces();
  // Everything made for the scene, bottom to top.
  std::vector<DisplayObject*> drawingOrder();
  void attachPiece(Piece& p);
  bool onPieceTouch(Piece& p, const TouchEvent& e);
  // The release of a piece: it snaps when near its place, else it goes back.
  void release(Piece& p);
  // A cancel leaves a piece where it is, unless no finger could reach it
  // there (off the screen, or under the back button once that is raised).
  bool reachable(const Piece& p) const;
  void snap(Piece& p);
  // Easy placing: a tap lifts a tray piece; a tap on the picture puts the
  // lifted piece there and releases it.
  bool onPictureTouch(const TouchEvent& e);
  void dropLifted();
  void followPiece(Piece& p);
  void growShrink(Piece& p);
  void glide(Piece& p);
  bool onBubble(size_t index, const TouchEvent& e);
  kit::LeaveToTitle::Parts leaveParts();
  void detachHandlers();
  void leaveByButton();
  void reset();

  appstate::AppState& app_;
  Engine& engine_;  // outlives the module (the registry lives in it); the app state may not
  FrameConfig config_;

  Group* group_ = nullptr;  // owned by the scene manager once create() returns
  std::vector<std::unique_ptr<DisplayObject>> made_;  // until inserted
  Picture* backdrop_ = nullptr;
  Picture* holes_ = nullptr;
  Picture* overlay_ = nullptr;
  Picture* backButton_ = nullptr;
  Picture* backLabel_ = nullptr;
  std::vector<DisplayObject*> puzzleObjects_;
  std::vector<DisplayObject*> puzzleEmitters_;
  std::unique_ptr<Effects> effects_;
  Emitter* sparkleEmitter_ = nullptr;
  Emitter* splatEmitter_ = nullptr;
  kit::SoundList sounds_;
  kit::SheetHolder sheets_;
  kit::Hooks hooks_;  // the per-frame step
  kit::LeaveToTitle leave_;
  std::unique_ptr<kit::PressButton> backPress_;
  std::unique_ptr<SwitchScan> switch_;

  std::vector<Piece> pieces_;
  int lifted_ = -1;  // easy placing: the piece waiting for a tap on the picture
  std::vector<Bubble> bubbles_;
  bool bubbleFlag_ = false;
  bool showFlag_ = false;
  bool showStarted_ = false;
};

}  // namespace gp::puzzle
