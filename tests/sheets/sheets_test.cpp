/*
 * Exercises loading sheets from JSON files in the "sheets" folder under an engine's asset folder:
 * caching, error reports, release and agreement with the catalog. The first three tests write
 * small files into a temporary asset folder, build an engine on it and, where errors matter,
 * attach a trace that keeps the messages. The last test runs on the real asset folder instead, so
 * the asset build must have run before it. A file has to be in place before the first load that
 * asks for it, because an engine remembers a failed load as well as a good one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "sheets/catalog.h"
#include "sheets/sheets.h"
#include "kit/sheet_holder.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

class ErrorTrace : public TraceSink {
 public:
  std::vector<std::string> errors;
  void write(const nlohmann::json& e) override {
    if (e.value("event", "") == "error") errors.push_back(e.value("message", ""));
  }
};

class SheetDir {
 public:
  SheetDir() { fs::create_directories(scratch_.path() / "sheets"); }
  void write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test goes on to load it.
    std::ofstream(scratch_.path() / "sheets" / (name + ".json")) << text;
  }
  void remove(const std::string& name) const { fs::remove(scratch_.path() / "sheets" / (name + ".json")); }
  std::string path() const { return scratch_.string(); }

 private:
  testing::TempDir scratch_{"sheets"};
};

Engine makeEngine(const std::string& assetDir) {
  EngineServices s;
  s.assetDir = assetDir;
  return Engine(std::move(s));
}

const char* kSheet =
    R"({"name":"gradertires","atlas":"gradertires.png","atlasWidth":512,"atlasHeight":128,"frames":[)"
    R"({"name":"gradertireslg1","x":2,"y":55,"width":317,"height":51,"offsetX":75,"offsetY":211,"canvasWidth":480,"canvasHeight":320},)"
    R"({"name":"gradertireslg2","x":2,"y":2,"width":317,"height":51,"offsetX":75,"offsetY":211,"canvasWidth":480,"canvasHeight":320}]})";

TEST(Sheets, LoadsOnceAndReportsAMissingOrCorruptFileOnce) {
  SheetDir dir;
  dir.write("gradertires", kSheet);
  dir.write("broken", R"({"name":"broken","atlas":"b.png","atlasWidth":64,"atlasHeight":64,"frames":[]})");
  Engine e(makeEngine(dir.path()));
  ErrorTrace trace;
  e.setTrace(&trace);

  auto s = sheets::loadSheet(e, "gradertires");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->getFrameIndex("gradertireslg2"), 2);
  // Compares the pointers, not the contents: the second call must hand back the same object.
  EXPECT_EQ(sheets::loadSheet(e, "gradertires"), s) << "cached";

  for (const char* name : {"nosuchsheet", "broken"}) {
    SCOPED_TRACE(name);
    trace.errors.clear();
    EXPECT_EQ(sheets::loadSheet(e, name), nullptr);
    // The second call must fail from memory: reading the file again would add a second message and
    // break the count below.
    EXPECT_EQ(sheets::loadSheet(e, name), nullptr);
    ASSERT_EQ(trace.errors.size(), 1u);
    EXPECT_NE(trace.errors[0].find(name), std::string::npos) << trace.errors[0];
  }
  // Still holds the messages of the last name in the loop, "broken", whose frame list is empty.
  // That name must stay last.
  EXPECT_NE(trace.errors[0].find("\"frames\""), std::string::npos) << "says what is wrong";
}

TEST(Sheets, ASheetDroppedByEveryHolderIsFreedAndReadAgainWhenAskedFor) {
  SheetDir dir;
  dir.write("gradertires", kSheet);
  Engine e(makeEngine(dir.path()));
  kit::SheetHolder scene(e);
  // A weak pointer watches the sheet without counting as a holder.
  std::weak_ptr<const SheetData> seen = scene.get("gradertires");
  ASSERT_FALSE(seen.expired());
  {
    std::shared_ptr<const SheetData> sprite = e.loadSheet("gradertires");  // a sprite's share
    scene.drop();
    EXPECT_FALSE(seen.expired());
  }
  // The sprite's share was the last one, so the engine's cache must not keep a sheet alive by
  // itself.
  EXPECT_TRUE(seen.expired());
  EXPECT_EQ(e.liveSheetCount(), 0u);
  EXPECT_NE(scene.get("gradertires"), nullptr);
  EXPECT_EQ(e.liveSheetCount(), 1u);
}

TEST(Sheets, EachEngineHasItsOwnCache) {
  // Engines made one after another (often at one address) must not see each
  // other's sheets or failures.
  SheetDir dir;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Rounds 0 and 2 have the file and round 1 does not, so a leaked sheet would show in round 1
    // and a leaked failure in round 2.
    const bool present = round % 2 == 0;
    if (present) dir.write("gradertires", kSheet);
    else dir.remove("gradertires");
    Engine e(makeEngine(dir.path()));
    ErrorTrace trace;
    e.setTrace(&trace);
    EXPECT_EQ(sheets::loadSheet(e, "gradertires") != nullptr, present);
    EXPECT_EQ(trace.errors.size(), present ? 0u : 1u);
  }
}

TEST(Sheets, GeneratedSheetsMatchTheCatalog) {
  Engine e(makeEngine(GP_ASSET_DIR));
  for (const auto& spec : sheets::kSheets) {
    SCOPED_TRACE(spec.name);
    const fs::path data = fs::path(GP_ASSET_DIR) / "sheets" / (std::string(spec.name) + ".json");
    ASSERT_TRUE(fs::exists(data)) << data << " was not made by the asset build";
    auto s = sheets::loadSheet(e, spec.name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, spec.name);
    EXPECT_EQ(s->atlas, spec.atlas);
    EXPECT_EQ(s->atlasWidth, spec.atlasW);
    EXPECT_EQ(s->atlasHeight, spec.atlasH);
    EXPECT_EQ(s->canvasWidth(), spec.canvasW);
    EXPECT_EQ(s->canvasHeight(), spec.canvasH);
    // Stops the test on a mismatch, since the loop below indexes the frames by the catalog's
    // count.
    ASSERT_EQ(int(s->frames.size()), spec.frameCount);
    for (int i = 0; i < spec.frameCount; ++i) {
      EXPECT_EQ(s->frames[size_t(i)].name, spec.frames[size_t(i)]);
      EXPECT_EQ(s->getFrameIndex(spec.frames[size_t(i)]), i + 1);
    }
    EXPECT_TRUE(fs::exists(fs::path(GP_ASSET_DIR) / spec.atlas)) << "atlas picture";
  }
}

}  // namespace
}  // namespace gp
