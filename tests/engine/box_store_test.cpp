#include "engine/box_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "backend/desktop/box_folder.h"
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

// A box store over a folder, as the desktop keeps it.
struct DiskStore {
  DiskStore(const std::filesystem::path& dir, std::function<void(const std::string&)> onError)
      : files(dir), store(files, std::move(onError)) {}
  Box& open(const std::string& name) { return store.open(name); }
  FolderBoxFiles files;
  BoxStore store;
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
    DiskStore store(tmp.path(), errors.sink());
    store.store.setOnSaved([&](const Box& b) {
      ++saved;
      EXPECT_EQ(b.name(), "things");
      EXPECT_EQ(b.values().size(), cases.size());
    });
    Box& box = store.open("things");
    for (const auto& [k, v] : cases) box.set(k, v);
    ASSERT_TRUE(box.save());
    EXPECT_EQ(box.where(), (tmp / "things.json").string());
  }
  EXPECT_EQ(saved, 1);

  DiskStore again(tmp.path(), errors.sink());
  const Box& box = again.open("things");
  for (const auto& [k, v] : cases) {
    SCOPED_TRACE(k);
    EXPECT_EQ(box.get(k), v);
    EXPECT_EQ(typeOf(box.get(k)), typeOf(v));
  }
  EXPECT_TRUE(box.get("absent").is_null());
  EXPECT_TRUE(errors.list.empty());
  EXPECT_EQ(filesStartingWith(tmp.path(), "things.json"), (std::vector<std::string>{"things.json", "things.json.lock"}));
}

TEST(BoxStore, FreshBoxIsEmptyAndTheFirstSaveCreatesTheFolder) {
  TempDir tmp;
  const auto dir = tmp / "deep" / "er";
  Errors errors;
  DiskStore store(dir, errors.sink());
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
    DiskStore store(tmp.path(), errors.sink());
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
    DiskStore later(tmp.path(), errors.sink());
    EXPECT_EQ(later.open("settings").get("a"), 1);
    EXPECT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(filesStartingWith(tmp.path(), "settings.json.corrupt-").size(), 1u);
  }
}

TEST(BoxStore, RepeatedCorruptionKeepsEveryCopy) {
  TempDir tmp;
  Errors errors;
  for (const char* text : {"{", "}"}) {
    writeFile(tmp / "settings.json", text);
    DiskStore store(tmp.path(), errors.sink());
    store.open("settings");
  }
  const auto kept = filesStartingWith(tmp.path(), "settings.json.corrupt-");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(readFile(tmp / kept[0]), readFile(tmp / kept[1]));
  EXPECT_EQ(errors.list.size(), 2u);
}

TEST(BoxStore, DefaultOfAnotherKindReplacesTheValueAndKeepsACopy) {
  TempDir tmp;
  const std::string original = R"({"n": "abc", "b": 1, "s": 5, "keep": 7})";
  writeFile(tmp / "box.json", original);
  Errors errors;
  DiskStore store(tmp.path(), errors.sink());
  Box& box = store.open("box");
  box.setDefault("n", 100);
  box.setDefault("b", true);
  box.setDefault("s", "0");
  box.setDefault("keep", 2.5);  // an integer is a number: kept
  EXPECT_EQ(box.values(), json({{"n", 100}, {"b", true}, {"s", "0"}, {"keep", 7}}));

  ASSERT_EQ(errors.list.size(), 3u);  // one per replaced key
  EXPECT_NE(errors.list[0].find("\"n\""), std::string::npos) << errors.list[0];
  EXPECT_NE(errors.list[0].find("\"abc\""), std::string::npos) << errors.list[0];
  const auto kept = filesStartingWith(tmp.path(), "box.json.mistyped-");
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
  DiskStore store(dir, errors.sink());
  store.store.setOnSaved([&](const Box&) { ++saved; });
  Box& box = store.open("settings");
  EXPECT_TRUE(errors.list.empty());  // nothing to load is not an error

  box.set("ratingData", "1");
  EXPECT_FALSE(box.save());
  box.set("ratingData", "2");
  EXPECT_FALSE(box.save());
  ASSERT_EQ(errors.list.size(), 1u);
  EXPECT_NE(errors.list[0].find(dir.string()), std::string::npos) << errors.list[0];
  EXPECT_EQ(box.get("ratingData"), "2");
  EXPECT_EQ(saved, 0);

  // Once the folder can be made, the next save goes through.
  std::filesystem::remove(tmp / "blocker");
  EXPECT_TRUE(box.save());
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(json::parse(readFile(dir / "settings.json")), json({{"ratingData", "2"}}));

  // A new failure after a success is reported again.
  std::filesystem::remove_all(tmp / "blocker");
  writeFile(tmp / "blocker", "x");
  EXPECT_FALSE(box.save());
  EXPECT_EQ(errors.list.size(), 2u);
}

// The same logic over files that are no folder's (a browser's database):
// a bad file is kept aside and a mistyped one copied, under names of their own.
TEST(BoxStore, KeepsBadFilesAsideInAnyBoxFiles) {
  MemoryBoxFiles files;
  files.replace("settings.json", "{\"n\": \"abc\"");
  Errors errors;
  BoxStore store(files, errors.sink());
  Box& box = store.open("settings");
  EXPECT_TRUE(box.values().empty());
  ASSERT_EQ(files.files().size(), 1u);
  const std::string corrupt = files.files().begin()->first;
  EXPECT_TRUE(corrupt.starts_with("settings.json.corrupt-")) << corrupt;
  ASSERT_EQ(errors.list.size(), 1u);
  EXPECT_NE(errors.list[0].find("memory:" + corrupt), std::string::npos) << errors.list[0];

  box.set("n", "abc");
  ASSERT_TRUE(box.save());
  box.setDefault("n", 100);
  EXPECT_EQ(box.get("n"), 100);
  EXPECT_EQ(files.files().size(), 3u);  // the box, the corrupt one and a mistyped copy
  EXPECT_EQ(files.read("settings.json", 100).text, "{\n  \"n\": \"abc\"\n}\n");
  ASSERT_TRUE(box.save());
  files.replace("settings.json", "{\"n\": \"xyz\"}");  // another game's save
  EXPECT_TRUE(box.update([](Box& b) {
    EXPECT_EQ(b.get("n"), "xyz");  // read afresh from the file
    b.set("n", 7);
    return true;
  }));
  EXPECT_EQ(files.read("settings.json", 100).text, "{\n  \"n\": 7\n}\n");
}

// Setting a file aside can fail: the box says so, leaves the file as found
// and works on. The platform refuses (`failing`) or every name is taken.
TEST(BoxStore, KeepingAFileAsideCanFailAndIsReported) {
  class Refusing : public MemoryBoxFiles {
   public:
    Aside putAside(const std::string&, const std::string&, bool, std::string& error) override {
      error = "refused";
      return Aside::Failed;
    }
  };
  // Every name a copy set aside in this second or the next could take.
  auto fillNames = [](BoxFiles& files, const std::string& tag) {
    const std::time_t now = std::time(nullptr);
    for (std::time_t t : {now, now + 1}) {
      std::tm tm{};
      localtime_r(&t, &tm);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
      const std::string base = "settings.json." + tag + "-" + stamp;
      files.replace(base, "");
      for (int n = 2; n < 1000; ++n) files.replace(base + "-" + std::to_string(n), "");
    }
  };
  struct Case {
    const char* what;
    bool refusing, mistyped;
    const char* expected;
  };
  const Case cases[] = {
      {"unreadable, refused", true, false, "could not be moved aside (refused)"},
      {"unreadable, every name taken", false, false, "could not be moved aside (too many copies already)"},
      {"mistyped, refused", true, true, "could not keep a copy of memory:settings.json (refused)"},
      {"mistyped, every name taken", false, true,
       "could not keep a copy of memory:settings.json (too many copies already)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Refusing refusing;
    MemoryBoxFiles plain;
    BoxFiles& files = c.refusing ? static_cast<BoxFiles&>(refusing) : plain;
    const std::string text = c.mistyped ? R"({"n": "x"})" : "{";
    files.replace("settings.json", text);
    if (!c.refusing) fillNames(files, c.mistyped ? "mistyped" : "corrupt");
    Errors errors;
    BoxStore store(files, errors.sink());
    Box& box = store.open("settings");
    if (c.mistyped) box.setDefault("n", 100);
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_NE(errors.list[0].find(c.expected), std::string::npos) << errors.list[0];
    EXPECT_EQ(files.read("settings.json", 100).text, text);  // the file as found is still there
    box.set("n", 5);
    EXPECT_TRUE(box.save());
    EXPECT_EQ(json::parse(files.read("settings.json", 100).text)["n"], 5);
  }
}

}  // namespace
}  // namespace gp
