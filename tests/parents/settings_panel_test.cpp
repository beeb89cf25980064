// The parents' settings on the parents' corner: the switches persist across
// launches, an older box reads as the defaults, sound off is silent, and
// kiosk mode keeps the child in the game until the leave button's hold.
#include <gtest/gtest.h>

#include <fstream>

#include "parents/credits2_layout.h"
#include "parents/credits_session.h"
#include "storage/temp_dir.h"
#include "title/title.h"

namespace gp {
namespace {

using parents::Setting;
using testing::CreditsRun;
using testing::CreditsSession;

CreditsRun inDir(const std::filesystem::path& dir, bool kiosk = false) {
  CreditsRun r;
  r.settingsDir = dir;
  r.kiosk = kiosk;
  return r;
}

void tapToggle(CreditsSession& c, Setting s) {
  const DisplayObject& t = *c.scene->settings()->toggle(s);
  c.tap(t.x, t.y);
}

nlohmann::json lastSaved(const CreditsSession& c) {
  const auto saves = c.events("settings");
  EXPECT_FALSE(saves.empty()) << "no save traced";
  return saves.empty() ? nlohmann::json() : saves.back()["values"];
}

// Each switch flips its setting, shows it, and saves it at once; the next
// launch starts with what was set. The four older keys are left alone.
TEST(ParentsSettings, SwitchesPersistAcrossLaunches) {
  testing::TempDir dir;
  {
    CreditsSession c(inDir(dir.path()));
    c.onScreen();
    parents::SettingsPanel& p = *c.scene->settings();
    EXPECT_TRUE(p.value(Setting::Sound));
    EXPECT_FALSE(p.value(Setting::EasyPlacing));
    EXPECT_FALSE(p.value(Setting::StayInGame));
    EXPECT_FALSE(lastSaved(c).contains("soundon"));  // nothing written until a parent acts
    for (Setting s : {Setting::Sound, Setting::EasyPlacing, Setting::StayInGame}) tapToggle(c, s);
    EXPECT_EQ(p.toggle(Setting::Sound)->name, parents::kToggleOff);
    EXPECT_EQ(p.toggle(Setting::EasyPlacing)->name, parents::kToggleOn);
    EXPECT_EQ(p.toggle(Setting::StayInGame)->name, parents::kToggleOn);
    const nlohmann::json v = lastSaved(c);
    EXPECT_EQ(v["soundon"], false);
    EXPECT_EQ(v["easyplacing"], true);
    EXPECT_EQ(v["kioskmode"], true);
    EXPECT_EQ(v["adsactive6"], true);
    EXPECT_TRUE(c.engine().muted());
    EXPECT_TRUE(c.s->platform().kiosk);
    EXPECT_TRUE(c.scene->settings()->leaveButton()->visible);
  }
  {
    CreditsSession c(inDir(dir.path()));
    parents::SettingsPanel& p = *c.scene->settings();
    EXPECT_FALSE(p.value(Setting::Sound));
    EXPECT_TRUE(p.value(Setting::EasyPlacing));
    EXPECT_TRUE(p.value(Setting::StayInGame));
    EXPECT_TRUE(c.s->platform().kiosk);
    EXPECT_EQ(p.toggle(Setting::Sound)->name, parents::kToggleOff);
    // Turned back, for the launch after.
    c.onScreen();
    tapToggle(c, Setting::StayInGame);
    EXPECT_FALSE(c.s->platform().kiosk);
    EXPECT_FALSE(p.leaveButton()->visible);
  }
  CreditsSession c(inDir(dir.path()));
  EXPECT_FALSE(c.scene->settings()->value(Setting::StayInGame));
}

// Switch play's switch, and its pace while it is on: each stored at once and
// in force on the next launch (the title scans at that pace).
TEST(ParentsSettings, SwitchPlayAndItsPacePersist) {
  testing::TempDir dir;
  {
    CreditsSession c(inDir(dir.path()));
    c.onScreen();
    parents::SettingsPanel& p = *c.scene->settings();
    EXPECT_FALSE(p.value(Setting::SwitchPlay));
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(p.paceChip(k)->visible);
    tapToggle(c, Setting::SwitchPlay);
    EXPECT_EQ(lastSaved(c)["switchplay"], true);
    EXPECT_FALSE(lastSaved(c).contains("switchpace"));  // the default until a parent picks one
    for (int k = 1; k <= 3; ++k) {
      EXPECT_TRUE(p.paceChip(k)->visible);
      EXPECT_EQ(p.paceChip(k)->name, k == 2 ? parents::kPaceChipOn : parents::kPaceChipOff);
    }
    c.tap(p.paceChip(3)->x, p.paceChip(3)->y);
    EXPECT_EQ(lastSaved(c)["switchpace"], 3);
    EXPECT_EQ(p.paceChip(3)->name, parents::kPaceChipOn);
    EXPECT_EQ(p.paceChip(2)->name, parents::kPaceChipOff);
  }
  {
    CreditsSession t(inDir(dir.path()), "title");
    auto* title = dynamic_cast<title::Title*>(t.s->scenes().get("title"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->scan(), nullptr);
    EXPECT_EQ(title->scan()->paceFrames(), 90);
  }
  // Off again: the pace hides, and stays stored.
  CreditsSession c(inDir(dir.path()));
  c.onScreen();
  parents::SettingsPanel& p = *c.scene->settings();
  EXPECT_EQ(p.paceChip(3)->name, parents::kPaceChipOn);
  tapToggle(c, Setting::SwitchPlay);
  EXPECT_FALSE(p.paceChip(1)->visible);
  const size_t saves = c.events("settings").size();
  c.tap(p.paceChip(1)->x, p.paceChip(1)->y);  // hidden: takes nothing
  EXPECT_EQ(c.events("settings").size(), saves);
  EXPECT_EQ(lastSaved(c)["switchpace"], 3);
  EXPECT_EQ(lastSaved(c)["switchplay"], false);
}

// A web page cannot hold the screen: no stay-in-the-game switch to see or
// press, and a tap where it would be changes nothing.
TEST(ParentsSettings, NoStayInTheGameInAPage) {
  CreditsRun r;
  r.platform = "Web";
  CreditsSession c(r);
  c.onScreen();
  parents::SettingsPanel& p = *c.scene->settings();
  EXPECT_FALSE(p.toggle(Setting::StayInGame)->visible);
  EXPECT_FALSE(p.label(Setting::StayInGame)->visible);
  EXPECT_TRUE(p.toggle(Setting::Sound)->visible);
  const size_t saves = c.events("settings").size();
  tapToggle(c, Setting::StayInGame);
  EXPECT_FALSE(p.value(Setting::StayInGame));
  EXPECT_FALSE(c.s->platform().kiosk);
  EXPECT_EQ(c.events("settings").size(), saves);
  tapToggle(c, Setting::Sound);  // the others still work
  EXPECT_EQ(lastSaved(c)["soundon"], false);
}

// A box written before these settings existed (or holding junk for them)
// reads as the defaults and keeps its own keys.
TEST(ParentsSettings, OlderBoxReadsAsDefaults) {
  testing::TempDir dir;
  {
    std::ofstream out(dir.path() / "settings.json");
    out << R"({"puzzleplace": 100, "adsactive6": false, "showratingspopup": false, "ratingData": "10",)"
        << R"( "soundon": "no"})";
  }
  CreditsSession c(inDir(dir.path()));
  parents::SettingsPanel& p = *c.scene->settings();
  EXPECT_TRUE(p.value(Setting::Sound));
  EXPECT_FALSE(p.value(Setting::EasyPlacing));
  EXPECT_FALSE(p.value(Setting::StayInGame));
  EXPECT_EQ(lastSaved(c)["adsactive6"], false);
  EXPECT_EQ(lastSaved(c)["ratingData"], "10");
}

// With sound off nothing plays, from the next play on and on every later
// launch: no `sound` event at all.
TEST(ParentsSettings, SoundOffIsSilent) {
  testing::TempDir dir;
  {
    CreditsSession c(inDir(dir.path()));
    c.onScreen();
    tapToggle(c, Setting::Sound);  // the press still clicks
    const int64_t off = c.engine().frame();
    c.tap(parents::kRateButton.pos.x, parents::kRateButton.pos.y);
    c.toStep(1500);  // rockets and bursts
    EXPECT_TRUE(c.events("sound", off).empty());
    EXPECT_FALSE(c.s->platform().urls.empty());
  }
  CreditsSession c(inDir(dir.path()));
  c.toStep(1500);
  EXPECT_TRUE(c.events("sound").empty());
  EXPECT_GT(c.events("scene").size(), 0u);
}

// Kiosk mode: the title's back key asks nothing; the leave button, shown only
// in this mode, ends the app after a hold, with the box saved first; a short
// press or a finger sliding off does not.
TEST(ParentsSettings, KioskKeepsTheChildInUntilTheLeaveHold) {
  testing::TempDir dir;
  for (bool kiosk : {false, true}) {
    CreditsSession t(inDir(dir.path(), kiosk), "title");
    t.s->key("back", "down");
    t.s->step();
    EXPECT_EQ(t.events("alert").size(), kiosk ? 0u : 1u) << "kiosk " << kiosk;
    EXPECT_EQ(t.s->platform().kiosk, kiosk);
  }

  CreditsSession plain(inDir(dir.path()));
  EXPECT_FALSE(plain.scene->settings()->leaveButton()->visible);

  CreditsSession c(inDir(dir.path(), true));
  c.onScreen();
  Picture& leave = *c.scene->settings()->leaveButton();
  ASSERT_TRUE(leave.visible);
  // A short hold, then a hold that slides off: neither leaves.
  c.s->down(leave.x, leave.y);
  c.s->steps(50);
  c.s->up(leave.x, leave.y);
  c.s->step();
  c.s->down(leave.x, leave.y);
  c.s->steps(60);
  c.s->move(leave.x, leave.y + 60);
  c.s->steps(60);
  c.s->up(leave.x, leave.y + 60);
  c.s->step();
  EXPECT_FALSE(c.engine().exitRequested());
  // A full hold.
  const size_t saves = c.events("settings").size();
  c.s->down(leave.x, leave.y);
  for (int i = 0; i < 110 && !c.engine().exitRequested(); ++i) c.s->step();
  EXPECT_TRUE(c.engine().exitRequested());
  ASSERT_EQ(c.events("exit").size(), 1u);
  ASSERT_GT(c.events("settings").size(), saves);
  EXPECT_EQ(c.events("settings").back()["frame"], c.events("exit").back()["frame"]);
}

}  // namespace
}  // namespace gp
