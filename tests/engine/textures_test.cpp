/*
 * Runs an engine against a renderer that decodes nothing real and counts requests, to pin down how
 * textures are shared, released and located. The first test follows one picture through its
 * holders: the count shows when the engine decodes again, and a weak pointer shows when the
 * texture dies. The second swaps the asset folder for an in-memory source and collects traced
 * errors, so both the chosen file and the reported path can be checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/stub_renderer.h"

namespace gp {
namespace {

// Counts decodes per file; every file decodes to a 4 x 4 texture.
class DecodeCounter : public StubRenderer {
 public:
  std::map<std::string, int> decodes;

  TexturePtr loadTexture(const std::string& path, std::string&) override {
    // Keyed by bare file name, so "/nowhere/cab.png" counts as "cab.png"; with no slash, npos + 1
    // wraps to 0 and the whole path is the key.
    ++decodes[path.substr(path.rfind('/') + 1)];
    auto t = std::make_shared<Texture>();
    t->width = t->height = 4;
    return t;
  }
};

TEST(Textures, APictureIsDecodedOnceWhileHeldAndFreedWhenTheLastHolderLetsGo) {
  DecodeCounter renderer;
  EngineServices s;
  s.renderer = &renderer;
  s.assetDir = "/nowhere";
  Engine e(std::move(s));

  auto a = e.newImage("cab.png", 10, 10);
  auto b = e.newImage("cab.png", 20, 20);
  // Weak, so the test can watch the texture's lifetime without becoming a holder itself.
  std::weak_ptr<Texture> seen = e.loadTexture("cab.png");
  EXPECT_EQ(renderer.decodes["cab.png"], 1) << "pictures of one file share one decode";
  ASSERT_FALSE(seen.expired());

  // A frame still being drawn holds its textures like a picture does.
  TexturePtr drawing = e.loadTexture("cab.png");
  a.reset();
  b.reset();
  EXPECT_FALSE(seen.expired()) << "freed while drawn";
  drawing.reset();
  EXPECT_TRUE(seen.expired()) << "the store alone keeps nothing alive";

  auto again = e.newImage("cab.png", 10, 10);
  EXPECT_EQ(renderer.decodes["cab.png"], 2) << "asked for again: decoded anew";
  e.collectGarbage();
  EXPECT_EQ(e.loadTexture("cab.png").get(), again->texture().get()) << "a live entry survives a collection";
  EXPECT_EQ(renderer.decodes["cab.png"], 2);
}


// Assets as a browser's package holds them: no folder, only names.
class PackageAssets : public AssetSource {
 public:
  std::map<std::string, std::string> files;
  Read read(const std::string& name, size_t limit) const override {
    auto it = files.find(name);
    if (it == files.end()) return {false, {}, "not in the package"};
    if (it->second.size() > limit) return {false, {}, "too large"};
    return {true, it->second, {}};
  }
  Read readTail(const std::string& name, size_t n) const override {
    // SIZE_MAX lifts the size limit, so the only failure left is an absent name, passed on
    // unchanged; content of n bytes or fewer comes back whole.
    Read r = read(name, SIZE_MAX);
    if (r.ok && r.bytes.size() > n) r.bytes = r.bytes.substr(r.bytes.size() - n);
    return r;
  }
  bool has(const std::string& name) const override { return files.count(name) > 0; }
  std::string locate(const std::string& name) const override { return "package/" + name; }
};

struct Errors : TraceSink {
  std::vector<std::string> messages;
  void write(const nlohmann::json& e) override {
    // The default skips events with no "event" key; an error event must carry "message", since a
    // const lookup needs the key to exist.
    if (e.value("event", "") == "error") messages.push_back(e["message"]);
  }
};

TEST(Textures, AssetsComeFromThePlatformsSource) {
  PackageAssets assets;
  // bg.jpg ends in the JPEG end-of-image marker FF D9, while cut.jpg lacks it.
  assets.files = {{"cab.png", "1x"}, {"cab@2x.png", "2x"}, {"bg.jpg", std::string(100, 'j') + "\xff\xd9"},
                  {"cut.jpg", std::string(100, 'j')}, {"sheets/bad.json", "{"}};
  DecodeCounter renderer;
  EngineServices s;
  s.renderer = &renderer;
  s.assets = &assets;
  s.outputW = 1280;  // 2.25 pixels a unit: the "@2x" twins
  s.outputH = 720;
  Engine e(std::move(s));
  Errors errors;
  e.setTrace(&errors);

  EXPECT_TRUE(e.loadTexture("cab.png"));
  EXPECT_EQ(renderer.decodes["cab@2x.png"], 1);
  EXPECT_TRUE(e.loadTexture("bg.jpg"));
  EXPECT_TRUE(errors.messages.empty()) << errors.messages[0];
  // A missing end marker is reported as the first error, yet the texture still loads.
  EXPECT_TRUE(e.loadTexture("cut.jpg"));
  EXPECT_FALSE(e.loadSheet("bad"));
  EXPECT_FALSE(e.loadSheet("absent"));
  // Stops the test on a wrong count, since the checks below index all three messages in load
  // order.
  ASSERT_EQ(errors.messages.size(), 3u);
  EXPECT_NE(errors.messages[0].find("package/cut.jpg has no end marker"), std::string::npos) << errors.messages[0];
  EXPECT_NE(errors.messages[1].find("package/sheets/bad.json"), std::string::npos) << errors.messages[1];
  EXPECT_NE(errors.messages[2].find("package/sheets/absent.json"), std::string::npos) << errors.messages[2];
}

}  // namespace
}  // namespace gp
