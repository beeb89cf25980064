/*
 * Puts an obstacle in the way of the lock and checks what SingleInstance reports about it. Each
 * row gets a fresh temporary folder, and its plant function runs before the guard is constructed,
 * since the constructor is what meets the obstacle. The path called elsewhere lies outside the
 * lock's folder and must still not exist afterwards.
 */
#include "backend/desktop/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "storage/temp_dir.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// What a hostile local user (or a stale mistake) can put in the way of the
// one-game lock: the game runs unguarded and can say why in one line.
TEST(SingleInstance, ALockThatCannotBeTakenIsUnguardedWithAReason) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& elsewhere)> plant;
    bool needsRoot = false;
  };
  const std::vector<Case> cases = {
      {"symlink at the lock", [](const fs::path& d, const fs::path& e) {
         // The second argument is an existing folder whose attributes are copied; the chmod that
         // follows settles the mode whatever they were.
         fs::create_directory(d, e.parent_path());
         ::chmod(d.c_str(), 0700);
         // The link dangles, so opening the lock through it with permission to create would make
         // elsewhere appear, which the last check of the loop catches.
         fs::create_symlink(e, d / "instance-test.lock");
       }},
      {"folder at the lock", [](const fs::path& d, const fs::path&) {
         fs::create_directories(d / "instance-test.lock");
         ::chmod(d.c_str(), 0700);
       }},
      {"FIFO at the lock", [](const fs::path& d, const fs::path&) {
         fs::create_directory(d);
         ::chmod(d.c_str(), 0700);
         ::mkfifo((d / "instance-test.lock").c_str(), 0600);
       }},
      {"runtime folder a symlink", [](const fs::path& d, const fs::path& e) {
         fs::create_directories(e.parent_path() / "real");
         fs::create_directory_symlink(e.parent_path() / "real", d);
       }},
      {"runtime folder made first by another user", [](const fs::path& d, const fs::path&) {
         fs::create_directory(d);
         // A failed ASSERT here returns from the lambda only, and the loop goes on to build the
         // guard.
         ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
    testing::TempDir tmp;
    const fs::path dir = tmp / "gravelpup", elsewhere = tmp / "elsewhere";
    c.plant(dir, elsewhere);
    SingleInstance guard(dir, "test");
    EXPECT_EQ(guard.role(), SingleInstance::Role::Unguarded);
    EXPECT_FALSE(guard.problem().empty());
    EXPECT_EQ(guard.problem().find('\n'), std::string::npos) << guard.problem();
    EXPECT_FALSE(fs::exists(elsewhere)) << "the symlink was followed";
  }
}

}  // namespace
}  // namespace gp
