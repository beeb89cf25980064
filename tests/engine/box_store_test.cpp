/*
 * Runs BoxStore and its boxes against real temporary folders. A store gets a directory and an
 * error callback, open() returns the box for a name, and save() writes its values to a JSON file
 * of that name. Many tests then open the folder with a second store, which has to rely on what
 * reached the disk. Others plant damaged files, block the folder or cut a save short, and check
 * that earlier data survives and that problems are reported the right number of times.
 */
#include "engine/box_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "storage/temp_dir.h"

namespace gp {
namespace {

using gp::testing::filesStartingWith;
using gp::testing::readFile;
using gp::testing::TempDir;
using gp::testing::writeFile;
using json = nlohmann::json;

struct Errors {
  std::vector<std::string> list;
  // The callback holds a pointer to this object, so Errors has to stay in place and outlive every
  // store given the sink. The tests declare it before the store for that reason.
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& m) { list.push_back(m); };
  }
};

// Integers may come back signed or unsigned; both are whole numbers.
std::string typeOf(const json& v) {
  // type_name() says "number" for integers and doubles alike, so without this branch a 100 that
  // came back as 100.0 would go unnoticed.
  if (v.is_number_integer()) return "integer";
  return v.type_name();
}

TEST(BoxStore, ValuesKeepTheirTypeThroughASave) {
  TempDir tmp;
  const std::vector<std::pair<std::string, json>> cases = {
      {"int", 100},
      {"negative", -7},
      {"fraction", 123.456789012345678},
      {"whole double", 100.0},
      {"tiny", 1e-300},
      {"true", true},
      {"false", false},
      {"digits", "0"},
      {"ten", "10"},
      {"empty", ""},
      {"unicode", "größe ✓ 日本"},
      {"quotes", "a \"b\"\n\\c"},
  };
  Errors errors;
  int saved = 0;
  {
    // This store is gone at the end of the block, so the one opened afterwards shares no memory
    // with it and has to load the file.
    BoxStore store(tmp.path(), errors.sink());
    store.setOnSaved([&](const Box& b) {
      ++saved;
      EXPECT_EQ(b.name(), "things");
      EXPECT_EQ(b.values().size(), cases.size());
    });
    Box& box = store.open("things");
    for (const auto& [k, v] : cases) box.set(k, v);
    ASSERT_TRUE(box.save());
    EXPECT_EQ(box.file(), tmp / "things.json");
  }
  EXPECT_EQ(saved, 1);

  BoxStore again(tmp.path(), errors.sink());
  const Box& box = again.open("things");
  for (const auto& [k, v] : cases) {
    SCOPED_TRACE(k);
    EXPECT_EQ(box.get(k), v);
    // Equality alone is not enough, because the JSON library compares numbers across kinds and
    // takes 100 and 100.0 as equal.
    EXPECT_EQ(typeOf(box.get(k)), typeOf(v));
  }
  EXPECT_TRUE(box.get("absent").is_null());
  EXPECT_TRUE(errors.list.empty());
  // Searching by prefix also catches a leftover temporary file or a set-aside copy; only the box
  // file itself may remain.
  EXPECT_EQ(filesStartingWith(tmp.path(), "things.json"), std::vector<std::string>{"things.json"});
}

TEST(BoxStore, FreshBoxIsEmptyAndTheFirstSaveCreatesTheFolder) {
  TempDir tmp;
  const auto dir = tmp / "deep" / "er";
  Errors errors;
  BoxStore store(dir, errors.sink());
  Box& box = store.open("settings");
  EXPECT_TRUE(box.values().is_object());
  EXPECT_TRUE(box.values().empty());
  EXPECT_FALSE(std::filesystem::exists(dir));  // opening writes nothing

  // Every open of one name shares the values.
  EXPECT_EQ(&store.open("settings"), &box);
  box.setDefault("k", 1);
  box.setDefault("k", 2);  // a default never replaces a value of its kind
  EXPECT_EQ(store.open("settings").get("k"), 1);

  ASSERT_TRUE(box.save());
  EXPECT_EQ(json::parse(readFile(dir / "settings.json")), json({{"k", 1}}));
  EXPECT_TRUE(errors.list.empty());
}

TEST(BoxStore, UnreadableFileIsMovedAsideReportedAndTheBoxStartsEmpty) {
  // Two groups are treated alike: text that does not parse, and valid JSON whose top level is not
  // an object. A box maps keys to values, so an array, a number, a string or null is no use to it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"truncated", R"({"puzzleplace": 250, "adsact)"},
      {"empty file", ""},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\xff", 10)},
      {"array", "[1, 2, 3]"},
      {"number", "42"},
      {"string", "\"settings\""},
      {"null", "null"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    TempDir tmp;
    const auto file = tmp / "settings.json";
    writeFile(file, text);
    Errors errors;
    BoxStore store(tmp.path(), errors.sink());
    Box& box = store.open("settings");
    EXPECT_TRUE(box.values().empty());

    const auto kept = filesStartingWith(tmp.path(), "settings.json.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(tmp / kept[0]), text);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_NE(errors.list[0].find(file.string()), std::string::npos) << errors.list[0];
    EXPECT_NE(errors.list[0].find((tmp / kept[0]).string()), std::string::npos) << errors.list[0];

    // The box works on; the copy stays.
    box.set("a", 1);
    EXPECT_TRUE(box.save());
    BoxStore later(tmp.path(), errors.sink());
    EXPECT_EQ(later.open("settings").get("a"), 1);
    // Still one: the rewritten file loaded without a new report, and the copy set aside earlier
    // did not cause another.
    EXPECT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(filesStartingWith(tmp.path(), "settings.json.corrupt-").size(), 1u);
  }
}

TEST(BoxStore, RepeatedCorruptionKeepsEveryCopy) {
  TempDir tmp;
  Errors errors;
  // Both texts fail to parse but differ from each other. The rounds follow one another at once, so
  // the names of the copies must not clash even then.
  for (const char* text : {"{", "}"}) {
    writeFile(tmp / "settings.json", text);
    BoxStore store(tmp.path(), errors.sink());
    store.open("settings");
  }
  const auto kept = filesStartingWith(tmp.path(), "settings.json.corrupt-");
  ASSERT_EQ(kept.size(), 2u);
  // Different contents show that the second copy did not overwrite the first.
  EXPECT_NE(readFile(tmp / kept[0]), readFile(tmp / kept[1]));
  EXPECT_EQ(errors.list.size(), 2u);
}

TEST(BoxStore, DefaultOfAnotherKindReplacesTheValueAndKeepsACopy) {
  TempDir tmp;
  const std::string original = R"({"n": "abc", "b": 1, "s": 5, "keep": 7})";
  writeFile(tmp / "box.json", original);
  Errors errors;
  BoxStore store(tmp.path(), errors.sink());
  Box& box = store.open("box");
  // The kind of value decides, not its exact type. "abc" against 100, 1 against true and 5 against
  // "0" are mismatches and get replaced, while 7 against 2.5 stays because both are numbers.
  box.setDefault("n", 100);
  box.setDefault("b", true);
  box.setDefault("s", "0");
  box.setDefault("keep", 2.5);  // an integer is a number: kept
  EXPECT_EQ(box.values(), json({{"n", 100}, {"b", true}, {"s", "0"}, {"keep", 7}}));

  ASSERT_EQ(errors.list.size(), 3u);  // one per replaced key
  // The report quotes the key and the lost value as JSON, so the string appears with its quotation
  // marks.
  EXPECT_NE(errors.list[0].find("\"n\""), std::string::npos) << errors.list[0];
  EXPECT_NE(errors.list[0].find("\"abc\""), std::string::npos) << errors.list[0];
  const auto kept = filesStartingWith(tmp.path(), "box.json.mistyped-");
  // The copy has to be made before the first replacement, and the two later ones must not add
  // another, or it would no longer match the original text.
  ASSERT_EQ(kept.size(), 1u);  // one copy of the file as found
  EXPECT_EQ(readFile(tmp / kept[0]), original);
  EXPECT_NE(errors.list[0].find(kept[0]), std::string::npos) << errors.list[0];
}

TEST(BoxStore, FailedSaveIsReportedOnceKeepsTheValuesAndIsRetried) {
  TempDir tmp;
  // A regular file where a folder should be: fails for root too.
  writeFile(tmp / "blocker", "x");
  const auto dir = tmp / "blocker" / "gravelpup";
  Errors errors;
  int saved = 0;
  BoxStore store(dir, errors.sink());
  store.setOnSaved([&](const Box&) { ++saved; });
  Box& box = store.open("settings");
  EXPECT_TRUE(errors.list.empty());  // nothing to load is not an error

  box.set("ratingData", "1");
  EXPECT_FALSE(box.save());
  box.set("ratingData", "2");
  EXPECT_FALSE(box.save());
  // Two failures in a row give one report. A successful save in between arms the reporting again,
  // as the last part of this test shows.
  ASSERT_EQ(errors.list.size(), 1u);
  EXPECT_NE(errors.list[0].find(dir.string()), std::string::npos) << errors.list[0];
  // A failed save must not roll the box back: the retry below writes this "2".
  EXPECT_EQ(box.get("ratingData"), "2");
  EXPECT_EQ(saved, 0);

  // Once the folder can be made, the next save goes through.
  std::filesystem::remove(tmp / "blocker");
  EXPECT_TRUE(box.save());
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(json::parse(readFile(dir / "settings.json")), json({{"ratingData", "2"}}));

  // A new failure after a success is reported again.
  std::filesystem::remove_all(tmp / "blocker");
  // The successful save turned this path into a folder, which had to be removed before a plain
  // file could take the name again.
  writeFile(tmp / "blocker", "x");
  EXPECT_FALSE(box.save());
  EXPECT_EQ(errors.list.size(), 2u);
}

TEST(BoxStore, FailedRenameReplacesNothingAndLeavesNoTempFile) {
  TempDir tmp;
  Errors errors;
  BoxStore store(tmp.path(), errors.sink());
  // Opened while the path is still free, so loading finds nothing wrong and the obstacle is met
  // only by the save.
  Box& box = store.open("settings");
  // The box file became a folder that cannot be replaced by a file.
  std::filesystem::create_directories(tmp / "settings.json" / "inside");
  box.set("a", 1);
  EXPECT_FALSE(box.save());
  EXPECT_EQ(errors.list.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "settings.json" / "inside"));
  // A file cannot be renamed over a folder. By then the new contents already sit in the temporary
  // file, so the failing save has to delete it.
  EXPECT_FALSE(std::filesystem::exists(tmp / "settings.json.tmp"));
}

// A save cut short at each of its steps (the process ends there, as if
// killed) leaves the box file whole, old or new, and the next run loads and
// saves without trouble.
class InterruptedSave : public ::testing::TestWithParam<BoxStore::SaveStep> {};

TEST_P(InterruptedSave, BoxFileIsOldOrNewNeverPartial) {
  const BoxStore::SaveStep stop = GetParam();
  TempDir tmp;
  // The notes are 300 and 70000 characters long, so a file cut off partway or mixed from both
  // versions matches neither reference.
  const json oldValues = {{"ratingData", "1"}, {"puzzleplace", 100}, {"note", std::string(300, 'o')}};
  const json newValues = {{"ratingData", "2"}, {"puzzleplace", 250.5}, {"note", std::string(70000, 'n')}};

  // Reference bytes of each version, from uninterrupted saves.
  auto bytesOf = [&](const json& values, const std::string& sub) {
    BoxStore s(tmp / sub, nullptr);
    Box& b = s.open("settings");
    for (auto& [k, v] : values.items()) b.set(k, v);
    EXPECT_TRUE(b.save());
    return readFile(tmp / sub / "settings.json");
  };
  const std::string oldBytes = bytesOf(oldValues, "ref-old");
  const std::string newBytes = bytesOf(newValues, "ref-new");
  const auto dir = tmp / "data";
  // Puts the old version in place for the interrupted save to replace; the returned bytes are not
  // needed here.
  bytesOf(oldValues, "data");

  const auto interruptedSave = [&] {
    BoxStore s(dir, nullptr);
    s.setSaveHook([stop](BoxStore::SaveStep at) {
      // _Exit skips destructors and the flushing of C streams, so only what the save has handed to
      // the system by this step survives.
      if (at == stop) std::_Exit(7);
    });
    Box& b = s.open("settings");
    for (auto& [k, v] : newValues.items()) b.set(k, v);
    b.save();
    // If the hook never fired, the child would end with 0 instead of 7 and the expectation below
    // would fail.
    std::_Exit(0);  // not reached
  };
  // The lambda runs in a child process, so its exit does not end the test. The parent goes on to
  // inspect the files the child left.
  EXPECT_EXIT(interruptedSave(), ::testing::ExitedWithCode(7), "");

  const std::string onDisk = readFile(dir / "settings.json");
  // The rename is the moment of change: at the three earlier steps the file must still hold the
  // old bytes, after it the new ones. Comparing inside EXPECT_TRUE keeps a mismatch from printing
  // 70000 characters.
  if (stop == BoxStore::SaveStep::Renamed) EXPECT_TRUE(onDisk == newBytes);
  else EXPECT_TRUE(onDisk == oldBytes) << "size " << onDisk.size();

  Errors errors;
  BoxStore next(dir, errors.sink());
  Box& b = next.open("settings");
  EXPECT_EQ(b.values(), stop == BoxStore::SaveStep::Renamed ? newValues : oldValues);
  b.set("ratingData", "10");
  EXPECT_TRUE(b.save());
  EXPECT_TRUE(errors.list.empty());
  EXPECT_EQ(json::parse(readFile(dir / "settings.json"))["ratingData"], "10");
  // A temporary file left by the ended child must not outlast the next successful save.
  EXPECT_EQ(filesStartingWith(dir, "settings.json"), std::vector<std::string>{"settings.json"});
}

std::string stepName(const ::testing::TestParamInfo<BoxStore::SaveStep>& info) {
  // Indexed by the step's numeric value, so the order has to match the SaveStep enumerators, and a
  // step added to the list below needs a name here. GoogleTest accepts only letters, digits and
  // underscores in such names.
  static const char* const names[] = {"TempWritten", "TempFlushed", "BeforeRename", "Renamed"};
  return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedSave,
                         ::testing::Values(BoxStore::SaveStep::TempWritten, BoxStore::SaveStep::TempFlushed,
                                           BoxStore::SaveStep::BeforeRename, BoxStore::SaveStep::Renamed),
                         stepName);

TEST(BoxStore, InterruptionByExceptionKeepsTheValuesForTheNextSave) {
  TempDir tmp;
  BoxStore store(tmp.path(), nullptr);
  Box& box = store.open("settings");
  box.set("a", 1);
  ASSERT_TRUE(box.save());
  bool fail = true;
  store.setSaveHook([&](BoxStore::SaveStep at) {
    // At this step the temporary file is written but not yet renamed, so the box file still holds
    // 1.
    if (fail && at == BoxStore::SaveStep::TempFlushed) throw std::runtime_error("cut");
  });
  box.set("a", 2);
  EXPECT_THROW(box.save(), std::runtime_error);
  EXPECT_EQ(json::parse(readFile(tmp / "settings.json"))["a"], 1);
  fail = false;
  // If the interrupted save had already marked the box as saved, this one could find nothing to
  // write and the file would stay at 1.
  EXPECT_TRUE(box.save());
  EXPECT_EQ(json::parse(readFile(tmp / "settings.json"))["a"], 2);
}

TEST(BoxStore, DefaultDirFollowsTheEnvironment) {
  struct Env {
    std::optional<std::string> xdg, home;
    std::string want;
  };
  // An empty or relative XDG_DATA_HOME counts as unset, and .local/share under HOME is used
  // instead. With HOME unset or empty too, the result is the relative folder gravelpup-data.
  const std::vector<Env> cases = {
      {"/x/data", "/home/u", "/x/data/gravelpup"},
      {"", "/home/u", "/home/u/.local/share/gravelpup"},
      {"relative/data", "/home/u", "/home/u/.local/share/gravelpup"},
      {std::nullopt, "/home/u", "/home/u/.local/share/gravelpup"},
      {std::nullopt, std::nullopt, "gravelpup-data"},
      {std::nullopt, "", "gravelpup-data"},
  };
  // Copies the text at once, since a later setenv may invalidate the pointer from getenv. An unset
  // variable stays distinct from an empty one, so both can be restored exactly.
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
    EXPECT_EQ(BoxStore::defaultDir("gravelpup"), std::filesystem::path(c.want))
        << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
  // The environment belongs to the whole process, so tests run later would otherwise see the last
  // case. The loop uses EXPECT, which continues after a mismatch, so these lines are still
  // reached.
  put("XDG_DATA_HOME", xdg0);
  put("HOME", home0);
}

}  // namespace
}  // namespace gp
