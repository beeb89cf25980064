// The title scene `title`: the puzzle strip, the parade, the parents button
// and its hold gate, the promotion notice and the rating prompt.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "appstate/app_state.h"
#include "engine/engine.h"
#include "kit/hold_gate.h"
#include "kit/hooks.h"
#include "kit/sheet_holder.h"
#include "kit/sound_list.h"
#include "puzzles/catalog.h"
#include "scenes/scene_module.h"
#include "title/parade.h"
#include "title/strip_scan.h"
#include "title/title_layout.h"

namespace gp::title {

// Scales a text uniformly down to `maxWidth` when it is wider; otherwise leaves it.
void localizerSizer(DisplayObject& text, double maxWidth);

class Title : public scenes::SceneModule {
 public:
  explicit Title(appstate::AppState& app);
  ~Title() override;

  std::unique_ptr<Group> create(const scenes::Params& params) override;
  // The exit prompt ("stay in the game": nothing), while the title is loaded.
  bool onBack() override;

  // --- state, for checks -------------------------------------------------------------
  double stripX() const { return stripX_; }  // P, the x of the first thumbnail
  Picture* thumbnail(int slot) const { return thumbs_.at(size_t(slot - 1)).image; }
  bool dragging() const { return dragTouch_ >= 0; }
  bool left() const { return left_; }
  bool noticesOn() const { return noticesOn_; }
  const Parade& parade() const { return *parade_; }
  const kit::HoldGate& parentsGate() const { return *parentsGate_; }
  const kit::HoldGate& promotionGate() const { return *promotionGate_; }
  const kit::HoldGate& removalGate() const { return *removalGate_; }
  Group& group() const { return *group_; }
  Picture* backdrop() const { return backdrop_; }
  Picture* parentsButton() const { return parentsButton_; }
  Picture* parentsLabel() const { return parentsLabel_; }
  Text* parentsHint() const { return parentsHint_; }
  Picture* promotion() const { return promotion_; }
  Picture* noticeText() const { return noticeText_; }
  Picture* cancelButton() const { return cancelButton_; }
  Rect* hintBar() const { return hintBar_; }
  Text* noticeHint() const { return noticeHint_; }
  Text* removalHint() const { return removalHint_; }
  // Switch play's scan of the strip; null when switch play is off.
  const StripScan* scan() const { return scan_.get(); }

  // --- for the strip's scan --------------------------------------------------------------
  appstate::AppState& app() const { return app_; }
  int slots() const { return int(thumbs_.size()); }
  // Sets P, every thumbnail at its place from it.
  void placeStrip(double p);
  // A finger presses a thumbnail or drives the strip.
  bool fingerOnStrip() const;
  // Opens the puzzle of `slot` (1-based) as a tap on its thumbnail does.
  void openPuzzle(int slot);
  // The parents gate where the title shows it; null where it does not.
  kit::HoldGate* switchGate() const;
  void playTick() const { sounds_.play(kit::kTickSound); }

 private:
  struct Thumb {
    int puzzle = 0;  // the puzzle it opens
    Picture* image = nullptr;
    int touch = -1;  // the finger that pressed it; -1: not pressed
    double startX = 0;
  };

  void reset();
  void buildParade(Group& g);
  void buildGates();
  void buildNoticeHints();
  void attachStrip();
  void frameStep();
  bool onThumbnail(Thumb& t, const TouchEvent& e);
  bool onBackdrop(const TouchEvent& e);
  void pressThumbnail(Thumb& t, const TouchEvent& e);
  void takeStrip(const TouchEvent& e);
  void moveStrip(double d);
  void leave();
  void removeNotices();

  appstate::AppState& app_;
  Engine& engine_;
  kit::SoundList sounds_;
  kit::SheetHolder sheets_;
  kit::Hooks hooks_;   // the per-frame function
  kit::Hooks timers_;  // the delayed change to a puzzle

  Group* group_ = nullptr;
  Picture* backdrop_ = nullptr;
  Picture* parentsButton_ = nullptr;
  Picture* parentsLabel_ = nullptr;
  Text* parentsHint_ = nullptr;
  std::array<Thumb, puzzles::kStripOrder.size()> thumbs_{};  // left to right
  Picture* promotion_ = nullptr;
  Picture* noticeText_ = nullptr;
  Picture* cancelButton_ = nullptr;
  Rect* hintBar_ = nullptr;
  Text* noticeHint_ = nullptr;
  Text* removalHint_ = nullptr;
  std::unique_ptr<Parade> parade_;
  std::unique_ptr<kit::HoldGate> parentsGate_;
  std::unique_ptr<kit::HoldGate> promotionGate_;
  std::unique_ptr<kit::HoldGate> removalGate_;
  std::unique_ptr<StripScan> scan_;

  // The strip: P, and the finger that drives it (one at a time; the newest
  // finger down takes it over, so a lift reported elsewhere never blocks it).
  double stripX_ = kStripMax;
  int dragTouch_ = -1;
  double lastX_ = 0;
  bool noticesOn_ = false;
  bool left_ = false;
};

}  // namespace gp::title
