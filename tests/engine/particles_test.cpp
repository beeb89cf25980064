#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/particles.h"

namespace gp {
namespace {

class CountingTrace : public TraceSink {
 public:
  void write(const nlohmann::json& e) override {
    if (e.value("event", "") == "sound") sounds.push_back(e.value("file", ""));
  }
  std::vector<std::string> sounds;
};

// Records draw calls; every picture loads as a 64 x 64 texture.
class RecordingRenderer : public Renderer {
 public:
  struct Call {
    Quad dst;
    Color tint;
    BlendMode blend;
  };
  TexturePtr loadTexture(const std::string&, std::string&) override {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 64;
    return t;
  }
  TexturePtr renderText(const std::string&, const TextStyle&, std::string&) override { return nullptr; }
  void beginFrame(Color) override { calls.clear(); }
  void drawTexture(const Texture&, const SrcRect&, const Quad& dst, Color tint, BlendMode blend) override {
    calls.push_back({dst, tint, blend});
  }
  void fillQuad(const Quad& dst, Color c, BlendMode blend) override { calls.push_back({dst, c, blend}); }
  void endFrame() override {}
  int outputWidth() const override { return 480; }
  int outputHeight() const override { return 320; }
  std::vector<Call> calls;
};

EngineServices services(Renderer* r = nullptr) {
  EngineServices s;
  s.renderer = r;
  s.outputW = 480;  // the visible area is exactly the content space
  s.outputH = 320;
  s.assetDir = GP_ASSET_DIR;
  return s;
}

// A still, plain type: no randomness, no motion, long life.
ParticleType still() {
  ParticleType t;
  t.lifeMs = 60000;
  return t;
}

class ParticlesTest : public ::testing::Test {
 protected:
  ParticlesTest() { engine.setTrace(&trace); }

  Emitter* emitter(const std::string& name, double x, double y) {
    auto e = particles.newEmitter(name);
    e->setPosition(x, y);
    return engine.stage().insert(std::move(e));
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) particles.step();
  }

  CountingTrace trace;
  Engine engine{services()};
  ParticleSystem particles{engine};
};

TEST_F(ParticlesTest, BurstsGiveTheirWholeCountAtOnce) {
  particles.defineType("P", still());
  struct Case {
    double rate, durationMs;
    bool useBurst;
    size_t want;
  };
  for (const Case c : {Case{25, 0, false, 25}, Case{3, 0, false, 3}, Case{5, 500, true, 5}, Case{1, 500, true, 1}}) {
    Emitter* e = emitter("E", 10, 10);
    ASSERT_TRUE(e->attach("P", c.rate, c.durationMs));
    c.useBurst ? e->burst() : e->start();
    EXPECT_EQ(e->particleCount(), c.want) << c.rate << "/" << c.durationMs;
    steps(40);
    EXPECT_EQ(e->particleCount(), c.want) << "nothing more comes";
    EXPECT_FALSE(e->emitting());
    e->removeSelf();
  }
}

TEST_F(ParticlesTest, TimedEmissionGivesOneAtStartThenFollowsItsRate) {
  particles.defineType("P", still());
  Emitter* e = emitter("E", 10, 10);
  e->attach("P", 30, 500);
  e->start();
  EXPECT_EQ(e->particleCount(), 1u);
  steps(13);
  EXPECT_EQ(e->particleCount(), 14u);
  steps(1);
  EXPECT_EQ(e->particleCount(), 15u);  // 500 ms at 30/s: exactly fifteen
  steps(30);
  EXPECT_EQ(e->particleCount(), 15u);

  // A delay holds the emission back; 10/s for 1 s gives ten, one every 3 frames.
  Emitter* d = emitter("D", 10, 10);
  d->attach("P", 10, 1000, 200);
  d->start();
  EXPECT_EQ(d->particleCount(), 0u);
  steps(5);
  EXPECT_EQ(d->particleCount(), 0u);
  steps(1);  // 200 ms
  EXPECT_EQ(d->particleCount(), 1u);
  steps(30);
  EXPECT_EQ(d->particleCount(), 10u);
}

TEST_F(ParticlesTest, LoopingEmitterStartsOverWithItsSoundUntilStopped) {
  particles.defineType("P", still());
  Emitter* e = emitter("Smoke", 10, 10);
  e->attach("P", 10, 1000);
  e->setStartSound("pop.wav");
  e->setLooping(true);
  e->start();
  steps(29);
  EXPECT_EQ(e->particleCount(), 10u);
  steps(1);  // the second cycle's first particle comes as the first cycle ends
  EXPECT_EQ(e->particleCount(), 11u);
  steps(60);
  EXPECT_EQ(e->particleCount(), 31u);
  EXPECT_EQ(trace.sounds.size(), 4u);  // the start and three restarts
  e->stop();
  steps(60);
  EXPECT_EQ(e->particleCount(), 31u);
  EXPECT_EQ(trace.sounds.size(), 4u);
}

TEST_F(ParticlesTest, LifeEndRemovesTheParticleAndReportsItsLastPosition) {
  ParticleType t = still();
  t.speed = 30;  // one unit per frame
  t.direction = 90;  // to the right
  t.lifeMs = 1000;
  particles.defineType("P", t);
  Emitter* e = emitter("E", 100, 100);
  e->attach("P", 1, 0);
  std::vector<ParticleEnd> ends;
  e->setOnParticleEnd([&](const ParticleEnd& end) { ends.push_back(end); });
  e->start();
  steps(29);
  ASSERT_EQ(e->particleCount(), 1u);
  EXPECT_TRUE(ends.empty());
  steps(1);
  EXPECT_EQ(e->particleCount(), 0u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].type, "P");
  EXPECT_NEAR(ends[0].position.x, 129, 1e-9);
  EXPECT_NEAR(ends[0].position.y, 100, 1e-9);
  EXPECT_FALSE(ends[0].leftScreen);
}

TEST_F(ParticlesTest, EndCallbackMayStartOtherEmittersOrClearEverything) {
  // The fireworks' chain: a rocket's end moves a burst emitter there and starts it.
  ParticleType rocket = still();
  rocket.lifeMs = 100;
  rocket.speed = 300;  // straight up, 10 units per frame
  particles.defineType("Rocket", rocket);
  ParticleType spark = still();
  spark.speed = 30;
  particles.defineType("Spark", spark);
  Emitter* launcher = emitter("Launcher", 200, 200);
  Emitter* bursts = emitter("Explosion1", 0, 0);
  launcher->attach("Rocket", 2, 0);
  bursts->attach("Spark", 25, 0);
  launcher->setOnParticleEnd([&](const ParticleEnd& end) {
    bursts->setPosition(end.position.x, end.position.y);
    bursts->start();
  });
  launcher->start();
  steps(3);
  EXPECT_EQ(launcher->particleCount(), 0u);
  ASSERT_EQ(bursts->particleCount(), 50u);  // two rockets, two bursts
  for (const Particle& p : bursts->particles()) {
    EXPECT_NEAR(p.position.x, 200, 1e-9);  // born this step, not yet moved
    EXPECT_NEAR(p.position.y, 180, 1e-9);
  }

  // Clearing from inside a callback stops the remaining callbacks.
  int calls = 0;
  launcher->setOnParticleEnd([&](const ParticleEnd&) {
    ++calls;
    particles.clear();
  });
  launcher->start();
  steps(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(launcher->inert());
  EXPECT_EQ(particles.particleCount(), 0u);
}

TEST_F(ParticlesTest, FadesAndGrowthStayWithinTheirLimits) {
  ParticleType t = still();
  t.alpha = 0;
  t.fadeIn = 2;
  t.fadeOut = 1;
  t.fadeOutDelayMs = 500;
  t.scale = 0.1;
  t.growth = 10;
  t.largestScale = 2.5;
  t.color = {0.05, 0.5, 1, 1};
  t.colorChange = {-0.118, 0, 0.118, 0};
  particles.defineType("Blot", t);
  ParticleType big = still();
  big.scale = 2;
  big.largestScale = 1;
  particles.defineType("Big", big);
  ParticleType smoke = still();
  smoke.scale = 0.8;
  smoke.growth = 0.1;
  smoke.lateGrowth = 0.2;
  smoke.lateGrowthDelayMs = 1500;
  smoke.fadeOut = 0.6;
  smoke.fadeOutDelayMs = 1500;
  particles.defineType("Smoke", smoke);

  Emitter* e = emitter("E", 50, 50);
  e->attach("Blot", 1, 0);
  e->attach("Big", 1, 0);
  e->attach("Smoke", 1, 0);
  e->start();
  const auto& ps = e->particles();
  EXPECT_DOUBLE_EQ(ps[1].scale, 1);  // capped at birth too
  steps(10);
  EXPECT_NEAR(ps[0].alpha, 10 * 2.0 / 30, 1e-9);
  EXPECT_DOUBLE_EQ(ps[0].scale, 2.5);
  steps(5);  // 500 ms: fully faded in, clamped at 1
  EXPECT_NEAR(ps[0].alpha, 1, 1e-9);
  EXPECT_LE(ps[0].alpha, 1);
  steps(1);  // the fade-out begins at 500 ms
  EXPECT_NEAR(ps[0].alpha, 1 - 1.0 / 30, 1e-9);
  steps(29);  // 45 frames = 1500 ms: the later growth rate and the fade-out take over
  EXPECT_NEAR(ps[2].scale, 0.8 + 1.5 * 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(ps[2].alpha, 1);
  steps(30);
  EXPECT_NEAR(ps[2].scale, 0.95 + 1.0 * 0.2, 1e-9);
  EXPECT_NEAR(ps[2].alpha, 1 - 0.6, 1e-9);
  steps(1);
  EXPECT_EQ(ps[0].alpha, 0);    // never below 0
  EXPECT_EQ(ps[0].color.r, 0);  // colours clamp at 0 and 1
  EXPECT_DOUBLE_EQ(ps[0].color.g, 0.5);
  EXPECT_EQ(ps[0].color.b, 1);
}

TEST_F(ParticlesTest, MotionFollowsDirectionSpeedChangeAndWeight) {
  // Direction 0 is up and angles run clockwise; the emitter's rotation
  // turns a type that takes it; a negative speed flies backwards.
  struct Case {
    double direction, emitterRotation, speed;
    bool takes;
    Vec2 velocity;
  };
  const Case cases[] = {
      {0, 0, 30, false, {0, -30}},   {90, 0, 30, false, {30, 0}},   {180, 0, 30, false, {0, 30}},
      {0, 90, 30, true, {30, 0}},    {0, 90, 30, false, {0, -30}},  {0, 90, -30, true, {-30, 0}},
  };
  for (const Case& c : cases) {
    ParticleType t = still();
    t.direction = c.direction;
    t.speed = c.speed;
    t.takesEmitterRotation = c.takes;
    particles.defineType("P", t);
    Emitter* e = emitter("E", 0, 0);
    e->rotation = c.emitterRotation;
    e->attach("P", 1, 0);
    e->start();
    const Particle& p = e->particles()[0];
    EXPECT_NEAR(p.velocity.x, c.velocity.x, 1e-9) << c.direction << " " << c.emitterRotation;
    EXPECT_NEAR(p.velocity.y, c.velocity.y, 1e-9) << c.direction << " " << c.emitterRotation;
    e->removeSelf();
  }

  ParticleType drag = still();
  drag.speed = -300;
  drag.speedChange = -7;
  particles.defineType("Drag", drag);
  ParticleType heavy = still();
  heavy.weight = 0.01;
  particles.defineType("Heavy", heavy);
  Emitter* e = emitter("E", 100, 100);
  e->attach("Drag", 1, 0);
  e->attach("Heavy", 1, 0);
  e->start();
  steps(30);
  const auto& ps = e->particles();
  // The speed decays to e^-7 of itself in a second; the whole path tends to 300/7.
  EXPECT_NEAR(std::hypot(ps[0].velocity.x, ps[0].velocity.y), 300 * std::exp(-7.0), 1e-6);
  EXPECT_NEAR(ps[0].position.y, 100 + 300 / 7.0 * (1 - std::exp(-7.0)), 1e-6);
  // Weight 1 is 900 units/s² downwards.
  EXPECT_NEAR(ps[1].velocity.y, 9, 1e-9);
}

TEST_F(ParticlesTest, ParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
  ParticleType t = still();
  t.speed = 30;
  t.direction = 180;
  particles.defineType("P", t);
  Emitter* e = emitter("E", 10, 10);
  e->attach("P", 1, 0);
  e->start();
  e->setPosition(200, 200);
  steps(3);
  EXPECT_NEAR(e->particles()[0].position.x, 10, 1e-9);
  EXPECT_NEAR(e->particles()[0].position.y, 13, 1e-9);
  e->start();
  ASSERT_EQ(e->particleCount(), 2u);
  EXPECT_NEAR(e->particles()[1].position.x, 200, 1e-9);
  EXPECT_NEAR(e->particles()[1].position.y, 200, 1e-9);
}

TEST_F(ParticlesTest, ParticlesLeavingTheVisibleAreaGoAndReportWhereTheyLeft) {
  ParticleType t = still();
  t.width = t.height = 40;  // a box reaching 28.3 units from the centre
  t.speed = 300;            // 10 units per frame, up
  t.removeOutside = true;
  t.lifeMs = 2000;
  particles.defineType("Rocket", t);
  ParticleType stay = t;
  stay.removeOutside = false;
  particles.defineType("Stay", stay);
  Emitter* e = emitter("Launcher", 240, 20);
  e->rotation = 5;
  e->attach("Rocket", 1, 0);
  e->attach("Stay", 1, 0);
  std::vector<ParticleEnd> ends;
  e->setOnParticleEnd([&](const ParticleEnd& end) { ends.push_back(end); });
  e->start();
  steps(4);  // centre at y = -20: off screen, box still reaching in
  EXPECT_EQ(e->particleCount(), 2u);
  steps(1);  // y = -30: wholly outside
  EXPECT_EQ(e->particleCount(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].leftScreen);
  EXPECT_NEAR(ends[0].position.x, 240, 1e-9);  // where its centre crossed the top edge
  EXPECT_NEAR(ends[0].position.y, 0, 1e-9);
  steps(60);
  EXPECT_EQ(e->particleCount(), 0u);  // the other one lived out its life off screen
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_FALSE(ends[1].leftScreen);
  EXPECT_NEAR(ends[1].position.y, 20 - 590, 1e-6);

  // On a wider screen the side bands are visible: a particle there stays.
  engine.setOutputSize(1280, 720);  // visible x from -44.4 to 524.4
  ParticleType side = t;
  side.direction = -90;
  side.lifeMs = 60000;
  particles.defineType("Side", side);
  Emitter* s = emitter("Side", 10, 160);
  s->attach("Side", 1, 0);
  s->start();
  steps(5);  // x = -40
  EXPECT_EQ(s->particleCount(), 1u);
  steps(3);  // x = -70, box to -41.7: still reaching in
  EXPECT_EQ(s->particleCount(), 1u);
  steps(1);
  EXPECT_EQ(s->particleCount(), 0u);
}

TEST_F(ParticlesTest, ClearLeavesEmittersInertAndEitherSideMayGoFirst) {
  particles.defineType("P", still());
  const size_t soundsBefore = engine.loadedSoundCount();
  Emitter* e = emitter("E3", 10, 10);
  e->attach("P", 5, 0);
  e->setStartSound("pop.wav");
  e->start();
  EXPECT_EQ(engine.loadedSoundCount(), soundsBefore + 1);
  particles.clear();
  EXPECT_TRUE(e->inert());
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_EQ(particles.type("P"), nullptr);
  EXPECT_EQ(particles.emitterCount(), 0u);
  EXPECT_EQ(engine.loadedSoundCount(), soundsBefore);  // the start sound went with it
  e->start();
  e->burst();
  EXPECT_FALSE(e->attach("P", 1, 0));
  steps(2);
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_EQ(trace.sounds.size(), 1u);
  nlohmann::json dump;
  e->dump(dump);
  EXPECT_EQ(dump["type"], "emitter");
  EXPECT_EQ(dump["name"], "E3");
  EXPECT_EQ(dump["particles"], 0);
  e->removeSelf();  // the group destroys it later: safe

  // The emitter going first: the system forgets it and frees its sound.
  particles.defineType("P", still());
  Emitter* f = emitter("F", 10, 10);
  f->attach("P", 5, 0);
  f->setStartSound("pop.wav");
  f->setOnParticleEnd([](const ParticleEnd&) { FAIL() << "no callback for a destroyed emitter"; });
  f->start();
  f->removeSelf();
  EXPECT_EQ(particles.emitterCount(), 0u);
  EXPECT_EQ(engine.loadedSoundCount(), soundsBefore);
  steps(2);
  particles.clear();

  // The system going first (the app tearing down): emitters left inert.
  auto system = std::make_unique<ParticleSystem>(engine);
  system->defineType("P", still());
  auto g = system->newEmitter("G");
  g->attach("P", 5, 0);
  g->start();
  system.reset();
  EXPECT_TRUE(g->inert());
  EXPECT_EQ(g->particleCount(), 0u);
  g.reset();
}

TEST_F(ParticlesTest, RemovingOneEmitterOrTypeLeavesTheRest) {
  particles.defineType("A", still());
  particles.defineType("B", still());
  Emitter* e = emitter("E", 0, 0);
  Emitter* f = emitter("F", 0, 0);
  e->attach("A", 2, 0);
  e->attach("B", 3, 0);
  f->attach("A", 1, 0);
  particles.removeEmitter(f);
  particles.removeType("A");
  e->start();
  f->start();
  EXPECT_EQ(e->particleCount(), 3u);  // only B is still attached
  EXPECT_TRUE(f->inert());
  EXPECT_EQ(particles.emitter("E"), e);
  EXPECT_EQ(particles.emitter("F"), nullptr);
}

TEST(ParticleDrawing, EmitterDrawsItsParticlesInItsPlaceWithTheirLook) {
  RecordingRenderer renderer;
  Engine engine{services(&renderer)};
  ParticleSystem particles{engine};
  ParticleType t = still();
  t.image = "splat.png";
  t.width = 20;
  t.height = 10;
  t.scale = 2;
  t.alpha = 0.5;
  t.blend = BlendMode::Subtract;
  t.color = {0.2, 0.4, 0.6, 1};
  particles.defineType("P", t);

  auto group = engine.newGroup();
  group->setPosition(100, 0);  // particles are in the parent's space
  group->insert(engine.newRect(1, 1, {1, 0, 0, 1}));
  auto e = particles.newEmitter("E");
  e->setPosition(40, 50);
  e->rotation = 90;
  e->setScale(0.5);  // halves the drawn size, not the placement
  e->alpha = 0.5;
  Emitter* em = group->insert(std::move(e));
  group->insert(engine.newRect(1, 1, {0, 1, 0, 1}));
  engine.stage().insert(std::move(group));
  em->attach("P", 1, 0);
  em->start();

  engine.render();
  ASSERT_EQ(renderer.calls.size(), 3u);  // the marker itself is not drawn
  const auto& c = renderer.calls[1];     // between the two rects
  EXPECT_EQ(c.blend, BlendMode::Subtract);
  EXPECT_DOUBLE_EQ(c.tint.r, 0.2);
  EXPECT_DOUBLE_EQ(c.tint.b, 0.6);
  EXPECT_DOUBLE_EQ(c.tint.a, 0.25);
  // A 20 x 10 box at scale 2 * 0.5, centred on (140, 50); no turn (the type
  // does not take the emitter's rotation).
  EXPECT_NEAR(c.dst[0].x, 130, 1e-9);
  EXPECT_NEAR(c.dst[0].y, 45, 1e-9);
  EXPECT_NEAR(c.dst[2].x, 150, 1e-9);
  EXPECT_NEAR(c.dst[2].y, 55, 1e-9);

  em->visible = false;  // hiding the emitter hides its particles
  engine.render();
  EXPECT_EQ(renderer.calls.size(), 2u);
  em->visible = true;
  particles.clear();
  engine.render();
  EXPECT_EQ(renderer.calls.size(), 2u);
}

TEST(ParticleDrawing, FacingTheEmitterAndTurningAlongThePath) {
  Engine engine{services()};
  ParticleSystem particles{engine};
  ParticleType ring = still();
  ring.emissionRadius = 50;
  ring.facesEmitter = true;
  ring.rotationVariation = 360;  // overridden by facing
  particles.defineType("Ring", ring);
  ParticleType path = still();
  path.speed = 30;
  path.direction = 90;
  path.weight = 1;
  path.alongPath = true;
  particles.defineType("Path", path);
  auto e = particles.newEmitter("E");
  e->setPosition(100, 100);
  e->attach("Ring", 20, 0);
  e->attach("Path", 1, 0);
  e->start();
  for (const Particle& p : e->particles()) {
    if (p.typeName() != "Ring") continue;
    const double dx = p.position.x - 100, dy = p.position.y - 100;
    EXPECT_NEAR(std::hypot(dx, dy), 50, 1e-9);
    // Its top, (sin r, -cos r), points back at the emitter.
    const double r = p.rotation * M_PI / 180;
    EXPECT_NEAR(std::sin(r) * 50, -dx, 1e-6);
    EXPECT_NEAR(-std::cos(r) * 50, -dy, 1e-6);
  }
  ASSERT_EQ(e->particles().size(), 21u);
  ASSERT_EQ(e->particles().back().typeName(), "Path");
  EXPECT_NEAR(e->particles().back().rotation, 90, 1e-9);
  particles.step();
  ASSERT_EQ(e->particles().size(), 21u);
  const Particle& p = e->particles().back();
  EXPECT_NEAR(p.rotation, std::atan2(p.velocity.x, -p.velocity.y) * 180 / M_PI, 1e-9);
  EXPECT_GT(p.rotation, 90);  // falling: turned down from the horizontal
}

}  // namespace
}  // namespace gp
