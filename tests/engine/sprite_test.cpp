#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sprite.h"
#include "engine/stub_renderer.h"

namespace gp {
namespace {

// Records every textured quad; textures get the size asked for by file name.
class RecordingRenderer : public StubRenderer {
 public:
  struct Draw {
    SrcRect src;
    Quad dst;
  };
  int atlasPixels = 256;  // width and height of every loaded texture
  std::vector<Draw> draws;

  TexturePtr loadTexture(const std::string&, std::string&) override {
    auto t = std::make_shared<Texture>();
    t->width = t->height = atlasPixels;
    return t;
  }
  void beginFrame(Color) override { draws.clear(); }
  void drawTexture(const Texture&, const SrcRect& src, const Quad& dst, Color, BlendMode) override {
    draws.push_back({src, dst});
  }
};

SheetFrame frame(const char* name, int x, int y, int w, int h, double ox, double oy, double cw, double ch) {
  return {name, x, y, w, h, ox, oy, cw, ch};
}

// Five eye frames in a 480 x 320 canvas (only the numbers matter for timing).
std::shared_ptr<SheetData> eyeSheet() {
  auto s = std::make_shared<SheetData>();
  s->name = "eye";
  s->atlas = "eye.png";
  s->atlasWidth = s->atlasHeight = 128;
  for (const char* n : {"blink1", "blink2", "blink3", "blink4", "forward"})
    s->frames.push_back(frame(n, 0, 0, 29, 30, 1, 0, 480, 320));
  return s;
}

// The jackhammer pair: one atlas rectangle at two heights.
std::shared_ptr<SheetData> jackSheet() {
  auto s = std::make_shared<SheetData>();
  s->name = "jacks";
  s->atlas = "jacks.png";
  s->atlasWidth = s->atlasHeight = 128;
  s->frames = {frame("fast1", 2, 2, 27, 113, 222, 155, 480, 320), frame("fast2", 2, 2, 27, 113, 222, 148, 480, 320)};
  return s;
}

const Sequence kBlink{"blink", {5, 1, 2, 3, 4, 3, 2, 1, 5}, 300, 1};
const Sequence kDrive{"drive", {1, 2}, 500, 0};

struct Fixture {
  RecordingRenderer renderer;
  Engine engine{[this] {
    EngineServices s;
    s.renderer = &renderer;
    s.outputW = 480;
    s.outputH = 320;
    return s;
  }()};
  Sprite* add(std::shared_ptr<SheetData> sheet, std::vector<Sequence> seqs) {
    return engine.stage().insert(engine.newSprite(std::move(sheet), std::move(seqs)));
  }
  // Frame number shown after each of `steps` further steps.
  std::vector<int> run(Sprite* s, int steps) {
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
      engine.step();
      out.push_back(s->frame());
    }
    return out;
  }
};

TEST(Sprite, FrameTimingAcrossEntriesAndLoops) {
  struct Case {
    Sequence seq;
    int steps;
    std::vector<int> frames;  // after each step, played from frame 0
    bool playingAtEnd;
  };
  const std::vector<Case> cases = {
      // 9 entries in 300 ms: one entry per 33.3 ms frame, then stays on the open eye.
      {kBlink, 12, {1, 2, 3, 4, 3, 2, 1, 5, 5, 5, 5, 5}, false},
      // 250 ms an entry: frames 0-7 show 1, 8-14 show 2, 15-22 show 1 again, for ever.
      {kDrive, 30, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1}, true},
      // Two passes, then the last entry: 1000 ms is frame 30.
      {{"drive2", {1, 2}, 500, 2}, 31,
       {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seq.name);
    Fixture f;
    Sprite* s = f.add(eyeSheet(), {c.seq});
    EXPECT_EQ(s->frame(), c.seq.frames[0]);
    EXPECT_EQ(f.run(s, 3), std::vector<int>(3, c.seq.frames[0])) << "stands still until play()";
    s->play();
    EXPECT_EQ(f.run(s, c.steps), c.frames);
    EXPECT_EQ(s->isPlaying(), c.playingAtEnd);
  }
}

TEST(Sprite, PlayStartsAtTheTimeOfItsOwnFrame) {
  // Started in frame 10 (333.3 ms), from a timer (before the sprites' update)
  // or a frame listener (after it): entry 0 lasts 250 ms from 333.3 ms either way.
  for (bool fromListener : {false, true}) {
    SCOPED_TRACE(fromListener ? "listener" : "timer");
    Fixture f;
    Sprite* s = f.add(eyeSheet(), {kDrive});
    if (fromListener)
      f.engine.addFrameListener([&] {
        if (f.engine.frame() == 10) s->play();
      });
    else
      f.engine.after(1000.0 / 3, [&] { s->play(); });
    const std::vector<int> shown = f.run(s, 19);  // frames 1..19
    EXPECT_EQ(shown[16], 1) << "frame 17, 566.7 ms";
    EXPECT_EQ(shown[17], 2) << "frame 18, 600 ms";
  }
}

TEST(Sprite, SetSequencePauseAndResume) {
  Fixture f;
  Sprite* s = f.add(eyeSheet(), {kDrive, kBlink});
  EXPECT_EQ(s->sequence(), "drive");
  s->play();
  f.run(s, 10);
  EXPECT_EQ(s->frame(), 2);

  // Choosing a sequence resets it to its first entry and stops it.
  ASSERT_TRUE(s->setSequence("blink"));
  EXPECT_EQ(s->frame(), 5);
  EXPECT_EQ(s->entry(), 0);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->setSequence("lift"));
  EXPECT_EQ(s->sequence(), "blink");

  s->play();
  EXPECT_EQ(f.run(s, 3), (std::vector<int>{1, 2, 3}));
  s->pause();
  EXPECT_EQ(f.run(s, 10), std::vector<int>(10, 3)) << "held while paused";
  s->play();
  EXPECT_EQ(f.run(s, 2), (std::vector<int>{4, 3})) << "resumed from the held entry";

  nlohmann::json d;
  s->dump(d);
  EXPECT_EQ(d["type"], "sprite");
  EXPECT_EQ(d["sequence"], "blink");
  EXPECT_EQ(d["frame"], 3);
  EXPECT_EQ(d["playing"], true);
  EXPECT_EQ(d["width"], 480);

  // A finished sequence starts over when played again.
  f.run(s, 10);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  EXPECT_EQ(f.run(s, 1), (std::vector<int>{1}));

  // A removed sprite is dropped from the engine's updates; the others go on.
  s->removeSelf();
  Sprite* other = f.add(eyeSheet(), {kDrive});
  other->play();
  EXPECT_EQ(f.run(other, 8).back(), 2);
}

TEST(Sprite, FramesSharingOneRectangleDrawAtTheirOwnOffsets) {
  // Texture at the atlas size, and the "@2x" twin at twice it: same quads,
  // source rectangles in texture pixels.
  for (int pixels : {128, 256}) {
    SCOPED_TRACE(pixels);
    Fixture f;
    f.renderer.atlasPixels = pixels;
    Sprite* s = f.add(jackSheet(), {{"low", {1}, 100, 0}, {"high", {2}, 100, 0}});
    s->setAnchor(0, 0);
    std::vector<RecordingRenderer::Draw> draws;
    for (const char* seq : {"low", "high"}) {
      s->setSequence(seq);
      f.engine.render();
      ASSERT_EQ(f.renderer.draws.size(), 1u);
      draws.push_back(f.renderer.draws[0]);
    }
    const double k = pixels / 128.0;
    for (const auto& d : draws) {
      EXPECT_DOUBLE_EQ(d.src.x, 2 * k);
      EXPECT_DOUBLE_EQ(d.src.y, 2 * k);
      EXPECT_DOUBLE_EQ(d.src.w, 27 * k);
      EXPECT_DOUBLE_EQ(d.src.h, 113 * k);
      EXPECT_DOUBLE_EQ(d.dst[0].x, 222);
      EXPECT_DOUBLE_EQ(d.dst[2].x, 249);
    }
    EXPECT_DOUBLE_EQ(draws[0].dst[0].y, 155);
    EXPECT_DOUBLE_EQ(draws[0].dst[2].y, 268);
    EXPECT_DOUBLE_EQ(draws[1].dst[0].y, 148);
    EXPECT_DOUBLE_EQ(draws[1].dst[2].y, 261);
    EXPECT_EQ(s->width(), 480);  // the canvas, whatever the frame
  }
}

TEST(Sprite, FramesMayReachBeyondTheCanvas) {
  // A sheet shared by two placements (`teles`) holds frames that overhang the
  // canvas on the right and below, or start left of it: each is drawn whole,
  // at its offset, and the sprite keeps the canvas size.
  Fixture f;
  auto sheet = std::make_shared<SheetData>();
  sheet->name = "wide";
  sheet->atlas = "wide.png";
  sheet->atlasWidth = sheet->atlasHeight = 256;
  sheet->frames = {frame("over", 0, 0, 200, 100, 400, 300, 480, 320),
                   frame("before", 0, 100, 50, 40, -30, -10, 480, 320)};
  Sprite* s = f.add(sheet, {{"over", {1}, 100, 0}, {"before", {2}, 100, 0}});
  s->setAnchor(0, 0);
  s->setPosition(10, 20);
  s->setScale(0.5);
  s->setSequence("over");
  f.engine.render();
  ASSERT_EQ(f.renderer.draws.size(), 1u);
  EXPECT_DOUBLE_EQ(f.renderer.draws[0].dst[0].x, 10 + 200);
  EXPECT_DOUBLE_EQ(f.renderer.draws[0].dst[0].y, 20 + 150);
  EXPECT_DOUBLE_EQ(f.renderer.draws[0].dst[2].x, 10 + 300);
  EXPECT_DOUBLE_EQ(f.renderer.draws[0].dst[2].y, 20 + 200);
  s->setSequence("before");
  f.engine.render();
  ASSERT_EQ(f.renderer.draws.size(), 1u);
  EXPECT_DOUBLE_EQ(f.renderer.draws[0].dst[0].x, 10 - 15);
  EXPECT_DOUBLE_EQ(f.renderer.draws[0].dst[0].y, 20 - 5);
  EXPECT_EQ(s->width(), 480);
  EXPECT_EQ(s->height(), 320);
}

TEST(Sprite, ScaledCanvasAndMirroring) {
  Fixture f;
  auto big = std::make_shared<SheetData>();
  big->name = "tires@2x";
  big->atlas = "tires@2x.png";
  big->atlasWidth = big->atlasHeight = 256;
  big->frames = {frame("t1", 4, 4, 200, 100, 216, 234, 960, 640)};

  // 960 x 640 at 0.3, centred on (240, 160): covers 288 x 192 units.
  Sprite* s = f.add(big, {{"roll", {1}, 100, 0}});
  s->setPosition(240, 160);
  s->setScale(0.3);
  const double e = 1e-6;
  EXPECT_TRUE(s->contains({96 + e, 64 + e}));
  EXPECT_TRUE(s->contains({384 - e, 256 - e}));
  EXPECT_FALSE(s->contains({96 - 0.01, 160}));
  EXPECT_FALSE(s->contains({240, 256 + 0.01}));
  f.engine.render();
  ASSERT_EQ(f.renderer.draws.size(), 1u);
  const Quad& q = f.renderer.draws[0].dst;
  EXPECT_NEAR(q[0].x, 96 + 216 * 0.3, 1e-9);
  EXPECT_NEAR(q[0].y, 64 + 234 * 0.3, 1e-9);
  EXPECT_NEAR(q[2].x - q[0].x, 60, 1e-9);
  EXPECT_NEAR(q[2].y - q[0].y, 30, 1e-9);
  s->removeSelf();

  // Anchor x 1 and x scale -1: the canvas's right edge stays at x = 300 and the
  // canvas extends to its right, mirrored.
  Sprite* m = f.add(jackSheet(), {{"low", {1}, 100, 0}});
  m->setAnchor(1, 0.5);
  m->setPosition(300, 160);
  m->xScale = -1;
  EXPECT_TRUE(m->contains({301, 160}));
  EXPECT_TRUE(m->contains({779, 160}));
  EXPECT_FALSE(m->contains({299, 160}));
  f.engine.render();
  ASSERT_EQ(f.renderer.draws.size(), 1u);
  const Quad& mq = f.renderer.draws[0].dst;
  EXPECT_DOUBLE_EQ(mq[0].x, 780 - 222);  // the picture's left edge lands on the right
  EXPECT_DOUBLE_EQ(mq[1].x, 780 - 249);
  EXPECT_DOUBLE_EQ(mq[0].y, 155);
}

TEST(Sprite, SheetWithoutSequencesOrDataDrawsNothing) {
  Fixture f;
  Sprite* none = f.add(nullptr, {});
  none->play();
  f.run(none, 2);
  EXPECT_EQ(none->frame(), 0);
  EXPECT_EQ(none->width(), 0);
  Sprite* bad = f.add(jackSheet(), {{"oops", {7}, 100, 0}});  // no frame 7 in the sheet
  bad->play();
  f.engine.step();
  f.engine.render();
  EXPECT_TRUE(f.renderer.draws.empty());
}

TEST(SheetData, FromJsonReadsTheAssetgenForm) {
  const std::string good = R"({"name":"roll","atlas":"roll.png","atlasWidth":256,"atlasHeight":128,"frames":[
    {"name":"a","x":2,"y":2,"width":83,"height":84,"offsetX":110,"offsetY":178,"canvasWidth":480,"canvasHeight":320},
    {"name":"b","x":89,"y":2,"width":85,"height":84,"offsetX":109.5,"offsetY":178,"canvasWidth":480,"canvasHeight":320}]})";
  std::string error;
  auto s = SheetData::fromJson(good, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->name, "roll");
  EXPECT_EQ(s->atlas, "roll.png");
  EXPECT_EQ(s->atlasWidth, 256);
  EXPECT_EQ(s->atlasHeight, 128);
  ASSERT_EQ(s->frames.size(), 2u);
  EXPECT_EQ(s->frames[1].x, 89);
  EXPECT_EQ(s->frames[1].width, 85);
  EXPECT_DOUBLE_EQ(s->frames[1].offsetX, 109.5);
  EXPECT_EQ(s->canvasWidth(), 480);
  EXPECT_EQ(s->canvasHeight(), 320);
  EXPECT_EQ(s->getSheet().frames.size(), 2u);
  EXPECT_EQ(s->getFrameIndex("b"), 2);
  EXPECT_EQ(s->getFrameIndex("c"), std::nullopt);
}

TEST(SheetData, FromJsonRejectsBadFilesWithAMessage) {
  const std::string head = R"({"name":"s","atlas":"s.png","atlasWidth":64,"atlasHeight":64,"frames":)";
  const std::string f1 = R"({"name":"a","x":0,"y":0,"width":10,"height":10,"offsetX":0,"offsetY":0,"canvasWidth":100,"canvasHeight":50})";
  struct Case {
    std::string text;
    std::string expect;  // part of the message
  };
  const std::vector<Case> cases = {
      {"", "JSON"},
      {"{\"name\":", "JSON"},
      {"[1,2]", "object"},
      {R"({"atlas":"s.png","atlasWidth":64,"atlasHeight":64,"frames":[]})", "\"name\""},
      {R"({"name":"s","atlas":"s.png","atlasWidth":"64","atlasHeight":64,"frames":[]})", "\"atlasWidth\""},
      {head + "[]}", "\"frames\""},
      {head + "{}}", "\"frames\""},
      {head + "[" + f1 + ",3]}", "frame 2"},
      {head + R"([{"name":"a","x":0,"y":0,"height":10,"offsetX":0,"offsetY":0,"canvasWidth":100,"canvasHeight":50}]})",
       "\"width\""},
      {head + R"([{"name":"a","x":-1,"y":0,"width":10,"height":10,"offsetX":0,"offsetY":0,"canvasWidth":100,"canvasHeight":50}]})",
       "\"x\""},
      {head + R"([{"name":"a","x":60,"y":0,"width":10,"height":10,"offsetX":0,"offsetY":0,"canvasWidth":100,"canvasHeight":50}]})",
       "outside"},
      {head + R"([{"name":"a","x":0,"y":0,"width":10,"height":10,"offsetX":"0","offsetY":0,"canvasWidth":100,"canvasHeight":50}]})",
       "\"offsetX\""},
      {head + "[" + f1 + R"(,{"name":"b","x":0,"y":0,"width":10,"height":10,"offsetX":0,"offsetY":0,"canvasWidth":200,"canvasHeight":50}]})",
       "canvas"},
      {head + "[" + f1 + "," + f1 + "]}", "twice"},
      {head + R"([{"name":"a","x":99999999999999999999,"y":0,"width":10,"height":10,"offsetX":0,"offsetY":0,"canvasWidth":100,"canvasHeight":50}]})",
       "\"x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(SheetData::fromJson(c.text, error), nullptr);
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace gp
