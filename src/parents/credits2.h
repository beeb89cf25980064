// Scene `credits2`, the parents' corner: credits carried across by a
// vibratory roller and a road roller, fireworks behind a row of grey blocks,
// links to the store and the web, the parents' settings, and a back button.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appstate/app_state.h"
#include "appstate/links.h"
#include "engine/engine.h"
#include "kit/hooks.h"
#include "kit/leave_to_title.h"
#include "kit/press_button.h"
#include "kit/sheet_holder.h"
#include "kit/sound_list.h"
#include "parents/settings_panel.h"
#include "puzzle/fireworks.h"
#include "puzzle/layout.h"
#include "scenes/scene_module.h"

namespace gp::parents {

class Credits2 : public scenes::SceneModule {
 public:
  explicit Credits2(appstate::AppState& app);
  ~Credits2() override;

  // The scene's `new`.
  std::unique_ptr<Group> create(const scenes::Params& params) override;
  // The back key: leaves as the back button does, unless it has left already.
  bool onBack() override { return leave(); }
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
  Picture* rateButton() const { return rate_; }
  Picture* moreAppsButton() const { return moreApps_; }
  Picture* webButton() const { return web_; }
  Picture* socialButton() const { return social_; }
  Picture* backButton() const { return backButton_; }
  Picture* backLabel() const { return backLabel_; }
  bool backButtonArmed() const { return backPress_ && backPress_->armed(); }
  puzzle::Fireworks* fireworks() const { return fireworks_.get(); }
  SettingsPanel* settings() const { return panel_.get(); }
  int64_t stepCount() const { return steps_; }
  bool left() const { return leave_.left(); }

 private:
  void reset();
  std::unique_ptr<Picture> picture(const std::string& file, const layout::PictureSpec& spec);
  std::unique_ptr<Sprite> sprite(const layout::SpriteSpec& spec, Sequence seq);
  // Makes `pic` a link button that opens `link` on a release inside.
  void linkButton(Picture& pic, const appstate::links::Link& link);
  void openLink(const appstate::links::Link& link);
  void motion();
  void detachHandlers();
  // Lets everything go and asks for the title; false once it has left.
  bool leave();

  appstate::AppState& app_;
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
  Picture* rate_ = nullptr;
  Picture* moreApps_ = nullptr;
  Picture* web_ = nullptr;
  Picture* social_ = nullptr;
  Picture* backButton_ = nullptr;
  Picture* backLabel_ = nullptr;
  std::unique_ptr<puzzle::Fireworks> fireworks_;
  std::unique_ptr<SettingsPanel> panel_;
  kit::SoundList sounds_;
  kit::SheetHolder sheets_;
  kit::Hooks hooks_;  // the per-frame step
  kit::LeaveToTitle leave_;
  // More apps, rate, web and (when shown) social; then the back button.
  std::vector<std::unique_ptr<kit::PressButton>> links_;
  std::unique_ptr<kit::PressButton> backPress_;

  int leftPasses_ = 0;
  int rightPasses_ = 0;
  int64_t steps_ = 0;
};

}  // namespace gp::parents
