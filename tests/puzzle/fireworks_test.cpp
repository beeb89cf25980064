#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/headless/headless.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "puzzle/fireworks.h"

namespace gp::puzzle {
namespace {

class SoundTrace : public TraceSink {
 public:
  void write(const nlohmann::json& e) override {
    if (e.value("event", "") == "sound") sounds.push_back(e.value("file", ""));
  }
  size_t count(const std::string& file) const { return size_t(std::count(sounds.begin(), sounds.end(), file)); }
  size_t count(const std::array<const char*, 3>& files) const {
    size_t n = 0;
    for (const char* f : files) n += count(f);
    return n;
  }
  std::vector<std::string> sounds;
};

// The game's three variants of each fireworks sound.
const std::array<const char*, 3> kLaunchSounds{"fireworks_launch.wav", "fireworks_launch2.wav", "fireworks_launch3.wav"};
const std::array<const char*, 3> kExplodeSounds{"fireworks_explode.wav", "fireworks_explode2.wav",
                                                "fireworks_explode3.wav"};

EngineServices services(uint32_t seed = 7) {
  EngineServices s;
  s.outputW = 480;
  s.outputH = 320;
  s.assetDir = GP_ASSET_DIR;
  s.seed = seed;
  return s;
}

// Engine, particle package and fireworks of one scene, emitters in a group.
struct Show {
  explicit Show(const FireworksConfig& config, uint32_t seed = 7)
      : engine(services(seed)), fw(engine, particles, config) {
    engine.setTrace(&trace);
    group = engine.newGroup();
    for (auto& e : fw.takeEmitters()) emitters.push_back(group->insert(std::move(e)));
  }
  Emitter* burst(int n) const { return emitters.at(size_t(n)); }

  SoundTrace trace;
  Engine engine;
  ParticleSystem particles{engine};
  Fireworks fw;
  std::unique_ptr<Group> group;
  std::vector<Emitter*> emitters;  // Launcher, Explosion1..3
};

bool inRange(const Color& c, double lo, double hi) {
  for (double v : {c.r, c.g, c.b})
    if (v < lo || v > hi) return false;
  return true;
}

TEST(Fireworks, EmittersStandWhereTheSceneWantsAndRocketsAndSparksTakeItsValues) {
  struct Case {
    const char* scene;
    FireworksConfig config;
    Vec2 launch, park;
    double rocketSpeed, sparkSpeed, sparkRadius;
  };
  const Case cases[] = {
      {"credits2", kCredits2Fireworks, {240, 210}, {240, 210}, 100, 65, 30},
      {"puzzle4/8", kPuzzleFireworks, {290, 185}, {188, 285}, 75, 25, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Show s(c.config);
    const char* names[] = {"Launcher", "Explosion1", "Explosion2", "Explosion3"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s.emitters[size_t(i)]->name, names[i]);
      EXPECT_EQ(s.particles.emitter(names[i]), s.emitters[size_t(i)]);
      EXPECT_EQ(s.emitters[size_t(i)]->particleCount(), 0u);
    }
    EXPECT_EQ(s.fw.launcher(), s.emitters[0]);
    EXPECT_DOUBLE_EQ(s.emitters[0]->x, c.launch.x);
    EXPECT_DOUBLE_EQ(s.emitters[0]->y, c.launch.y);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(s.fw.burstEmitter(n), s.burst(n));
      EXPECT_DOUBLE_EQ(s.burst(n)->x, c.park.x);
      EXPECT_DOUBLE_EQ(s.burst(n)->y, c.park.y);
      EXPECT_DOUBLE_EQ(s.burst(n)->rotation, 180);
    }

    // A rocket flies up along the launcher's turn at the scene's speed.
    s.emitters[0]->rotation = 10;
    s.emitters[0]->burst();
    ASSERT_EQ(s.emitters[0]->particleCount(), 1u);
    const Particle& r = s.emitters[0]->particles()[0];
    EXPECT_DOUBLE_EQ(r.position.x, c.launch.x);
    EXPECT_DOUBLE_EQ(r.position.y, c.launch.y);
    const double speed = std::hypot(r.velocity.x, r.velocity.y);
    EXPECT_GE(speed, c.rocketSpeed);
    EXPECT_LT(speed, c.rocketSpeed + 50);
    const double dir = std::atan2(r.velocity.x, -r.velocity.y) * 180 / M_PI;
    EXPECT_NEAR(dir, 10, 7.5 + 1e-9);

    // Stars are born at the burst point, sparks on the scene's ring.
    s.fw.rocketEnded({200, 100});
    ASSERT_EQ(s.burst(1)->particleCount(), 28u);
    int stars = 0;
    for (const Particle& p : s.burst(1)->particles()) {
      const double d = std::hypot(p.position.x - 200, p.position.y - 100);
      if (p.typeName() == "StarsAndSmoke") {
        ++stars;
        EXPECT_NEAR(d, 0, 1e-9);
      } else {
        EXPECT_EQ(p.typeName(), "Explosion");
        EXPECT_NEAR(d, c.sparkRadius, 1e-9);
        const double v = std::hypot(p.velocity.x, p.velocity.y);
        EXPECT_GE(v, c.sparkSpeed);
        EXPECT_LT(v, c.sparkSpeed + 65);
      }
    }
    EXPECT_EQ(stars, 3);
  }
}

// The show with the engine's own random numbers, at least five minutes of it
// and on until two launches have come in consecutive frames: every launch
// gives one rocket and one launch sound, every rocket end one burst of 28 and
// one burst sound, and the colours stay light.
TEST(Fireworks, RandomLaunchesGiveOneRocketEachAndEveryRocketBurstsOnce) {
  Show s(kPuzzleFireworks, 11);
  Emitter* launcher = s.emitters[0];
  const int minFrames = 9000, maxFrames = 200000;
  int frames = 0;
  int launches = 0;
  int consecutive = 0;
  int lastLaunch = -10;
  size_t burstsSeen = 0;
  for (int f = 0; f < maxFrames && (f < minFrames || consecutive == 0); ++f, ++frames) {
    const size_t rockets = launcher->particleCount();
    const size_t launchSounds = s.trace.count(kLaunchSounds);
    const bool launched = s.fw.launchAttempt();
    ASSERT_EQ(launcher->particleCount(), rockets + (launched ? 1 : 0)) << "frame " << f;
    ASSERT_EQ(s.trace.count(kLaunchSounds), launchSounds + (launched ? 1 : 0));
    if (launched) {
      ++launches;
      if (lastLaunch == f - 1) ++consecutive;
      lastLaunch = f;
      EXPECT_GE(launcher->rotation, -15);
      EXPECT_LT(launcher->rotation, 15);
      const Particle& r = launcher->particles().back();
      EXPECT_TRUE(inRange(r.color, 0.5, 1 - 1e-12)) << r.color.r << " " << r.color.g << " " << r.color.b;
    }

    const int turn = s.fw.burstTurn();
    s.particles.step();
    const size_t explodes = s.trace.count(kExplodeSounds);
    if (explodes > burstsSeen) {
      ASSERT_EQ(explodes, burstsSeen + 1) << "two rockets ended in frame " << f;
      burstsSeen = explodes;
      EXPECT_EQ(s.fw.burstTurn(), turn % 3 + 1);
      Emitter* e = s.burst(turn);
      const Particle* star = nullptr;
      const Particle* spark = nullptr;
      for (auto it = e->particles().rbegin(); it != e->particles().rbegin() + 28; ++it)
        (it->typeName() == "StarsAndSmoke" ? star : spark) = &*it;
      ASSERT_TRUE(star && spark);
      EXPECT_TRUE(inRange(star->color, 0.502, 1)) << star->color.r << " " << star->color.g << " " << star->color.b;
      EXPECT_TRUE(inRange(spark->color, 0.502, 1));
      EXPECT_FALSE(star->color.r == spark->color.r && star->color.g == spark->color.g &&
                   star->color.b == spark->color.b);
    }
  }
  // One chance in ninety per frame.
  EXPECT_GT(launches, frames / 130);
  EXPECT_LT(launches, frames / 65);
  EXPECT_GE(consecutive, 1) << "no two launches in a row in " << frames << " frames";
  // Every rocket that is gone has burst, and never twice.
  EXPECT_EQ(s.trace.count(kExplodeSounds), size_t(launches) - launcher->particleCount());
  EXPECT_EQ(s.trace.count(kLaunchSounds), size_t(launches));
  // Every variant comes up, none much more often than the others.
  for (const auto* files : {&kLaunchSounds, &kExplodeSounds})
    for (const char* f : *files) {
      EXPECT_GT(s.trace.count(f), size_t(launches) / 5) << f;
      EXPECT_LT(s.trace.count(f), size_t(launches) / 2) << f;
    }
}

TEST(Fireworks, BurstsTakeTheEmittersInTurnEachAtItsOwnRocketsEnd) {
  Show s(kPuzzleFireworks);
  Emitter* launcher = s.emitters[0];
  const double turns[] = {-15, 0, 12, 5};
  std::vector<int> burstEmitters;   // which emitter each explode sound came with
  std::vector<Vec2> burstPoints;
  size_t explodes = 0;
  std::vector<Particle> alive;
  for (int f = 0; f < 80; ++f) {
    if (f % 8 == 0 && f / 8 < 4) {
      launcher->rotation = turns[f / 8];
      launcher->burst();
    }
    alive = launcher->particles();
    const std::vector<Particle> firstBefore = s.burst(1)->particles();
    std::array<size_t, 3> counts{s.burst(1)->particleCount(), s.burst(2)->particleCount(),
                                 s.burst(3)->particleCount()};
    s.particles.step();
    if (s.trace.count(kExplodeSounds) == explodes) continue;
    ++explodes;
    ASSERT_EQ(s.trace.count(kExplodeSounds), explodes);
    // The rocket that ended is the oldest one; it was not moved in its last step.
    ASSERT_FALSE(alive.empty());
    const Vec2 end = alive.front().position;
    int grown = 0;
    for (int n = 1; n <= 3; ++n)
      if (s.burst(n)->particleCount() == counts[size_t(n - 1)] + 28) grown = n;
    ASSERT_NE(grown, 0) << "frame " << f;
    burstEmitters.push_back(grown);
    Emitter* e = s.burst(grown);
    EXPECT_DOUBLE_EQ(e->x, end.x);
    EXPECT_DOUBLE_EQ(e->y, end.y);
    burstPoints.push_back(end);
    // Particles of an earlier burst from the same emitter are not dragged
    // along: each moves at most its own step (sparks fly up to 130 units/s).
    for (size_t k = 0; k < firstBefore.size() && grown == 1; ++k) {
      const Particle& p = e->particles()[k];
      EXPECT_LT(std::hypot(p.position.x - firstBefore[k].position.x, p.position.y - firstBefore[k].position.y),
                (65 + 65) / 30.0);
    }
    // The new stars are born right there.
    const auto& ps = e->particles();
    for (size_t k = ps.size() - 28; k < ps.size(); ++k)
      if (ps[k].typeName() == "StarsAndSmoke") {
        EXPECT_DOUBLE_EQ(ps[k].position.x, end.x);
        EXPECT_DOUBLE_EQ(ps[k].position.y, end.y);
      }
  }
  EXPECT_EQ(burstEmitters, (std::vector<int>{1, 2, 3, 1}));
  ASSERT_EQ(burstPoints.size(), 4u);
  // Rockets at different turns end at different points; the first burst is
  // still alive beside the fourth.
  EXPECT_GT(std::hypot(burstPoints[3].x - burstPoints[0].x, burstPoints[3].y - burstPoints[0].y), 5);
  EXPECT_EQ(s.burst(1)->particleCount(), 56u);
  EXPECT_EQ(s.trace.count(kExplodeSounds), 4u);
}

TEST(Fireworks, ClearLeavesNothingAliveAndNothingToPlay) {
  Show s(kCredits2Fireworks);
  const size_t sounds = s.engine.loadedSoundCount();
  s.emitters[0]->burst();
  s.fw.rocketEnded({100, 100});
  s.fw.rocketEnded({300, 100});
  s.particles.step();
  ASSERT_GT(s.particles.particleCount(), 0u);
  s.trace.sounds.clear();

  s.fw.clear();
  for (Emitter* e : s.emitters) {
    EXPECT_TRUE(e->inert()) << e->name;
    EXPECT_EQ(e->particleCount(), 0u);
  }
  EXPECT_EQ(s.particles.particleCount(), 0u);
  EXPECT_EQ(s.particles.emitterCount(), 0u);
  for (const char* t : {"Rocket", "StarsAndSmoke", "Explosion"}) EXPECT_EQ(s.particles.type(t), nullptr) << t;
  EXPECT_EQ(s.engine.loadedSoundCount(), sounds - 6);  // three launch and three burst sounds
  for (int f = 0; f < 900; ++f) {
    EXPECT_FALSE(s.fw.launchAttempt());
    s.particles.step();
  }
  s.fw.rocketEnded({100, 100});
  EXPECT_TRUE(s.trace.sounds.empty());
  s.fw.clear();  // twice is harmless
  EXPECT_EQ(s.engine.loadedSoundCount(), sounds - 6);
}

TEST(Fireworks, AStaleShowLeavesTheNextScenesFireworksAlone) {
  Engine engine{services()};
  ParticleSystem particles{engine};
  auto group = engine.newGroup();
  {
    // Gone before its emitters: a rocket ending later must not call back.
    Fireworks early(engine, particles, kPuzzleFireworks);
    auto es = early.takeEmitters();
    es[0]->burst();
    for (auto& e : es) group->insert(std::move(e));
  }
  for (int f = 0; f < 40; ++f) particles.step();  // the rocket's life ends here
  EXPECT_EQ(particles.particleCount(), 0u);

  // The scene clears the package on leaving; the next scene defines the
  // types anew; a late clear of the old fireworks must not touch them.
  Fireworks stale(engine, particles, kPuzzleFireworks);
  particles.clear();
  Fireworks next(engine, particles, kCredits2Fireworks);
  stale.clear();
  stale.rocketEnded({10, 10});
  ASSERT_NE(particles.type("Rocket"), nullptr);
  EXPECT_DOUBLE_EQ(particles.type("Rocket")->lifeMs, 2000);
  EXPECT_DOUBLE_EQ(particles.type("StarsAndSmoke")->color.r, 1);  // untouched
  auto es = next.takeEmitters();
  next.rocketEnded({240, 100});
  EXPECT_EQ(es[1]->particleCount(), 28u);
}

// A night sky with three bursts of different ages and two rockets on the way
// up. With GP_SHOT_DIR set the frame is written there as
// fireworks.png.
TEST(FireworksShot, BurstsAndRocketsOverANightSky) {
  HeadlessDisplay display(960, 640);
  ASSERT_TRUE(display.ok()) << display.error();
  EngineServices sv = services(5);
  sv.renderer = &display.renderer();
  sv.outputW = display.width();
  sv.outputH = display.height();
  Engine engine{sv};
  ParticleSystem particles{engine};
  Fireworks fw{engine, particles, kCredits2Fireworks};
  const Color night{0.04, 0.06, 0.18, 1};
  Rect* bg = engine.stage().insert(engine.newRect(480, 320, night));
  bg->setAnchor(0, 0);
  for (auto& e : fw.takeEmitters()) engine.stage().insert(std::move(e));
  Emitter* launcher = fw.launcher();

  // Bursts of 1.1 s, 0.7 s and 0.3 s; rockets of 0.5 s and 0.3 s.
  const Vec2 points[] = {{130, 90}, {350, 70}, {250, 140}};
  auto steps = [&](int n) {
    for (int k = 0; k < n; ++k) particles.step();
  };
  auto launch = [&](double turn) {
    launcher->rotation = turn;
    launcher->burst();
  };
  fw.rocketEnded(points[0]);
  steps(12);
  fw.rocketEnded(points[1]);
  steps(6);
  launch(-10);
  steps(6);
  fw.rocketEnded(points[2]);
  launch(8);
  steps(9);
  ASSERT_EQ(launcher->particleCount(), 2u);
  engine.render();

  if (const char* dir = std::getenv("GP_SHOT_DIR")) {
    std::string err;
    EXPECT_TRUE(display.savePng(std::string(dir) + "/fireworks.png", err)) << err;
  }

  auto brightness = [&](Vec2 content) {
    const uint32_t px = display.pixel(int(content.x * 2), int(content.y * 2));
    return int(px >> 16 & 255) + int(px >> 8 & 255) + int(px & 255);
  };
  const int sky = int((night.r + night.g + night.b) * 255 + 0.5);
  auto brightestNear = [&](Vec2 c, int radius) {
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) best = std::max(best, brightness({c.x + dx, c.y + dy}));
    return best;
  };
  for (const Vec2& p : points) EXPECT_GT(brightestNear(p, 20), sky + 150) << p.x << "," << p.y;
  for (const Particle& r : launcher->particles()) EXPECT_GT(brightestNear(r.position, 4), sky + 150);
  EXPECT_LT(brightness({20, 300}), sky + 10);  // the sky elsewhere stays dark
}

}  // namespace
}  // namespace gp::puzzle
