/*
 * Exercises the sparkle and splat effects against a real engine and particle system, mostly
 * without drawing. The fixture takes both emitters out of the effects object into a group and then
 * advances the particle system by hand, so births, motion and ends can be checked step by step.
 * Sounds are seen through a trace sink hooked to the engine. The last test builds its own engine
 * on a headless display and judges the rendered pixels instead. Thirty steps make one second
 * throughout.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "backend/headless/headless.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "puzzle/effects.h"

namespace gp::puzzle {
namespace {

class SoundTrace : public TraceSink {
 public:
  void write(const nlohmann::json& e) override {
    // The empty defaults let events without these keys pass through unharmed; sounds are kept in
    // the order they were played.
    if (e.value("event", "") == "sound") sounds.push_back(e.value("file", ""));
  }
  std::vector<std::string> sounds;
};

EngineServices services() {
  EngineServices s;
  s.outputW = 480;
  s.outputH = 320;
  s.assetDir = GP_ASSET_DIR;
  // A fixed seed makes the random colours, turns and directions repeat from run to run.
  s.seed = 7;
  return s;
}

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() {
    engine.setTrace(&trace);
    group = engine.newGroup();
    e1 = group->insert(fx.takeSparkleEmitter());
    e3 = group->insert(fx.takeSplatEmitter());
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) particles.step();
  }

  // Declaration order matters: the engine is given a pointer to the trace, and the effects are
  // built on the engine and particles, so each must be declared before its user. Destruction runs
  // backwards, so the group goes first.
  SoundTrace trace;
  Engine engine{services()};
  ParticleSystem particles{engine};
  Effects fx{engine, particles, {52, 90}};
  std::unique_ptr<Group> group;
  // Borrowed pointers; the group owns both emitters after the insert.
  Emitter* e1 = nullptr;
  Emitter* e3 = nullptr;
};

TEST_F(EffectsTest, EmittersAreParkedAndTheSparkleGivesFifteenAtItsPoint) {
  EXPECT_EQ(e1->name, "E1");
  EXPECT_EQ(e3->name, "E3");
  EXPECT_EQ(fx.sparkleEmitter(), e1);
  for (Emitter* e : {e1, e3}) {
    EXPECT_DOUBLE_EQ(e->x, 348);
    EXPECT_DOUBLE_EQ(e->y, 254);
    EXPECT_EQ(e->particleCount(), 0u);
  }
  EXPECT_DOUBLE_EQ(e3->xScale, 0.45);

  fx.sparkleAt({197, 177});
  EXPECT_DOUBLE_EQ(e1->x, 197);
  // The first star is born inside sparkleAt and one more follows per step, so 14 steps give 1 + 14
  // = 15.
  steps(14);
  ASSERT_EQ(e1->particleCount(), 15u);
  for (const Particle& p : e1->particles()) {
    // Born at the point, at most 125 units/s since.
    const double d = std::hypot(p.position.x - 197, p.position.y - 177);
    EXPECT_LE(d, 125 * p.ageMs() / 1000 + 1e-9);
  }
  // Long enough to show that the emission has stopped at fifteen and that no star has ended yet.
  steps(30);
  EXPECT_EQ(e1->particleCount(), 15u);
  steps(76);  // 4000 ms after the first
  EXPECT_LT(e1->particleCount(), 15u);
  EXPECT_TRUE(trace.sounds.empty());  // the sparkle is silent
}

TEST_F(EffectsTest, PopGivesOneBlotAndFiveDropletsInOneOfEightColourPairs) {
  std::set<std::tuple<int, int, int>> triples;
  const int pops = 80;
  for (int i = 0; i < pops; ++i) {
    const Vec2 at{120.0 + i * 3, 40.0 + i * 2};
    // New particles go to the back, so this count is also the index of the coming blot, with its
    // five droplets right behind it.
    const size_t before = e3->particleCount();
    fx.popAt(at);
    ASSERT_EQ(e3->particleCount(), before + 6);
    EXPECT_GE(e3->rotation, 0);
    EXPECT_LT(e3->rotation, 360);
    EXPECT_DOUBLE_EQ(e3->x, at.x);
    EXPECT_DOUBLE_EQ(e3->y, at.y);
    const auto& ps = e3->particles();
    const Particle& blot = ps[before];
    EXPECT_EQ(blot.typeName(), "BigSplat");
    EXPECT_DOUBLE_EQ(blot.position.x, at.x);
    EXPECT_DOUBLE_EQ(blot.position.y, at.y);
    int rgb[3];
    const double big[3] = {blot.color.r, blot.color.g, blot.color.b};
    for (int c = 0; c < 3; ++c) {
      // A blot channel is either off (0) or on (0.902). The three on/off bits name the colour
      // pair, and the droplets must follow the same bits with 0.098 and 1.0.
      ASSERT_TRUE(std::abs(big[c]) < 1e-12 || std::abs(big[c] - 0.902) < 1e-12) << big[c];
      rgb[c] = big[c] > 0.5 ? 1 : 0;
    }
    triples.insert({rgb[0], rgb[1], rgb[2]});
    for (size_t k = before + 1; k < before + 6; ++k) {
      const Particle& drop = ps[k];
      EXPECT_EQ(drop.typeName(), "SmallSplats");
      EXPECT_NEAR(std::hypot(drop.position.x - at.x, drop.position.y - at.y), 50, 1e-9);
      const double small[3] = {drop.color.r, drop.color.g, drop.color.b};
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(small[c], rgb[c] ? 1.0 : 0.098, 1e-12);
    }
    // One step between pops lets splats of many ages pile up on the single emitter, so each pop is
    // checked among older particles.
    particles.step();
  }
  EXPECT_EQ(triples.size(), 8u);
  EXPECT_EQ(trace.sounds, std::vector<std::string>(pops, "pop.wav"));
  steps(240);  // 8000 ms: every splat has run its life
  EXPECT_EQ(e3->particleCount(), 0u);
}

TEST_F(EffectsTest, TwoQuickPopsGiveTwoSplatsEachAtItsOwnPoint) {
  fx.popAt({100, 100});
  particles.step();
  fx.popAt({300, 200});
  ASSERT_EQ(e3->particleCount(), 12u);
  EXPECT_EQ(trace.sounds, (std::vector<std::string>{"pop.wav", "pop.wav"}));
  const auto& ps = e3->particles();
  EXPECT_DOUBLE_EQ(ps[0].position.x, 100);  // the first blot stays where it was
  EXPECT_DOUBLE_EQ(ps[6].position.x, 300);
  EXPECT_DOUBLE_EQ(ps[6].position.y, 200);
  // Each droplet drifts backwards along E3's turn, slowing from 300/s, about
  // 43 units in all.
  std::vector<Vec2> born;
  // Indices 0 to 5 belong to the first pop and 6 is the second blot, which leaves 7 to 11 for the
  // second pop's droplets.
  for (size_t k = 7; k < 12; ++k) born.push_back(ps[k].position);
  steps(60);
  const double turn = e3->rotation;
  for (size_t k = 7; k < 12; ++k) {
    const Vec2 d{ps[k].position.x - born[k - 7].x, ps[k].position.y - born[k - 7].y};
    // Speed decays at rate 7 per second, so the path tends to 300 / 7 = 42.9 units; 60 steps are 2
    // s, hence the exponent 7 * 2 = 14.
    EXPECT_NEAR(std::hypot(d.x, d.y), 300 / 7.0 * (1 - std::exp(-14.0)), 1e-6);
    // With y pointing down, atan2(x, -y) measures clockwise from straight up, as rotation does.
    // The remainder folds a full-turn difference away: -359.8 becomes 0.2.
    double off = std::atan2(d.x, -d.y) * 180 / M_PI - (turn + 180);
    off = std::remainder(off, 360.0);
    EXPECT_LE(std::abs(off), 0.5 + 1e-9);
  }
}

TEST_F(EffectsTest, ASnapWhileTheSparkleFadesStartsAfreshAtTheNewPoint) {
  fx.sparkleAt({200, 150});
  steps(20);
  ASSERT_EQ(e1->particleCount(), 15u);
  // A copy, because the next sparkle changes the emitter's own list.
  const std::vector<Particle> old = e1->particles();
  fx.sparkleAt({330, 210});
  EXPECT_TRUE(e1->emitting());
  ASSERT_EQ(e1->particleCount(), 16u);
  EXPECT_DOUBLE_EQ(e1->particles().back().position.x, 330);
  EXPECT_DOUBLE_EQ(e1->particles().back().position.y, 210);
  steps(1);
  for (size_t i = 0; i < old.size(); ++i) {  // the fading ones were not dragged along
    const Particle& p = e1->particles()[i];
    const double step = std::hypot(p.position.x - old[i].position.x, p.position.y - old[i].position.y);
    // One step at top speed is about 4.2 units, while being dragged with the emitter would add a
    // jump of about 143.
    EXPECT_LE(step, 125.0 / 30 + 1e-9);
  }
  // The new run has 1 star from the call and 14 from the steps, making 15 beside the old 15; the
  // five further steps must add none.
  steps(13);
  EXPECT_EQ(e1->particleCount(), 30u);
  steps(5);
  EXPECT_EQ(e1->particleCount(), 30u);
}

TEST_F(EffectsTest, ClearTakesOnlyItsOwnEmittersTypesAndSound) {
  ParticleType smoke;
  smoke.lifeMs = 7000;
  particles.defineType("SmokeParticles", smoke);
  Emitter* smoke1 = group->insert(particles.newEmitter("Smoke1"));
  // A foreign type and emitter in the same particle system, which the clear must leave running.
  smoke1->attach("SmokeParticles", 10, 9999);
  const size_t sounds = engine.loadedSoundCount();
  fx.popAt({100, 100});
  fx.sparkleAt({200, 100});
  fx.clear();
  EXPECT_TRUE(e1->inert());
  EXPECT_TRUE(e3->inert());
  EXPECT_EQ(e1->particleCount() + e3->particleCount(), 0u);
  EXPECT_EQ(particles.type("FairyDust"), nullptr);
  EXPECT_EQ(particles.type("BigSplat"), nullptr);
  EXPECT_EQ(particles.type("SmallSplats"), nullptr);
  EXPECT_EQ(engine.loadedSoundCount(), sounds - 1);  // pop.wav
  EXPECT_FALSE(smoke1->inert());
  fx.popAt({100, 100});
  fx.sparkle();
  steps(2);
  // The one sound is from the pop before the clear; afterwards popAt and sparkle must be silent.
  EXPECT_EQ(trace.sounds.size(), 1u);

  // After the package is cleared the next scene defines the types anew; a
  // late clear of the old scene's effects must leave those alone.
  Effects stale(engine, particles, {52, 90});
  particles.clear();
  Effects next(engine, particles, {42, 70});
  // Both objects use the same type names, so clearing by name alone would remove the definitions
  // that now belong to next.
  stale.clear();
  ASSERT_NE(particles.type("BigSplat"), nullptr);
  auto e3next = next.takeSplatEmitter();
  next.popAt({240, 160});
  EXPECT_EQ(e3next->particleCount(), 6u);
}

// Renders a sparkle and splats with the built pictures and checks that the
// stars brighten and the paint darkens the background. With GP_SHOT_DIR set,
// the frame is also written there as effects.png.
TEST(EffectsShot, SparkleAndSplatOverAPlainBackground) {
  HeadlessDisplay display(960, 640);
  ASSERT_TRUE(display.ok()) << display.error();
  EngineServices s = services();
  s.renderer = &display.renderer();
  s.outputW = display.width();
  s.outputH = display.height();
  s.seed = 3;
  Engine engine{s};
  ParticleSystem particles{engine};
  Effects fx{engine, particles, {52, 90}};
  const Color back{0.36, 0.42, 0.50, 1};
  // Inserted before the emitters so that it lies beneath them; the top-left anchor makes it cover
  // the whole 480 by 320 content.
  Rect* bg = engine.stage().insert(engine.newRect(480, 320, back));
  bg->setAnchor(0, 0);
  engine.stage().insert(fx.takeSparkleEmitter());
  engine.stage().insert(fx.takeSplatEmitter());

  fx.sparkleAt({130, 160});
  std::vector<std::pair<Vec2, Color>> pops;
  for (Vec2 at : {Vec2{300, 110}, Vec2{390, 230}, Vec2{250, 250}}) {
    fx.popAt(at);
    // The type holds the colour of the latest pop, so it must be read before the next pop replaces
    // it.
    pops.push_back({at, particles.type("BigSplat")->color});
    for (int i = 0; i < 4; ++i) particles.step();
  }
  // The splats are now 18, 14 and 10 steps old, and the sparkle, at 18 steps, has all its stars
  // out.
  for (int i = 0; i < 6; ++i) particles.step();
  engine.render();

  if (const char* dir = std::getenv("GP_SHOT_DIR")) {
    std::string err;
    EXPECT_TRUE(display.savePng(std::string(dir) + "/effects.png", err)) << err;
  }

  auto channels = [&](Vec2 content) {
    // The display has two pixels per content unit, so content (300, 110) is read at pixel (600,
    // 220).
    const uint32_t px = display.pixel(int(content.x * 2), int(content.y * 2));
    return std::array<int, 3>{int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
  };
  // Rounded to 92, 107 and 128, a sum of 327, so the brightest star pixel has to exceed 387.
  const std::array<int, 3> bgPx{int(back.r * 255 + 0.5), int(back.g * 255 + 0.5), int(back.b * 255 + 0.5)};
  // Some star pixel near the sparkle point is brighter than the background.
  int brightest = 0;
  for (int dy = -60; dy <= 60; dy += 2)
    for (int dx = -60; dx <= 60; dx += 2) {
      const auto c = channels({130.0 + dx, 160.0 + dy});
      brightest = std::max(brightest, c[0] + c[1] + c[2]);
    }
  EXPECT_GT(brightest, bgPx[0] + bgPx[1] + bgPx[2] + 60);
  // The blot takes away the channels of its colour at its centre.
  for (const auto& [at, colour] : pops) {
    const auto c = channels(at);
    const double tint[3] = {colour.r, colour.g, colour.b};
    for (int k = 0; k < 3; ++k) {
      // The paint subtracts: a channel that is on in the blot's colour ends up dark in the
      // picture. For red, on means below 32 and off means at least 52.
      if (tint[k] > 0.5) EXPECT_LT(c[k], bgPx[k] - 60) << "channel " << k << " at " << at.x << "," << at.y;
      else EXPECT_GE(c[k], bgPx[k] - 40) << "channel " << k << " at " << at.x << "," << at.y;
    }
  }
}

}  // namespace
}  // namespace gp::puzzle
