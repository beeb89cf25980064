// Two games on one settings folder: every save under the box's lock, each
// with a temp file of its own, so the box stays whole and no step is lost.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/desktop/box_folder.h"
#include "engine/box_store.h"
#include "storage/settings.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

using gp::testing::filesStartingWith;
using gp::testing::readFile;
using gp::testing::TempDir;
using gp::testing::writeFile;
using json = nlohmann::json;

struct Game {
  explicit Game(const std::filesystem::path& dir)
      : files(dir), store(files, [this](const std::string& m) { errors.push_back(m); }), box(store.open("settings")) {}
  std::vector<std::string> errors;
  FolderBoxFiles files;
  BoxStore store;
  Box& box;
};

// The title's, the rating prompt's and the parents' saves write what they
// changed, never an older copy of what another game has saved since.
TEST(BoxRace, APlainSaveKeepsWhatAnotherGameSavedMeanwhile) {
  TempDir tmp;
  writeFile(tmp / "settings.json", R"({"ratingData": "1", "puzzleplace": 100, "soundon": true})");
  Game a(tmp.path()), b(tmp.path());
  storage::Settings sa(a.box), sb(b.box);
  ASSERT_TRUE(b.box.update([&](Box&) {
    sb.setRatingData("2");  // b's launch counter
    return true;
  }));
  sb.setSoundOn(false);
  ASSERT_TRUE(sb.save());
  sa.setPuzzleplace(-300);  // a leaves its title
  ASSERT_TRUE(sa.save());
  EXPECT_EQ(json::parse(readFile(tmp / "settings.json")),
            json({{"ratingData", "2"}, {"puzzleplace", -300}, {"soundon", false}}));
  EXPECT_EQ(sa.ratingData(), "2");  // a reads the box as saved
  EXPECT_TRUE(a.errors.empty());
  EXPECT_TRUE(b.errors.empty());
}

// A symlink planted where the temp or the lock file goes is never followed:
// its target stays as it was, and the box is saved all the same.
TEST(BoxRace, PlantedSymlinksAreNotFollowed) {
  for (const char* planted : {"settings.json.tmp", "settings.json.lock"}) {
    SCOPED_TRACE(planted);
    TempDir tmp;
    const auto box = tmp / "box", victim = tmp / "victim";
    std::filesystem::create_directories(box);
    writeFile(victim, "precious");
    std::filesystem::create_symlink(victim, box / planted);
    Game g(box);
    for (int i = 0; i < 2; ++i) {
      g.box.set("n", i);
      ASSERT_TRUE(g.box.save());
    }
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(json::parse(readFile(box / "settings.json")), json({{"n", 1}}));
    EXPECT_TRUE(std::filesystem::is_symlink(box / "settings.json.lock") || std::string(planted) != "settings.json.lock");
    // Without the lock the save says so, once.
    EXPECT_EQ(g.errors.size(), std::string(planted) == "settings.json.lock" ? 1u : 0u);
  }
}

// Two processes, each saving its own key and stepping a shared counter under
// the lock, round after round: the box parses after every round and holds
// every step. GP_RACE_ROUNDS sets the rounds (robust.sh runs many).
TEST(BoxRace, TwoProcessesSavingAtOnceLoseNothing) {
  int rounds = 40;
  if (const char* r = std::getenv("GP_RACE_ROUNDS"); r && std::atoi(r) > 0) rounds = std::atoi(r);
  TempDir tmp;
  auto play = [&](int who) {
    Game g(tmp.path());
    storage::Settings s(g.box);
    for (int i = 1; i <= rounds; ++i) {
      // A plain save of this game's own (as the title's strip position) ...
      g.box.set("place" + std::to_string(who), i);
      if (!g.box.save()) return 3;
      // ... the launch counter's read-modify-write ...
      if (!g.box.update([&](Box& b) {
            const json n = b.get("count");
            b.set("count", (n.is_number() ? n.get<int>() : 0) + 1);
            return true;
          }))
        return 4;
      // ... and a settings save as the parents' corner makes one.
      s.setSoundOn(i % 2 == 0);
      if (!s.save()) return 5;
      const json seen = json::parse(readFile(tmp / "settings.json"), nullptr, false);
      if (seen.is_discarded() || !seen.is_object()) return 6;
    }
    return g.errors.empty() ? 0 : 7;
  };
  std::vector<pid_t> kids;
  for (int who = 0; who < 2; ++who) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) std::_Exit(play(who));
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  const json box = json::parse(readFile(tmp / "settings.json"));
  EXPECT_EQ(box["count"], 2 * rounds);
  EXPECT_EQ(box["place0"], rounds);
  EXPECT_EQ(box["place1"], rounds);
  EXPECT_EQ(filesStartingWith(tmp.path(), "settings.json"), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

}  // namespace
}  // namespace gp
