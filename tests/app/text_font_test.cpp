#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "engine/stub_renderer.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

// Records the style of every text it is asked to render.
class StyleRecorder : public StubRenderer {
 public:
  // Returns a small texture rather than null, so that the callers see a text that rendered and
  // carry on.
  TexturePtr renderText(const std::string& utf8, const TextStyle& style, std::string&) override {
    styles.push_back({utf8, style});
    auto t = std::make_shared<Texture>();
    t->width = 10;
    t->height = 10;
    return t;
  }
  int outputWidth() const override { return 1280; }
  int outputHeight() const override { return 720; }
  std::vector<std::pair<std::string, TextStyle>> styles;
};

// The game asks for a family, language and script; the platform finds the face.
TEST(TextFont, EachTextAsksForAFamilyThatCoversIt) {
  struct Case {
    std::string locale, text;
    std::string family, language, script;
    bool rtl;
  } cases[] = {
      {"ar_EG", "\xD9\x84\xD9\x84\xD9\x88\xD8\xA7\xD9\x84\xD8\xAF\xD9\x8A\xD9\x86", "Noto Sans Arabic", "ar", "Arab",
       true},
      {"ar_EG", "Exit App", "Noto Sans", "en", "Latn", false},  // Latin text on an Arabic device: Latin face
      {"de_DE", "Exit App", "Noto Sans", "de", "Latn", false},
      {"ja_JP", "Exit App", "Noto Sans CJK JP", "ja", "Hani", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.text);
    StyleRecorder rec;
    EngineServices s;
    s.renderer = &rec;
    s.system.localeIdentifier = c.locale;
    s.system.languageCode = c.locale.substr(0, 2);
    Engine engine(std::move(s));
    auto game = app::startGame(engine, {});
    rec.styles.clear();
    engine.newText(c.text, 14);
    ASSERT_EQ(rec.styles.size(), 1u);
    const TextStyle& st = rec.styles[0].second;
    EXPECT_EQ(st.family, c.family);
    EXPECT_EQ(st.language, c.language);
    EXPECT_EQ(st.script, c.script);
    EXPECT_EQ(st.rightToLeft, c.rtl);
  }
}

}  // namespace
}  // namespace gp
