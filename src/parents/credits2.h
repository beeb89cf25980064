// Scene `credits2`, the parents' corner: credits carried across by a
// vibratory roller and a road roller, fireworks behind a row of grey blocks,
// links to the store and the web, the parents' settings, and a back button.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/links.h"
#include "engine/engine.h"
#include "parents/settings_panel.h"
#include "puzzle/fireworks.h"
#include "puzzle/layout.h"
#include "scenes/scene_module.h"

namespace gp::parents {

// A link button of this screen (also the social-page button).
struct LinkButton {
  Picture* pic = nullptr;
  double w = 0, h = 0;  // touch area: the picture's own size around its centre
  std::function<void()> open;
  bool active = false;
  int touch = -1;
};

class Credits2 : public scenes::SceneModule {
 public:
  explicit Credits2(app::AppState& app);
  ~Credits2() override;

  // The scene's `new`.
  std::unique_ptr<Group> create(const scenes::Params& params) override;
  // The per-frame step: launch attempt, particles, raises, motion.
  void frameStep();

  // --- state, for checks ---------------------------------------------------
  Group& group() const { return *group_; }
  Picture* background() const { return background_; }
  const std::vector<Picture*>& blocks() const { return blocks_; }
  Picture* vibratoryBody() const { return vibratoryBody_; }
  Sprite* vibratoryTyres() const { return vibratoryTyres_; }
  Picture* rollerBody() const { return rollerBody_; }
  Sprite* rollerDrum() const { return rollerDrum_; }
  Sprite* rollerTyres() const { return rollerTyres_; }
  Text* leftText() const { return leftText_; }
  Text* rightText() const { return rightText_; }
  int leftPasses() const { return leftPasses_; }
  int rightPasses() const { return rightPasses_; }
  Picture* rateButton() const { return rate_.pic; }
  Picture* moreAppsButton() const { return moreApps_.pic; }
  Picture* webButton() const { return web_.pic; }
  Picture* socialButton() const { return social_.pic; }
  Picture* backButton() const { return backButton_; }
  Picture* backLabel() const { return backLabel_; }
  bool backButtonArmed() const { return backArmed_; }
  puzzle::Fireworks* fireworks() const { return fireworks_.get(); }
  SettingsPanel* settings() const { return panel_.get(); }
  int64_t stepCount() const { return steps_; }
  bool left() const { return left_; }

 private:
  void reset();
  std::unique_ptr<Picture> picture(const std::string& file, const layout::PictureSpec& spec);
  std::unique_ptr<Sprite> sprite(const layout::SpriteSpec& spec, Sequence seq);
  std::unique_ptr<Picture> makeButton(LinkButton& b, std::unique_ptr<Picture> pic, std::function<void()> open);
  void openLink(const app::links::Link& link);
  bool onLinkButton(LinkButton& b, const TouchEvent& e);
  bool onBackButton(const TouchEvent& e);
  void playClick();
  void motion();
  void detachHandlers();
  void releaseAll();
  void leaveByButton();
  void leaveByBackKey();

  app::AppState& app_;
  Engine& engine_;

  Group* group_ = nullptr;
  Picture* background_ = nullptr;
  std::vector<Picture*> blocks_;  // in the order of making
  std::array<Picture*, 4> raisedBlocks_{};
  Picture* vibratoryBody_ = nullptr;
  Sprite* vibratoryTyres_ = nullptr;
  Picture* rollerBody_ = nullptr;
  Sprite* rollerDrum_ = nullptr;
  Sprite* rollerTyres_ = nullptr;
  Text* leftText_ = nullptr;
  Text* rightText_ = nullptr;
  LinkButton rate_, moreApps_, web_, social_;
  Picture* backButton_ = nullptr;
  Picture* backLabel_ = nullptr;
  std::unique_ptr<puzzle::Fireworks> fireworks_;
  std::unique_ptr<SettingsPanel> panel_;
  std::vector<std::shared_ptr<const SheetData>> sheets_;
  std::vector<SoundId> sounds_;
  SoundId buttonSound_ = 0;

  int leftPasses_ = 0;
  int rightPasses_ = 0;
  bool socialAttached_ = false;
  bool backArmed_ = false;
  bool backActive_ = false;
  int backTouch_ = -1;
  bool backPending_ = false;  // the back key was seen while a change ran
  bool left_ = false;
  int64_t steps_ = 0;
  ListenerId stepId_ = 0;
  ListenerId listenId_ = 0;
  TimerId armTimer_ = 0;
};

}  // namespace gp::parents
