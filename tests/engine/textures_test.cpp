/*
 * Checks that the engine shares one decoded texture between those who ask for the same file, yet
 * does not keep it alive itself. The renderer counts decodes by file name, and a weak pointer
 * watches the first texture while its holders, two pictures and a plain pointer, are released in
 * turn. Asking once more must then decode anew.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/stub_renderer.h"

namespace gp {
namespace {

// Counts decodes per file; every file decodes to a 4 x 4 texture.
class DecodeCounter : public StubRenderer {
 public:
  std::map<std::string, int> decodes;

  TexturePtr loadTexture(const std::string& path, std::string&) override {
    // Keys by the bare file name. Without a slash rfind() gives npos, and adding 1 wraps to 0, so
    // the whole path is taken.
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

}  // namespace
}  // namespace gp
