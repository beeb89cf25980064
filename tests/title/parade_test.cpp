// The parade on its own: run lengths, one vehicle at a time, the mixer's and
// the dump truck's wheel and drum pictures.
#include "title/parade.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "title/title_layout.h"

namespace gp::title {
namespace {

// Runs a Parade on pictures without image data and with a scripted choice of vehicles. The fixture
// owns the display objects; ParadeParts only points at them. Fill picks before start(), which
// takes the first entry; each run's end takes the next.
class ParadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto pic = [this](const ParadePicture& s, bool visible) {
      // Each object sits behind its own unique_ptr, so the pointers handed to the parade stay
      // valid when the vector grows, also when a test calls SetUp again.
      pics_.push_back(std::make_unique<Picture>(s.file, s.w, s.h, nullptr));
      pics_.back()->setPosition(s.start.x, s.start.y);
      pics_.back()->visible = visible;
      return pics_.back().get();
    };
    auto sprite = [this](const ParadeSprite& s) {
      sprites_.push_back(std::make_unique<Sprite>(nullptr, nullptr, std::vector<Sequence>{}));
      sprites_.back()->setPosition(s.start.x, s.start.y);
      return sprites_.back().get();
    };
    ParadeParts p{pic(kDozerBody, true),  sprite(kDozerTracks),      pic(kDozerEye, true),
                  pic(kMixerBody, true),  pic(kMixerLinesA, false),    pic(kMixerLinesB, false),
                  pic(kMixerWheelsA, false), pic(kMixerWheelsB, false),  pic(kDumpBody, true),
                  pic(kDumpWheelsA, false), pic(kDumpWheelsB, false), sprite(kJackHammer),
                  pic(kJackBody, true)};
    parade = std::make_unique<Parade>(p, [this] {
      // An empty script yields the bulldozer, so a parade that outlives its picks keeps running.
      const int v = picks.empty() ? kBulldozer : picks.front();
      if (!picks.empty()) picks.pop_front();
      return v;
    });
  }

  // Bodies away from their start x.
  int awayFromStart() {
    const ParadeParts& p = parade->parts();
    // Each comparison adds 0 or 1. The dump truck has two resting places, its first start and
    // kDumpRestart, where it waits after a run.
    return (p.mixerBody->x != kMixerBody.start.x) + (p.dumpBody->x != kDumpBody.start.x && p.dumpBody->x != kDumpRestart) +
           (p.jackBody->x != kJackBody.start.x) + (p.dozerBody->x != kDozerBody.start.x);
  }

  std::deque<int> picks;
  std::unique_ptr<Parade> parade;

 private:
  std::vector<std::unique_ptr<Picture>> pics_;
  std::vector<std::unique_ptr<Sprite>> sprites_;
};

TEST_F(ParadeTest, OneVehicleDrivesAtATimeAndTheNextMayStartInTheSameFrame) {
  picks = {kMixer, kDumpTruck, kDumpTruck, kJackhammer, kBulldozer, kMixer};
  parade->start();
  std::vector<int> ends;  // frames in which a vehicle was picked
  for (int f = 1; f <= 3300; ++f) {
    const size_t left = picks.size();
    parade->step();
    // A shorter queue means that this step ended a run and chose the next vehicle.
    if (picks.size() != left) ends.push_back(f);
    ASSERT_LE(awayFromStart(), 1) << "frame " << f;
  }
  // The mixer ends in frame 574 and the dump truck starts in that frame; a
  // vehicle picked in the dump truck's own end step waits for the next frame.
  EXPECT_EQ(ends, (std::vector<int>{574, 574 + 613, 574 + 613 + 620, 574 + 613 + 620 + 900,
                                    574 + 613 + 620 + 900 + 571}));
}

TEST_F(ParadeTest, EachRunEndsOnItsFrame) {
  struct Case {
    int vehicle;
    std::vector<int> lengths;  // consecutive runs of the same vehicle
  };
  // The dump truck's first run takes 614 frames from its start place; later ones begin at
  // kDumpRestart and take 620.
  for (const Case& c : {Case{kMixer, {574, 574}}, Case{kDumpTruck, {614, 620, 620}}, Case{kJackhammer, {901, 901}},
                        Case{kBulldozer, {572, 572}}}) {
    SCOPED_TRACE(c.vehicle);
    SetUp();
    // One entry more than there are runs: start() uses one, and the end of each run another.
    picks = std::deque<int>(c.lengths.size() + 1, c.vehicle);
    parade->start();
    for (int run : c.lengths) {
      const size_t left = picks.size();
      for (int f = 1; f < run; ++f) {
        parade->step();
        ASSERT_EQ(picks.size(), left) << "ended early at frame " << f;
        ASSERT_EQ(awayFromStart(), 1);
      }
      parade->step();
      EXPECT_EQ(picks.size(), left - 1) << "no end at frame " << run;
    }
  }
}

TEST_F(ParadeTest, MixerShowsItsDrumAndWheelsOnlyWhenItDrives) {
  picks = {kBulldozer};
  parade->start();
  const ParadeParts& p = parade->parts();
  // 100 frames stay well inside the bulldozer's 572, so no other vehicle is picked meanwhile.
  for (int f = 0; f < 100; ++f) parade->step();  // the bulldozer drives
  EXPECT_FALSE(p.mixLinesA->visible || p.mixLinesB->visible || p.mixWheelsA->visible || p.mixWheelsB->visible);
  EXPECT_EQ(p.mixerBody->x, kMixerBody.start.x);

  SetUp();
  picks = {kMixer};
  parade->start();
  // Taken afresh, since the second SetUp replaced the parade and its pictures.
  const ParadeParts& q = parade->parts();
  struct Seen {
    int frame;
    bool linesA, wheelsA;
  };
  // The wheels swap every 10 frames and the drum lines every 20, so the pattern repeats after 40:
  // frame 11 changes the wheels alone, 21 changes both, and 41 looks like frame 1.
  std::vector<Seen> want = {{1, true, true},  {10, true, true}, {11, true, false}, {21, false, true},
                            {31, false, false}, {40, false, false}, {41, true, true}};
  int f = 0;
  for (const Seen& w : want) {
    while (f < w.frame) parade->step(), ++f;
    EXPECT_EQ(q.mixLinesA->visible, w.linesA) << "frame " << f;
    EXPECT_NE(q.mixLinesA->visible, q.mixLinesB->visible) << "frame " << f;
    EXPECT_EQ(q.mixWheelsA->visible, w.wheelsA) << "frame " << f;
    EXPECT_NE(q.mixWheelsA->visible, q.mixWheelsB->visible) << "frame " << f;
    EXPECT_EQ(q.mixLinesA->x, q.mixerBody->x - 36);
    EXPECT_EQ(q.mixWheelsB->x, q.mixerBody->x - 2);
  }
}

TEST_F(ParadeTest, DumpTruckWheelsChangeEveryTenFramesAndItRestartsAt690) {
  picks = {kDumpTruck, kDumpTruck};
  parade->start();
  const ParadeParts& p = parade->parts();
  for (int f = 1; f <= 50; ++f) {
    parade->step();
    // Frames count from 1, hence the f - 1: frames 1 to 10 give 0 and show A, 11 to 20 give 1 and
    // show B.
    const bool a = ((f - 1) / 10) % 2 == 0;
    ASSERT_EQ(p.dumpWheelsA->visible, a) << "frame " << f;
    ASSERT_EQ(p.dumpWheelsB->visible, !a) << "frame " << f;
    ASSERT_EQ(p.dumpWheelsA->x, p.dumpBody->x + 2);
  }
  for (int f = 51; f <= 614; ++f) parade->step();
  // The step that ends the run only puts the truck back at 690; the next one moves it by 1.5, to
  // 688.5.
  EXPECT_EQ(p.dumpBody->x, 690);
  parade->step();
  EXPECT_EQ(p.dumpBody->x, 688.5);
}

}  // namespace
}  // namespace gp::title
