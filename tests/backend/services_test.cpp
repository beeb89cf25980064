/*
 * Checks sound loading and locale detection. The sound tests build WAV bytes in memory, write them
 * to a scratch folder and load them through SilentAudio, SdlAudio or both, with SDL's dummy driver
 * selected before an SdlAudio is built. The locale tests pass POSIX names through the parser, and
 * in one case on through the language rule to the code the game would show. The environment test
 * replaces the variables with a global map that has to be filled before each lookup.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "backend/headless/headless.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/desktop/system_facts.h"
#include "backend/sdl/sdl_platform.h"
#include "storage/temp_dir.h"
#include "text/language.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// Appends v least significant byte first, the order RIFF uses, whatever the host's own byte order:
// 16 becomes the bytes 16, 0, 0, 0.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 255));
}

// Builds a tiny WAV and leaves out either chunk on request. The RIFF size is taken from the
// finished body, so it is right in each combination: with both chunks it is 4 + 24 + 12 = 40, and
// the whole file is 48 bytes.
std::string wav(bool withFormat, bool withData) {
  std::string body = "WAVE";
  if (withFormat) {
    body += "fmt ";
    put32(body, 16);
    const unsigned char fmt[16] = {1, 0, 1, 0, 0x44, 0xac, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0};
    body.append(reinterpret_cast<const char*>(fmt), 16);
  }
  if (withData) {
    body += "data";
    put32(body, 4);
    body.append(4, '\0');
  }
  std::string out = "RIFF";
  put32(out, uint32_t(body.size()));
  return out + body;
}

TEST(SilentAudio, LoadsOnlyReadableWavFiles) {
  const testing::TempDir scratch;
  const fs::path dir = scratch.path();
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
  };
  // The extra chunk goes in at offset 12, just past "RIFF", the size and "WAVE". Its length is
  // passed explicitly because the zero bytes in it would otherwise end the string early.
  std::string listFirst = wav(true, true);
  // A LIST chunk before the format chunk is legal.
  listFirst.insert(12, std::string("LIST\x04\0\0\0abcd", 12));
  // The size leaves out the 8 bytes of "RIFF" and the size field itself: 48 + 12 - 8 = 52, which
  // fits in the one low byte written here.
  listFirst.replace(4, 4, std::string{char(listFirst.size() - 8), 0, 0, 0});  // the RIFF size grows with it
  const std::vector<Case> cases = {
      {"good.wav", wav(true, true), true},
      {"list.wav", listFirst, true},
      {"text.wav", "just some text, not a sound file", false},
      {"noformat.wav", wav(false, true), false},
      {"truncated.wav", wav(true, false), false},
      {"empty.wav", "", false},
  };
  SilentAudio audio;
  for (const auto& c : cases) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before load reads it.
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    std::string err;
    auto clip = audio.load((dir / c.name).string(), err);
    EXPECT_EQ(bool(clip), c.ok) << c.name << ": " << err;
    if (!c.ok) {
      // A refusal must name the file, or the message would not tell which sound is broken.
      EXPECT_NE(err.find(c.name), std::string::npos) << err;
    }
    if (clip) audio.play(*clip);
  }
  std::string err;
  EXPECT_FALSE(audio.load((dir / "missing.wav").string(), err));
  EXPECT_NE(err.find("missing.wav"), std::string::npos);
}

TEST(SdlAudio, LoadsPlaysAndReportsOnTheDummyDevice) {
  // Must come before SdlAudio is built, because SDL looks at this variable when it starts audio.
  // The dummy driver needs no sound hardware.
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const testing::TempDir scratch;
  const fs::path dir = scratch.path();
  std::ofstream(dir / "good.wav", std::ios::binary) << wav(true, true);
  std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF garbage";
  {
    SdlAudio audio;
    // Without an open device the plays below would prove nothing, so the test stops here.
    ASSERT_FALSE(audio.silent());
    std::string err;
    auto clip = audio.load((dir / "good.wav").string(), err);
    ASSERT_TRUE(clip) << err;
    for (int i = 0; i < 20; ++i) audio.play(*clip);  // more plays than channels
    audio.setPaused(true);
    audio.setPaused(false);
    audio.stopAll();
    EXPECT_FALSE(audio.load((dir / "bad.wav").string(), err));
    EXPECT_NE(err.find("bad.wav"), std::string::npos) << err;
  }
}

// Opened after loading: clips loaded before the device opened play once it has.
TEST(SdlAudio, OpensLaterAndPlaysWhatWasLoadedBefore) {
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const testing::TempDir scratch;
  const fs::path dir = scratch.path();
  std::ofstream(dir / "good.wav", std::ios::binary) << wav(true, true);
  std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF garbage";
  {
    // Later leaves the device closed until open() is called, so load has to judge files without
    // it.
    SdlAudio audio(SdlAudio::Open::Later);
    EXPECT_TRUE(audio.silent());
    std::string err;
    auto early = audio.load((dir / "good.wav").string(), err);
    ASSERT_TRUE(early) << err;
    // This clip loads while its file exists and loses the file before the device opens, so playing
    // it covers a sound that can no longer be fetched from disk.
    std::ofstream(dir / "gone.wav", std::ios::binary) << wav(true, true);
    auto gone = audio.load((dir / "gone.wav").string(), err);
    ASSERT_TRUE(gone) << err;
    fs::remove(dir / "gone.wav");
    EXPECT_FALSE(audio.load((dir / "bad.wav").string(), err));  // refused before the mixer is there too
    EXPECT_NE(err.find("bad.wav"), std::string::npos) << err;
    audio.play(*early);  // before the device: nothing, no crash
    // The pause is asked for before open() and lifted after it, so setPaused must cope with having
    // no device yet.
    audio.setPaused(true);
    audio.open();
    ASSERT_FALSE(audio.silent());
    audio.open();  // a second call changes nothing
    audio.setPaused(false);
    for (int i = 0; i < 20; ++i) audio.play(*early);
    auto late = audio.load((dir / "good.wav").string(), err);
    ASSERT_TRUE(late) << err;
    audio.play(*late);
    // A file that went away before its first play stays silent, asked once or twice.
    audio.play(*gone);
    audio.play(*gone);
    audio.stopAll();
  }
}

// A WAV with the given format fields and `samples` bytes of data declared as `declared`.
std::string wavOf(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t samples, uint32_t declared) {
  std::string body = "WAVEfmt ";
  put32(body, 16);
  auto put16 = [&](uint16_t v) { body.push_back(char(v & 255)), body.push_back(char(v >> 8)); };
  // Bytes per frame, in whole division: 2 channels of 32 bits give 8, one of 12 bits gives 1, and
  // no channels give 0, which makes the byte rate 0 as well.
  const uint16_t block = uint16_t(channels * bits / 8);
  // The comma operator runs these from left to right, and that order is the field order of the
  // format chunk.
  put16(tag), put16(channels), put32(body, rate), put32(body, rate * block), put16(block), put16(bits);
  body += "data";
  // The declared length may differ from the bytes that follow: datacut.wav promises 100000 and
  // holds 64. The RIFF size is still counted from the real body, so the data chunk alone is wrong.
  put32(body, declared);
  body.append(samples, '\0');
  std::string out = "RIFF";
  put32(out, uint32_t(body.size()));
  return out + body;
}

// The headless check must refuse exactly what the real mixer refuses.
TEST(SilentAudio, AcceptsExactlyWhatTheMixerAccepts) {
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const testing::TempDir scratch;
  const fs::path dir = scratch.path();
  // No expected result is listed, because the mixer's own answer for the same file is the
  // standard.
  const std::pair<const char*, std::string> cases[] = {
      {"pcm16.wav", wavOf(1, 1, 44100, 16, 64, 64)},
      {"pcm8stereo.wav", wavOf(1, 2, 22050, 8, 64, 64)},
      {"pcm24.wav", wavOf(1, 1, 48000, 24, 66, 66)},
      {"float32.wav", wavOf(3, 2, 44100, 32, 64, 64)},
      {"nochannels.wav", wavOf(1, 0, 44100, 16, 64, 64)},
      {"norate.wav", wavOf(1, 1, 0, 16, 64, 64)},
      {"bits12.wav", wavOf(1, 1, 44100, 12, 64, 64)},
      {"mp3tag.wav", wavOf(0x55, 1, 44100, 16, 64, 64)},
      {"datacut.wav", wavOf(1, 1, 44100, 16, 64, 100000)},
      {"nodata.wav", wav(true, false)},
      {"noformat.wav", wav(false, true)},
      {"riffonly.wav", "RIFF\4\0\0\0WAVE"},
  };
  {
    SdlAudio mixer;
    ASSERT_FALSE(mixer.silent());
    SilentAudio silent;
    for (const auto& [name, bytes] : cases) {
      std::ofstream(dir / name, std::ios::binary) << bytes;
      std::string mixErr, err;
      const bool real = bool(mixer.load((dir / name).string(), mixErr));
      const bool headless = bool(silent.load((dir / name).string(), err));
      EXPECT_EQ(headless, real) << name << ": mixer says '" << mixErr << "', check says '" << err << "'";
      if (!headless) {
        EXPECT_NE(err.find(name), std::string::npos) << err;
      }
    }
  }
}

TEST(SystemInfo, ParsesPosixLocales) {
  struct Case {
    const char* in;
    bool ok;
    const char* id;
    const char* lang;
  };
  // "zh_TW.UTF-8@stroke" loses its encoding and modifier and gains the script Hant; "en-us" gets
  // an underscore and a capital region. C and POSIX name no language, so they are refused even
  // with an encoding attached.
  const Case cases[] = {
      {"de_DE.UTF-8", true, "de_DE", "de"},
      {"pt_BR", true, "pt_BR", "pt"},
      {"zh_TW.UTF-8@stroke", true, "zh_Hant_TW", "zh"},
      {"fr", true, "fr", "fr"},
      {"en-us", true, "en_US", "en"},
      {"C", false, "", ""},
      {"C.UTF-8", false, "", ""},
      {"POSIX", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string id, lang;
    EXPECT_EQ(parsePosixLocale(c.in, id, lang), c.ok) << c.in;
    // On a refusal the contents of id and lang are left open, so nothing may rely on them.
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.in;
      EXPECT_EQ(lang, c.lang) << c.in;
    }
  }
}

// What the game ends up showing for a desktop locale, through the language rule.
TEST(SystemInfo, ChineseLocalesGetTheirScript) {
  // A script in the name outranks the region: zh_CN gives zh-Hans, but zh_Hant_CN gives zh-Hant. A
  // bare zh has neither to choose by and ends as en.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN.UTF-8", "zh-Hans"}, {"zh_SG", "zh-Hans"},    {"zh_TW.UTF-8", "zh-Hant"},
      {"zh_HK", "zh-Hant"},       {"zh_MO.UTF-8", "zh-Hant"}, {"zh_Hant_CN", "zh-Hant"},
      {"zh-Hans", "zh-Hans"},     {"zh", "en"},           {"pt_BR.UTF-8", "pt"},
      {"nb_NO", "nb"},            {"fr_CA", "fr"},
  };
  for (const auto& [locale, want] : cases) {
    std::string id, lang;
    ASSERT_TRUE(parsePosixLocale(locale, id, lang)) << locale;
    std::string code = text::chooseLanguageCode("Linux", id, lang);
    text::verifyTextLang(code);
    EXPECT_EQ(code, want) << locale << " -> " << id;
  }
}

// Global because fakeEnv is a plain function and has no other way to reach the current row's
// variables.
std::map<std::string, std::string> gEnv;
// Like getenv, returns null for an unset name and an empty string for one set to nothing. The
// pointer belongs to gEnv and is good only until the next row replaces the map.
const char* fakeEnv(const char* name) {
  auto it = gEnv.find(name);
  return it == gEnv.end() ? nullptr : it->second.c_str();
}

TEST(SystemInfo, ReadsTheLocaleVariablesInGettextOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* id;  // nullptr: nothing usable
  };
  // LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE then overrides the result with its first
  // usable entry, so "::zh_TW:en" skips two empty entries, but it counts only when the other
  // variables already give a real locale.
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, "fr_FR"},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "it_IT"}}, "it_IT"},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "sv:en"}}, "sv"},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "::zh_TW:en"}}, "zh_Hant_TW"},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "C:"}}, "de_DE"},       // nothing usable in the list
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, nullptr},      // the C locale ignores LANGUAGE
      {{{"LANGUAGE", "fr"}}, nullptr},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, "ja_JP"},      // empty counts as unset
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    gEnv = c.env;
    std::string id, lang;
    const bool ok = localeFromEnvironment(fakeEnv, id, lang);
    EXPECT_EQ(ok, c.id != nullptr) << (c.id ? c.id : "none");
    // Keeps a null id out of the string comparison when the row expects nothing but a locale was
    // found.
    if (c.id && ok) {
      EXPECT_EQ(id, c.id);
    }
  }
}

}  // namespace
}  // namespace gp
