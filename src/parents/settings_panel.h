// The parents' settings on the parents' corner: four switches (sound, easy
// placing, stay in the game, switch play), switch play's pace while it is on,
// and, in kiosk mode, a hold-gated "Leave the game" button that ends the app
// once the settings are saved.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "appstate/app_state.h"
#include "engine/display.h"
#include "kit/press_button.h"
#include "kit/sound_list.h"

namespace gp::parents {

enum class Setting { Sound, EasyPlacing, StayInGame, SwitchPlay };

class SettingsPanel {
 public:
  // `sounds`: the scene's, with "button.wav" among them.
  SettingsPanel(appstate::AppState& app, const kit::SoundList& sounds);

  // Makes the panel's objects; the caller inserts the group into its scene.
  std::unique_ptr<Group> build();
  // Touch handlers of the switches and the leave button.
  void attach();
  void detach();
  // Once per frame: counts the leave hold.
  void step();

  bool value(Setting s) const;
  Picture* toggle(Setting s) const { return toggles_[size_t(s)].pic; }
  // Whether the platform offers the setting (a web page cannot stay in the game).
  bool offered(Setting s) const;
  Text* label(Setting s) const { return toggles_[size_t(s)].label; }
  Picture* leaveButton() const { return leaveButton_; }
  // The chip of a pace of `seconds` (1 to 3), shown while switch play is on.
  Picture* paceChip(int seconds) const { return chips_.at(size_t(seconds - 1)).pic; }
  Text* paceLabel(int seconds) const { return chips_.at(size_t(seconds - 1)).label; }
  int leaveHoldFrames() const { return holdFrames_; }

 private:
  struct Toggle {
    Setting setting;
    Picture* pic = nullptr;
    Text* label = nullptr;
    std::unique_ptr<kit::PressButton> press = nullptr;  // flips the setting on a release inside
  };
  struct Chip {
    Picture* pic = nullptr;
    Text* label = nullptr;
    std::unique_ptr<kit::PressButton> press = nullptr;  // chooses the pace on a release inside
  };
  bool onLeave(const TouchEvent& e);
  void flip(Setting s);
  void choosePace(int seconds);
  void showPace();
  void showLeave();
  void leaveGame();

  appstate::AppState& app_;
  const kit::SoundList& sounds_;
  std::array<Toggle, 4> toggles_{
      {{Setting::Sound}, {Setting::EasyPlacing}, {Setting::StayInGame}, {Setting::SwitchPlay}}};
  std::array<Chip, 3> chips_{};
  Picture* leaveButton_ = nullptr;
  Text* leaveLabel_ = nullptr;
  Text* leaveHint_ = nullptr;
  int holdTouch_ = -1;
  int holdFrames_ = 0;
  bool attached_ = false;
};

}  // namespace gp::parents
