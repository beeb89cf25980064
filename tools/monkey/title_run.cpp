/*
 * Plays one seeded run that starts at the title: random touches, back keys and alert answers until
 * the event budget is spent or the game asks to exit, then a check that the title still leads into
 * a puzzle. Input goes through queue, which records each event and applies it to the session, so
 * keep can write out the same run as a script. The random choices come from the seed, and their
 * order is part of the run: an added or moved draw changes what a seed plays.
 */
#include "monkey/title_run.h"

#include <cmath>
#include <fstream>

#include "parents/credits2_layout.h"
#include "title/title_layout.h"

namespace monkey {

namespace fs = std::filesystem;
using gp::replay::ScriptEvent;

namespace {

constexpr const char* kStores[] = {"googleapp", "appleapp", "amazonapp", "nookapp", "samsungapp", "windowsapp",
                                   "otherapp"};
constexpr const char* kRatings[] = {"0", "1", "2", "10"};

struct Spot {
  double x, y;
  bool hold;  // a gate: held past its count
};

// Where the scenes' buttons and gates are.
std::vector<Spot> spotsOf(const std::string& scene) {
  namespace t = gp::title;
  namespace c = gp::parents;
  if (scene == "title")
    return {{t::kParentsButton.pos.x, t::kParentsButton.pos.y, true},
            {t::kCancelButton.pos.x, t::kCancelButton.pos.y, true},
            {t::kPromoPicture.pos.x, t::kPromoPicture.pos.y, false},
            {t::kNoticeTextPos.x, t::kNoticeTextPos.y, false},
            {40, t::kThumbY, false},
            {240, t::kThumbY, false},
            {440, t::kThumbY, false}};
  if (scene == "credits2")
    return {{c::kRateButton.pos.x, c::kRateButton.pos.y, false},   {c::kMoreAppsButton.pos.x, c::kMoreAppsButton.pos.y, false},
            {c::kWebButton.pos.x, c::kWebButton.pos.y, false},     {c::kSocialButton.pos.x, c::kSocialButton.pos.y, false},
            {c::kTogglePlaces[0].x, c::kTogglePlaces[0].y, false}, {c::kTogglePlaces[1].x, c::kTogglePlaces[1].y, false},
            {c::kTogglePlaces[2].x, c::kTogglePlaces[2].y, false}, {c::kTogglePlaces[3].x, c::kTogglePlaces[3].y, false},
            {c::kPaceChipX - c::kPaceChipSpacing, c::kPaceChipY, false},
            {c::kPaceChipX + c::kPaceChipSpacing, c::kPaceChipY, false},
            {c::kLeaveButton.pos.x, c::kLeaveButton.pos.y, true},
            {c::kBackButton.pos.x, c::kBackButton.pos.y, false}};
  // Any other scene name ends up here too, the splash included, so the list is never empty.
  return {{443, 301, false}};  // a puzzle's back button
}

// Two decimals survive the six digits a stream prints by default, so a kept script holds the
// coordinates that were played: 123.456 is played and written as 123.46.
double tidy(double v) { return std::round(v * 100) / 100; }

}  // namespace

TitleRun::TitleRun(uint64_t seed, const std::string& assets, const fs::path& work)
    : seed_(seed), rng_(seed), work_(work) {
  fs::remove_all(work_);
  fs::create_directories(work_ / "settings");
  opt_.scene = "title";
  opt_.seed = uint32_t(seed & 0xffffffffu);
  opt_.settingsDir = (work_ / "settings").string();
  opt_.assetDir = assets;
  // The remainder keeps the index inside the table even if the draw rounds up to its upper end.
  opt_.storeFlags = {kStores[size_t(pick(0, 7)) % 7]};
  if (chance(0.3)) opt_.storeFlags.push_back("googleplus");
  opt_.kiosk = chance(0.2);
  render_ = chance(0.3);
  // A box as a player's may be: any counter step, the prompt due or not, the
  // notice removed, the parents' settings set.
  nlohmann::json box = {{"puzzleplace", 100},
                        {"adsactive6", chance(0.7)},
                        {"showratingspopup", chance(0.4)},
                        {"ratingData", kRatings[size_t(pick(0, 4)) % 4]}};
  if (chance(0.3)) box["soundon"] = chance(0.5);
  if (chance(0.3)) box["easyplacing"] = chance(0.5);
  if (chance(0.2)) box["kioskmode"] = chance(0.5);
  settings_ = box.dump();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // session is built on that directory.
  std::ofstream(work_ / "settings" / "settings.json") << settings_;
  s_ = std::make_unique<gp::replay::Session>(opt_);
}

TitleRun::~TitleRun() {
  // The session goes before the directory it was given is removed. The error code keeps a failed
  // removal from throwing out of the destructor.
  s_.reset();
  std::error_code ec;
  fs::remove_all(work_, ec);
}

void TitleRun::queue(ScriptEvent e) {
  // frame_ counts the steps already made, so an event belongs to the step that follows it.
  e.frame = int(frame_ + 1);
  script_.push_back(e);
  s_->apply(e);
}

void TitleRun::touch(const char* verb, double x, double y, int id) { queue({0, verb, tidy(x), tidy(y), id, {}, {}, 0}); }
void TitleRun::key(const char* phase) { queue({0, "key", 0, 0, 0, "back", phase, 0}); }

void TitleRun::step() {
  s_->step();
  ++frame_;
  ++reached_[scene()];
  // Drawing runs render every seventh frame, and every tenth of those renders is followed by a
  // release of the frame.
  if (render_ && frame_ % 7 == 0) {
    s_->engine().render();  // the rasteriser, under the sanitizers
    if (frame_ % 70 == 0) s_->display().releaseFrame();
  }
}

std::string TitleRun::scene() {
  const std::string name = s_->stagehand().getCurrScene();
  return name == "main" ? "splash" : name;
}

std::string TitleRun::errors() {
  const auto e = s_->trace().named("error");
  return e.empty() ? std::string() : "error reported: " + e.front().dump();
}

// Returns the number of events queued, 0 when no alert is open.
long TitleRun::answerAlert() {
  const nlohmann::json* a = s_->engine().currentAlert();
  if (!a) return 0;
  const int n = int((*a)["buttons"].size());
  if (chance(0.15)) {  // the back key dismisses it
    key("down");
    step();
    key("up");
    return 2;
  }
  // Answer 0 dismisses and 1 to n name a button, so an alert with two buttons gets 0, 1 or 2.
  queue({0, "alert", 0, 0, 0, {}, {}, int(pick(0, n + 1)) % (n + 1)});
  return 1;
}

long TitleRun::begin() {
  // Id 0 is tried first, then random ones until one is free. That ends soon, as play keeps fewer
  // than three fingers down before it calls this.
  Finger f;
  int id = 0;
  while (fingers_.count(id)) id = int(pick(0, 9));
  const auto spots = spotsOf(scene());
  const double kind = pick(0, 1);
  if (kind < 0.35 && !spots.empty()) {
    const Spot& s = spots[size_t(pick(0, double(spots.size()))) % spots.size()];
    f.x = s.x + pick(-6, 6);
    f.y = s.y + pick(-6, 6);
    f.tx = f.x + pick(-4, 4);
    f.ty = f.y + pick(-4, 4);
    // A gate is mostly held for 95 frames or more before the finger moves or lifts. Otherwise the
    // wait is three frames or so.
    f.hold = s.hold && chance(0.7) ? int(pick(95, 150)) : int(pick(0, 4));
    f.moves = int(pick(0, 3));
  } else if (kind < 0.6) {
    // A strip drag: along the thumbnails' row, far either way.
    f.x = pick(-60, 540);
    f.y = gp::title::kThumbY + pick(-60, 60);
    f.tx = f.x + pick(-900, 900);
    f.ty = f.y + pick(-40, 40);
    f.moves = int(pick(1, 20));
  } else {
    // Anywhere a mouse can be: beyond the art, beyond the window.
    f.x = pick(-400, 880);
    f.y = pick(-250, 570);
    f.tx = pick(-400, 880);
    f.ty = pick(-250, 570);
    f.moves = int(pick(0, 12));
  }
  f.cancel = chance(0.1);
  touch("down", f.x, f.y, id);
  fingers_[id] = f;
  return 1;
}

long TitleRun::advance() {
  long made = 0;
  std::vector<int> done;
  for (auto& [id, f] : fingers_) {
    if (f.hold > 0) {
      --f.hold;
      continue;
    }
    if (f.moves > 0) {
      // Dividing by the moves left gives even steps that end on the target: from 0 to 30 in three
      // moves it goes 10, 20, 30. The lift comes a frame later.
      f.x += (f.tx - f.x) / f.moves;
      f.y += (f.ty - f.y) / f.moves;
      --f.moves;
      touch("move", f.x, f.y, id);
      ++made;
      continue;
    }
    touch(f.cancel ? "cancel" : "up", f.x, f.y, id);
    ++made;
    done.push_back(id);
  }
  // Erased only now, because erasing inside the loop would invalidate its iterator.
  for (int id : done) fingers_.erase(id);
  return made;
}

// Back to the title as a player does: the back key where the store target
// has one, else the scene's back button.
long TitleRun::leave() {
  // Both ways are tried each time, whether or not the key already worked. The last lift takes
  // effect with the caller's next step.
  key("down");
  step();
  key("up");
  step();
  touch("down", 443, 301, 6);
  step();
  touch("up", 443, 301, 6);
  return 4;
}

// After the play: every finger lifted, every prompt answered, the game must
// still lead from its title into a puzzle.
std::string TitleRun::stillAnswers() {
  // Each round clears one obstacle, an alert or a wrong scene, and gives the game 60 frames to
  // settle. Only a title without an alert gets the taps.
  for (int round = 0; round < 12 && !s_->engine().exitRequested(); ++round) {
    if (s_->engine().alertOpen()) queue({0, "alert", 0, 0, 0, {}, {}, 0});
    else if (scene() != "title") leave();
    for (int i = 0; i < 60; ++i) step();
    if (scene() != "title" || s_->engine().alertOpen()) continue;
    // Five taps along the thumbnails' row, each with 50 frames to change the scene. If a tap opens
    // an alert or leads elsewhere, the next round deals with it.
    for (double x : {40.0, 140.0, 240.0, 340.0, 440.0}) {
      touch("down", x, gp::title::kThumbY, 5), step();
      touch("up", x, gp::title::kThumbY, 5);
      for (int i = 0; i < 50; ++i) step();
      if (scene().rfind("puzzle", 0) == 0) return {};
      if (s_->engine().alertOpen() || scene() != "title") break;
    }
  }
  // A game that asked to exit has no title left to test, so this counts as a pass.
  if (s_->engine().exitRequested()) return {};
  return "the title does not lead into a puzzle any more (on " + scene() + ")";
}

std::string TitleRun::play(long budget, long& events) {
  for (int i = 0; i < 140 + int(pick(0, 40)); ++i) step();  // the splash, into the crossfade
  long made = 0;
  std::string puzzleSince;
  long inPuzzle = 0;
  while (made < budget && !s_->engine().exitRequested()) {
    if (s_->engine().alertOpen() && chance(0.25)) made += answerAlert();
    // A hold is mostly left alone (a second finger ends a gate); now and then it is not.
    bool holding = false;
    for (const auto& [id, f] : fingers_) holding |= f.hold > 0;
    if (fingers_.size() < 3 && chance(fingers_.empty() ? 0.5 : holding ? 0.004 : 0.1)) made += begin();
    if (chance(holding ? 0.0005 : 0.003)) key("down"), step(), key("up"), made += 2;
    made += advance();
    step();
    // A puzzle is left again soon: the runs are about the title.
    if (scene().rfind("puzzle", 0) == 0) {
      // From the 61st frame in a puzzle it is left, unless a scene change is under way. The count
      // then restarts, so a try that fails is repeated after another 61 frames.
      if (++inPuzzle > 60 && !s_->stagehand().isChangingScene()) made += leave(), inPuzzle = 0;
    } else {
      inPuzzle = 0;
    }
    // The budget counts events, not frames, so this bounds a run in which too few events are made.
    if (frame_ > 200000) return "runaway";
  }
  // Lifted before stillAnswers, whose taps must not mix with fingers left from the play.
  for (auto& [id, f] : fingers_) touch(chance(0.2) ? "cancel" : "up", f.x, f.y, id), ++made;
  fingers_.clear();
  step();
  events += made;
  // Read before stillAnswers, which may itself make the game exit, so left_ tells only of the
  // random play.
  left_ = s_->engine().exitRequested();
  // A reported error comes first, as it says more than a title that no longer answers. The last
  // check catches errors raised during stillAnswers.
  if (std::string e = errors(); !e.empty()) return e;
  if (left_) return {};
  if (std::string e = stillAnswers(); !e.empty()) return e;
  return errors();
}

std::string TitleRun::keep(const fs::path& dir) {
  const fs::path base = dir / ("monkey-title-" + std::to_string(seed_));
  // This also creates dir itself, which the script file below needs.
  fs::create_directories(base.string() + "-settings");
  std::ofstream(base.string() + "-settings/settings.json") << settings_;
  std::ofstream out(base.string() + ".txt");
  out << "# gravelpup-monkey title seed " << seed_ << "\n";
  for (const auto& e : script_) {
    out << e.frame << ' ' << e.verb << ' ';
    if (e.verb == "key") out << e.key << ' ' << e.phase;
    else if (e.verb == "alert") out << (e.button == 0 ? std::string("dismiss") : std::to_string(e.button));
    else out << e.x << ' ' << e.y << ' ' << e.id;
    out << '\n';
  }
  // The command repeats the seed, settings, store flags and kiosk mode the session was built with,
  // since the script holds only the input.
  std::string cmd = "gravelpup-replay --scene title --seed " + std::to_string(opt_.seed) + " --frames " +
                    std::to_string(frame_) + " --settings " + base.string() + "-settings --script " + base.string() + ".txt";
  for (const auto& f : opt_.storeFlags) cmd += " --store-flag " + f;
  if (opt_.kiosk) cmd += " --kiosk";
  return cmd;
}

}  // namespace monkey
