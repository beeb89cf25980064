// Puzzles 4 and 8 share a completion show with fireworks: rockets only once
// the last piece is in and only from the per-frame draw, never from touches;
// bursts taken from Explosion1..3 in turn; the emitters over the cover; and
// leaving mid-show silences every sound and leaves no particle alive.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <vector>

#include "puzzle/puzzle_session.h"

namespace gp {
namespace {

// The three variants of each fireworks sound.
const std::array<const char*, 3> kLaunchSounds{"fireworks_launch.wav", "fireworks_launch2.wav", "fireworks_launch3.wav"};
const std::array<const char*, 3> kExplodeSounds{"fireworks_explode.wav", "fireworks_explode2.wav",
                                                "fireworks_explode3.wav"};

template <class Session>
class FireworksPuzzle : public Session {
 protected:
  struct Record {
    std::vector<int64_t> launches;  // frames with a launch sound
    std::vector<int> bursts;        // burst emitter numbers, in the order they burst
  };

  // Sounds of any of the variants since `since`.
  int anyOf(const std::array<const char*, 3>& files, int64_t since = 0) {
    int n = 0;
    for (const char* f : files) n += this->sounds(f, since);
    return n;
  }

  // Runs n frames, noting each launch and which burst emitter burst; taps the
  // picture every `tapEvery` frames when asked (0: no taps).
  Record run(int n, int tapEvery = 0) {
    auto& scene = *this->scene;
    Record r;
    for (int i = 1; i <= n; ++i) {
      if (tapEvery && i % tapEvery == 0) {
        this->s->down(250, 120, 3);
        this->s->up(250, 120, 3);
      }
      size_t before[3];
      for (int b = 0; b < 3; ++b) before[b] = scene.fireworks().burstEmitter(b + 1)->particleCount();
      this->s->step();
      for (int b = 0; b < 3; ++b)
        if (scene.fireworks().burstEmitter(b + 1)->particleCount() >= before[b] + 28) r.bursts.push_back(b + 1);
    }
    for (const auto& e : this->s->trace().named("sound"))
      for (const char* f : kLaunchSounds)
        if (e["file"] == f) r.launches.push_back(e["frame"].template get<int64_t>());
    return r;
  }
};

using Scenes = ::testing::Types<testing::PuzzleSessionOf<4>, testing::PuzzleSessionOf<8>>;
TYPED_TEST_SUITE(FireworksPuzzle, Scenes);

// Every piece dropped wrongly a few times and then home, with taps between:
// not one rocket until the last snap; afterwards about one in ninety frames,
// each launch turning the launcher within +-15 degrees and giving the rocket
// a light colour.
TYPED_TEST(FireworksPuzzle, RocketsRiseOnlyDuringTheShowAboutOnceInNinetyFrames) {
  auto& scene = *this->scene;
  const int n = int(scene.pieces().size());
  for (int round = 0; round < 3; ++round)
    for (int k = 1; k <= n; ++k) this->drop(k, {300, 300});
  this->s->steps(60);
  const int64_t last = this->complete();
  EXPECT_EQ(this->anyOf(kLaunchSounds), 0);
  EXPECT_EQ(this->anyOf(kExplodeSounds), 0);
  EXPECT_EQ(scene.fireworks().launcher()->particleCount(), 0u);
  ASSERT_TRUE(scene.showFlag());

  ParticleSystem& ps = *scene.app().particles;
  int launches = 0;
  for (int i = 0; i < 2700; ++i) {
    const int before = this->anyOf(kLaunchSounds);
    this->s->step();
    if (this->anyOf(kLaunchSounds) == before) continue;
    ++launches;
    const double rot = scene.fireworks().launcher()->rotation;
    EXPECT_GE(rot, -15);
    EXPECT_LT(rot, 15);
    const Color c = ps.type("Rocket")->color;
    for (double v : {c.r, c.g, c.b}) {
      EXPECT_GE(v, 0.5);
      EXPECT_LE(v, 1);
    }
  }
  EXPECT_GE(this->anyOf(kLaunchSounds), 1);
  EXPECT_EQ(this->anyOf(kLaunchSounds, last), launches);
  // 30 expected; five standard deviations either way.
  EXPECT_GE(launches, 8);
  EXPECT_LE(launches, 57);
}

// Taps on the picture during the show change nothing: two sessions with the
// same seed launch in the same frames, taps or none.
TYPED_TEST(FireworksPuzzle, TouchesNeverLaunchARocket) {
  this->complete();
  const auto quiet = this->run(900);
  this->TearDown();
  this->SetUp();
  this->complete();
  const auto tapped = this->run(900, 7);
  ASSERT_FALSE(quiet.launches.empty());
  EXPECT_EQ(tapped.launches, quiet.launches);
}

// Bursts come from Explosion1, 2, 3, 1, ... each with its sound, and the
// burst emitters draw over the cover.
TYPED_TEST(FireworksPuzzle, BurstsTakeTheThreeEmittersInTurn) {
  auto& scene = *this->scene;
  this->complete();
  const Group& g = scene.group();
  for (int b = 1; b <= 3; ++b)
    EXPECT_GT(g.indexOf(scene.fireworks().burstEmitter(b)), g.indexOf(scene.cover()));
  EXPECT_GT(g.indexOf(scene.fireworks().launcher()), g.indexOf(scene.cover()));
  const auto r = this->run(2400);
  ASSERT_GE(r.bursts.size(), 7u);
  for (size_t i = 0; i < r.bursts.size(); ++i) EXPECT_EQ(r.bursts[i], int(i % 3) + 1) << "burst " << i;
  EXPECT_EQ(this->anyOf(kExplodeSounds), int(r.bursts.size()));
}

// Leaving by the back button or the back key while a rocket flies: every
// sound stops and no particle is left.
TYPED_TEST(FireworksPuzzle, LeavingMidShowStopsSoundsAndClearsParticles) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    if (byKey) {
      this->TearDown();
      this->SetUp();
    }
    auto& scene = *this->scene;
    this->complete();
    while (scene.fireworks().launcher()->particleCount() == 0 && this->frame() < 3000) this->s->step();
    ASSERT_GT(scene.fireworks().launcher()->particleCount(), 0u);
    this->s->steps(3);
    const int64_t at = this->frame() + 1;
    if (byKey) {
      this->s->key("back", "down");
    } else {
      this->s->down(443, 301);
      this->s->step();
      this->s->up(443, 301);
    }
    this->s->step();
    EXPECT_TRUE(scene.left());
    EXPECT_GE(this->events("stopsounds", at), 1);
    EXPECT_EQ(scene.app().particles->particleCount(), 0u);
    const int launches = this->anyOf(kLaunchSounds);
    const int bursts = this->anyOf(kExplodeSounds);
    this->s->steps(60);
    EXPECT_EQ(this->anyOf(kLaunchSounds), launches);
    EXPECT_EQ(this->anyOf(kExplodeSounds), bursts);
  }
}

}  // namespace
}  // namespace gp
