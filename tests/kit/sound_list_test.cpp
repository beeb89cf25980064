/*
 * Checks that a sound list plays only names it currently holds, and that releasing or destroying
 * it unloads them from the engine.
 */
#include "kit/sound_list.h"

#include "kit_fixture.h"

namespace gp::testing {
namespace {

using SoundListTest = KitTest;

TEST_F(SoundListTest, PlaysByNameUntilReleased) {
  {
    kit::SoundList sounds(engine);
    // The repeated name counts once, so three entries load two sounds.
    sounds.load({"button.wav", "chime.wav", "button.wav"});
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_EQ(engine.loadedSoundCount(), 2u);
    sounds.play("chime.wav");
    sounds.play("never-loaded.wav");
    sounds.stopAndRelease();
    EXPECT_EQ(engine.loadedSoundCount(), 0u);
    sounds.play("chime.wav");
    // Releasing an empty list leaves it ready to load again.
    sounds.release();
    sounds.load({"button.wav"});
    sounds.play("button.wav");
  }
  EXPECT_EQ(engine.loadedSoundCount(), 0u);  // released with the list
  EXPECT_EQ(log.sounds, (std::vector<std::string>{"chime.wav", "stop", "button.wav"}));
}

}  // namespace
}  // namespace gp::testing
