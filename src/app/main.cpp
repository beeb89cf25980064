// Start-up: global state, scene manager, build flags, splash, settings,
// back key, and the hand-over to the first scene.
#include "appstate/app_state.h"
#include "appstate/back_key.h"
#include "app/game.h"
#include "app/scenes.h"
#include "app/splash.h"
#include "scenes/stagehand.h"
#include "storage/defaults.h"
#include "text/fonts.h"
#include "text/language.h"

namespace gp::app {

using appstate::AppState;
using appstate::BuildFlags;

namespace {

// The family, language and script for a text; the platform finds the face.
TextStyle fontFor(const std::string& language, const std::string& utf8) {
  const text::TextFont font = text::textFontFor(language, utf8);
  TextStyle st;
  st.family = std::string(font.family);
  st.language = std::string(font.languageTag);
  st.script = std::string(font.script);
  st.rightToLeft = font.direction == text::TextDirection::RightToLeft;
  return st;
}

class StartedGame : public Game {
 public:
  StartedGame(Engine& engine, const StartOptions& opt) : app_(engine), firstScene_(opt.firstScene) {
    // 1-2. Status bar hidden; the game prints nothing in normal running.
    engine.hideStatusBar();
    // 3. The translation table (no text before the hand-over needs it).
    if (opt.deferToFirstFrame)
      translationsPending_ = true;
    else
      loadTranslations();
    // 4. The language.
    const SystemInfo& sys = engine.system();
    app_.language = text::chooseLanguageCode(sys.platformName, sys.localeIdentifier, sys.languageCode);
    text::verifyTextLang(app_.language);
    engine.setFontChooser([language = app_.language](const std::string& utf8) { return fontFor(language, utf8); });
    // The bands stay open as far as the shared 693 x 360 art reaches; beyond
    // it the screen shows the frame's wood.
    engine.setBandMask({SplashLayout::kBackdropX, SplashLayout::kBackdropY, SplashLayout::kBackdropW,
                        SplashLayout::kBackdropH},
                       kBandColor);
    // 5. The scene manager.
    stagehand_ = std::make_unique<scenes::Stagehand>(engine);
    app_.stagehand = stagehand_.get();
    // 6. The particle package (once for all scenes) and the box store.
    app_.particles = std::make_unique<ParticleSystem>(engine);
    auto onError = [&engine](const std::string& m) { engine.reportError(m); };
    app_.boxes = std::make_unique<BoxStore>(engine.boxFiles(), onError);
    app_.boxes->setOnSaved([&engine](const Box& box) {
      engine.trace({{"event", "settings"}, {"values", box.values()}});
    });
    // 7. Build flags.
    app_.flags = BuildFlags::forStore(opt.storeFlag, opt.googleplus);
    if (!app_.flags.valid()) {
      engine.reportError("unknown store flag \"" + opt.storeFlag + "\"; using " + appstate::kDefaultTarget);
      app_.flags = BuildFlags::forStore(appstate::kDefaultTarget, opt.googleplus);
    }
    registerScenes(app_, stagehand_->scenes());
    // 8-9. The splash and its timeline.
    splash_ = std::make_unique<Splash>(engine);
    // 10. Settings defaults.
    // Read-modify-writes of the box run under its lock: a game started at the
    // same moment never loses this one's counter step, nor this one its.
    app_.settings = std::make_unique<storage::Settings>(app_.boxes->open(storage::kBoxName));
    if (opt.deferToFirstFrame)
      defaultsPending_ = true;  // the keys read below are none that the defaults touch
    else
      writeDefaults();
    // The parents' settings: the player's own choices, else the system's
    // defaults, else the built-in ones.
    std::string problem;
    const storage::ParentsDefaults defaults = storage::readParentsDefaults(opt.defaultsFile, problem);
    if (!problem.empty()) engine.reportError(problem);
    engine.setMuted(opt.nosound || !app_.settings->soundOn(defaults.sound));
    app_.easyPlacing = app_.settings->easyPlacing(defaults.easyPlacing);
    app_.kiosk = opt.kiosk || app_.settings->kioskMode(defaults.kiosk);
    app_.switchPlay = opt.switchPlay || app_.settings->switchPlay(defaults.switchPlay);
    app_.switchPace = app_.settings->switchPace(defaults.switchPace);
    if (opt.switchPace > 0) app_.switchPace = opt.switchPace;
    if (app_.kiosk) engine.setKioskMode(true);
    // 11-12. (`switchscene` starts down in the scene manager.)
    appstate::installBackKey(app_);
    // 13.
    handOver_ = engine.hookTimer(SplashLayout::kHandOver, [this] { handOver(); });
    // The first scene's pictures are decoded while the splash shows (after
    // the first frame where that waits).
    if (opt.deferToFirstFrame)
      preparePending_ = true;
    else
      stagehand_->prepareScene(firstScene_);
    engine.trace({{"event", "start"}, {"language", app_.language}, {"platform", sys.platformName}});
  }

  void firstFrameShown() override {
    if (translationsPending_) {
      translationsPending_ = false;
      loadTranslations();
    }
    if (defaultsPending_) {
      defaultsPending_ = false;
      writeDefaults();
    }
    if (preparePending_) {
      preparePending_ = false;
      stagehand_->prepareScene(firstScene_);
    }
  }

  ~StartedGame() override {
    // Scene modules hold the app state; they go before it does.
    handOver_.reset();
    stagehand_->scenes().unloadAll();
  }

  scenes::Stagehand& stagehand() override { return *stagehand_; }

 private:
  void loadTranslations() {
    Engine& engine = app_.engine;
    const AssetSource::Read file = engine.assets().read("translations.json", text::kMaxTranslationBytes);
    const std::string where = engine.assets().locate("translations.json");
    const text::LoadResult r = file.ok ? app_.translations.loadText(file.bytes, where)
                                       : text::LoadResult{false, where + ": cannot read file (" + file.error + ")"};
    if (!r.ok) engine.reportError(r.error);
  }

  void writeDefaults() {
    app_.settings->box().update([this](Box&) {
      app_.settings->writeDefaults();
      return true;
    });
  }

  void handOver() {
    firstFrameShown();  // a window that never showed a frame still gets these before the title
    Engine& engine = app_.engine;
    splash_->group()->adopt(stagehand_->stagehandView());
    storage::Settings& s = *app_.settings;
    // The counter as stored now: the one read at launch unless another game
    // advanced it meanwhile.
    s.box().update([&](Box&) {
      const std::string counter = s.ratingData();
      if (counter == "0") {
        s.setRatingData("1");
      } else if (counter == "1") {
        s.setRatingData(app_.flags.otherapp || app_.flags.freeapp ? "10" : "2");
      } else if (counter == "2") {
        s.setShowratingspopup(true);
      } else {
        return false;
      }
      return true;
    });
    splash_->finish();
    stagehand_->changeScene(firstScene_);
    (void)engine;
  }

  AppState app_;
  std::unique_ptr<scenes::Stagehand> stagehand_;
  std::string firstScene_;
  std::unique_ptr<Splash> splash_;
  Hook handOver_;
  bool translationsPending_ = false, defaultsPending_ = false, preparePending_ = false;
};

}  // namespace

std::unique_ptr<Game> startGame(Engine& engine, const StartOptions& options) {
  return std::make_unique<StartedGame>(engine, options);
}

}  // namespace gp::app
