// Box files in a folder: replaced whole or not at all, whatever cuts a save short.
#include "backend/desktop/box_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "backend/desktop/xdg_paths.h"
#include "engine/box_store.h"
#include "storage/temp_dir.h"

// Every fsync and fdatasync of this process passes through here, so a test
// can see which files a save makes durable and when.
namespace {
std::vector<std::string>* gSyncLog = nullptr;

int logSync(const char* name, int fd) {
  using Fn = int (*)(int);
  Fn real = nullptr;
  void* sym = ::dlsym(RTLD_NEXT, name);
  static_assert(sizeof real == sizeof sym);
  std::memcpy(&real, &sym, sizeof real);
  if (gSyncLog) {
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    gSyncLog->push_back("sync " + (n > 0 ? std::string(path, size_t(n)) : "fd " + std::to_string(fd)));
  }
  return real ? real(fd) : -1;
}
}  // namespace

extern "C" int fsync(int fd) { return logSync("fsync", fd); }
extern "C" int fdatasync(int fd) { return logSync("fdatasync", fd); }

namespace gp {
namespace {

using gp::testing::filesStartingWith;
using gp::testing::readFile;
using gp::testing::TempDir;
using json = nlohmann::json;

struct Errors {
  std::vector<std::string> list;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& m) { list.push_back(m); };
  }
};

TEST(BoxFolder, FailedRenameReplacesNothingAndLeavesNoTempFile) {
  TempDir tmp;
  Errors errors;
  FolderBoxFiles files(tmp.path());
  BoxStore store(files, errors.sink());
  Box& box = store.open("settings");
  // The box file becomes a folder, which a file cannot replace, while the save runs.
  files.setSaveHook([&](FolderBoxFiles::SaveStep at) {
    if (at == FolderBoxFiles::SaveStep::BeforeRename) std::filesystem::create_directories(tmp / "settings.json" / "inside");
  });
  box.set("a", 1);
  EXPECT_FALSE(box.save());
  EXPECT_EQ(errors.list.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "settings.json" / "inside"));
  EXPECT_EQ(filesStartingWith(tmp.path(), "settings.json"), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

// The temp file is on the disk before it replaces the box file, and the
// rename is made durable by syncing the folder after it.
TEST(BoxFolder, AReplaceSyncsTheTempFileBeforeTheRenameAndTheFolderAfterIt) {
  TempDir tmp;
  const std::string dir = std::filesystem::canonical(tmp.path()).string();
  FolderBoxFiles files(tmp.path());
  std::vector<std::string> log;
  files.setSaveHook([&](FolderBoxFiles::SaveStep at) {
    static const char* const names[] = {"temp written", "temp flushed", "before rename", "renamed"};
    log.push_back(names[int(at)]);
  });
  gSyncLog = &log;
  const std::string error = files.replace("settings.json", "{}\n");
  gSyncLog = nullptr;
  ASSERT_EQ(error, "");
  // The temp file is the save's own: "settings.json.tmp-" and six letters.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_TRUE(log[1].starts_with("sync " + dir + "/settings.json.tmp-") && log[1].size() == ("sync " + dir + "/settings.json.tmp-").size() + 6) << log[1];
  log[1] = "sync temp";
  EXPECT_EQ(log, (std::vector<std::string>{"temp written", "sync temp", "temp flushed", "before rename", "renamed", "sync " + dir}));
}

// A move or copy the file system refuses (here a name too long for it) is a
// failure with its reason, and the file stays as it was.
TEST(BoxFolder, ASetAsideTheFileSystemRefusesFailsWithItsReason) {
  TempDir tmp;
  FolderBoxFiles files(tmp.path());
  ASSERT_EQ(files.replace("settings.json", "{"), "");
  const std::string tooLong(300, 'n');
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    std::string error;
    EXPECT_EQ(files.putAside("settings.json", tooLong, copy, error), BoxFiles::Aside::Failed);
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_EQ(readFile(tmp / "settings.json"), "{");
  }
  std::string error;
  ASSERT_EQ(files.replace("taken", ""), "");
  for (bool copy : {false, true}) EXPECT_EQ(files.putAside("settings.json", "taken", copy, error), BoxFiles::Aside::Taken);
}

// A save cut short at each of its steps (the process ends there, as if
// killed) leaves the box file whole, old or new, and the next run loads and
// saves without trouble.
class InterruptedSave : public ::testing::TestWithParam<FolderBoxFiles::SaveStep> {};

TEST_P(InterruptedSave, BoxFileIsOldOrNewNeverPartial) {
  const FolderBoxFiles::SaveStep stop = GetParam();
  TempDir tmp;
  const json oldValues = {{"ratingData", "1"}, {"puzzleplace", 100}, {"note", std::string(300, 'o')}};
  const json newValues = {{"ratingData", "2"}, {"puzzleplace", 250.5}, {"note", std::string(70000, 'n')}};

  // Reference bytes of each version, from uninterrupted saves.
  auto bytesOf = [&](const json& values, const std::string& sub) {
    FolderBoxFiles files(tmp / sub);
    BoxStore s(files, nullptr);
    Box& b = s.open("settings");
    for (auto& [k, v] : values.items()) b.set(k, v);
    EXPECT_TRUE(b.save());
    return readFile(tmp / sub / "settings.json");
  };
  const std::string oldBytes = bytesOf(oldValues, "ref-old");
  const std::string newBytes = bytesOf(newValues, "ref-new");
  const auto dir = tmp / "data";
  bytesOf(oldValues, "data");

  const auto interruptedSave = [&] {
    FolderBoxFiles files(dir);
    BoxStore s(files, nullptr);
    files.setSaveHook([stop](FolderBoxFiles::SaveStep at) {
      if (at == stop) std::_Exit(7);
    });
    Box& b = s.open("settings");
    for (auto& [k, v] : newValues.items()) b.set(k, v);
    b.save();
    std::_Exit(0);  // not reached
  };
  EXPECT_EXIT(interruptedSave(), ::testing::ExitedWithCode(7), "");

  const std::string onDisk = readFile(dir / "settings.json");
  if (stop == FolderBoxFiles::SaveStep::Renamed) EXPECT_TRUE(onDisk == newBytes);
  else EXPECT_TRUE(onDisk == oldBytes) << "size " << onDisk.size();

  Errors errors;
  FolderBoxFiles again(dir);
  BoxStore next(again, errors.sink());
  Box& b = next.open("settings");
  EXPECT_EQ(b.values(), stop == FolderBoxFiles::SaveStep::Renamed ? newValues : oldValues);
  b.set("ratingData", "10");
  EXPECT_TRUE(b.save());
  EXPECT_TRUE(errors.list.empty());
  EXPECT_EQ(json::parse(readFile(dir / "settings.json"))["ratingData"], "10");
  EXPECT_EQ(filesStartingWith(dir, "settings.json"), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

std::string stepName(const ::testing::TestParamInfo<FolderBoxFiles::SaveStep>& info) {
  static const char* const names[] = {"TempWritten", "TempFlushed", "BeforeRename", "Renamed"};
  return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedSave,
                         ::testing::Values(FolderBoxFiles::SaveStep::TempWritten, FolderBoxFiles::SaveStep::TempFlushed,
                                           FolderBoxFiles::SaveStep::BeforeRename, FolderBoxFiles::SaveStep::Renamed),
                         stepName);

TEST(BoxFolder, InterruptionByExceptionKeepsTheValuesForTheNextSave) {
  TempDir tmp;
  FolderBoxFiles files(tmp.path());
  BoxStore store(files, nullptr);
  Box& box = store.open("settings");
  box.set("a", 1);
  ASSERT_TRUE(box.save());
  bool fail = true;
  files.setSaveHook([&](FolderBoxFiles::SaveStep at) {
    if (fail && at == FolderBoxFiles::SaveStep::TempFlushed) throw std::runtime_error("cut");
  });
  box.set("a", 2);
  EXPECT_THROW(box.save(), std::runtime_error);
  EXPECT_EQ(json::parse(readFile(tmp / "settings.json"))["a"], 1);
  fail = false;
  EXPECT_TRUE(box.save());
  EXPECT_EQ(json::parse(readFile(tmp / "settings.json"))["a"], 2);
}

TEST(XdgPaths, DataFolderFollowsTheEnvironment) {
  struct Env {
    std::optional<std::string> xdg, home;
    std::string want;
  };
  // Without a usable HOME, the user database's home; never the current folder.
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/');
  const std::string db = std::string(pw->pw_dir) + "/.local/share/gravelpup";
  const std::vector<Env> cases = {
      {"/x/data", "/home/u", "/x/data/gravelpup"},
      {"", "/home/u", "/home/u/.local/share/gravelpup"},
      {"relative/data", "/home/u", "/home/u/.local/share/gravelpup"},
      {std::nullopt, "/home/u", "/home/u/.local/share/gravelpup"},
      {std::nullopt, std::nullopt, db},
      {std::nullopt, "", db},
      {std::nullopt, "relative/home", db},
      {"", ".", db},
  };
  auto saved = [](const char* n) -> std::optional<std::string> {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* n, const std::optional<std::string>& v) {
    if (v) ::setenv(n, v->c_str(), 1);
    else ::unsetenv(n);
  };
  const auto xdg0 = saved("XDG_DATA_HOME"), home0 = saved("HOME");
  for (const auto& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(userDataFolder("gravelpup"), std::filesystem::path(c.want))
        << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
  put("XDG_DATA_HOME", xdg0);
  put("HOME", home0);
}

}  // namespace
}  // namespace gp
