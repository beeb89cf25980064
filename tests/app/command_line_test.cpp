// The desktop command line: values, errors (each naming its option) and the help text.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/command_line.h"
#include "appstate/config.h"
#include "text/keys.h"

namespace gp::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, TakesEveryOptionWithItsValue) {
  // Mixes the two spellings, value as the next argument and value after an equals sign. The store
  // flag is given twice on purpose: "googleplus" sets a switch of its own and does not replace
  // "otherapp".
  const CommandLine c = parseCommandLine({"--fullscreen", "--size", "800x600", "--lang=zh-Hant", "--settings", "/tmp/s",
                                          "--scene", "puzzle3", "--store-flag", "otherapp", "--store-flag",
                                          "googleplus", "--switch", "--switch-pace=3"});
  ASSERT_EQ(c.action, Action::Run) << c.error;
  EXPECT_TRUE(c.start.switchPlay);
  EXPECT_EQ(c.start.switchPace, 3);
  EXPECT_TRUE(c.fullscreen);
  EXPECT_EQ(c.width, 800);
  EXPECT_EQ(c.height, 600);
  EXPECT_EQ(c.lang, "zh-Hant");
  EXPECT_EQ(c.settingsDir, "/tmp/s");
  EXPECT_EQ(c.start.firstScene, "puzzle3");
  EXPECT_EQ(c.start.storeFlag, "otherapp");
  EXPECT_TRUE(c.start.googleplus);
  // The options are recorded in the order given and in one spelling: "--lang=zh-Hant" comes back
  // as "--lang zh-Hant".
  EXPECT_EQ(c.given, (std::vector<std::string>{"--fullscreen", "--size 800x600", "--lang zh-Hant", "--settings /tmp/s",
                                               "--scene puzzle3", "--store-flag otherapp",
                                               "--store-flag googleplus", "--switch", "--switch-pace 3"}));

  // An empty command line is valid and runs the game with its defaults.
  const CommandLine d = parseCommandLine({});
  EXPECT_EQ(d.action, Action::Run);
  EXPECT_EQ(d.start.storeFlag, "freeapp");
  EXPECT_EQ(d.start.firstScene, "title");
  EXPECT_FALSE(d.fullscreen || d.start.kiosk || d.start.nosound || d.start.switchPlay);
  // 0 means that no pace was given; as a value, the option takes 1, 2 or 3.
  EXPECT_EQ(d.start.switchPace, 0);
  EXPECT_TRUE(d.lang.empty());
  EXPECT_TRUE(d.given.empty());
  EXPECT_TRUE(d.renderer.empty());
  EXPECT_EQ(parseCommandLine({"--renderer=soft"}).renderer, "soft");
  EXPECT_EQ(parseCommandLine({"--renderer", "gl"}).renderer, "gl");
}

TEST(CommandLine, ShortFormsSwitchesAndTheLastOfFullscreenAndWindowedWins) {
  const CommandLine c = parseCommandLine({"-f", "--nosound", "--kiosk"});
  ASSERT_EQ(c.action, Action::Run) << c.error;
  EXPECT_TRUE(c.fullscreen && c.start.nosound && c.start.kiosk);
  // Each order is tried once, to show that the later option decides and not one fixed winner.
  EXPECT_FALSE(parseCommandLine({"--fullscreen", "-w"}).fullscreen);
  EXPECT_TRUE(parseCommandLine({"--windowed", "-f"}).fullscreen);
  EXPECT_EQ(parseCommandLine({"-v"}).action, Action::Version);
  // Help beats version even when it comes second.
  EXPECT_EQ(parseCommandLine({"-v", "-h"}).action, Action::Help);
  // A short option is no value.
  EXPECT_EQ(parseCommandLine({"--lang", "-f"}).action, Action::Error);
}

TEST(CommandLine, LanguagesAreTheGamesSeventeen) {
  // "help" as a language asks for the list, and a real --help still wins over that.
  EXPECT_EQ(parseCommandLine({"--lang", "help"}).action, Action::Languages);
  EXPECT_EQ(parseCommandLine({"--lang=help", "--help"}).action, Action::Help);
  const std::string list = languagesText();
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 18);  // a heading and the seventeen
  // The line break before and the space after make the whole code match, so one that is just the
  // start of a longer code does not pass.
  for (std::string_view code : text::kLanguageCodes)
    EXPECT_NE(list.find("\n  " + std::string(code) + " "), std::string::npos) << code;

  struct Case {
    const char* value;
    const char* code;  // empty: refused
  };
  // A region and an encoding are dropped: "de_DE.UTF-8" gives "de". Chinese needs its script,
  // either named or told by the region, as TW gives "zh-Hant" and CN "zh-Hans"; a bare "zh" leaves
  // it open and is refused. A well-formed code for a language the game lacks, such as "pl_PL",
  // gives the empty string.
  for (const Case c : {Case{"de", "de"}, {"de_DE.UTF-8", "de"}, {"pt-BR", "pt"}, {"zh-Hant", "zh-Hant"},
                       {"zh_TW", "zh-Hant"}, {"zh_CN", "zh-Hans"}, {"en_GB", "en"}, {"zh", ""}, {"xx", ""},
                       {"tlh", ""}, {"pl_PL", ""}}) {
    EXPECT_EQ(gameLanguage(c.value), c.code) << c.value;
    // The same value goes through the whole parser, so that the option and gameLanguage() cannot
    // disagree.
    const CommandLine r = parseCommandLine({"--lang", c.value});
    // An empty code starts with the terminating zero, which counts as false and so expects an
    // error.
    EXPECT_EQ(r.action, *c.code ? Action::Run : Action::Error) << c.value;
  }
}

TEST(CommandLine, RejectsMissingAndMalformedValues) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;  // the error names the option or the value at fault
  };
  // The cases go from missing values to malformed sizes, unknown names and unknown options. An
  // option that follows "--size" is not taken as its value, yet "-800x600" is, and the error
  // quotes it. Sizes fail for being too small (8), too large (20000) or too long for an int
  // (99999999999). "02" is refused although 2 is a valid pace, so the spelling counts as well as
  // the number.
  const Case cases[] = {
      {{"--size"}, "'--size' needs a value (WxH)"},
      {{"--size", "--fullscreen"}, "'--size' needs a value"},
      {{"--size", "800"}, "'800'"},
      {{"--size", "800x"}, "'800x'"},
      {{"--size", "x600"}, "'x600'"},
      {{"--size", "8x600"}, "'8x600'"},
      {{"--size", "800x600x2"}, "'800x600x2'"},
      {{"--size", "-800x600"}, "'-800x600'"},
      {{"--size", "99999999999x600"}, "'99999999999x600'"},
      {{"--size=20000x600"}, "'20000x600'"},
      {{"--lang"}, "'--lang' needs a value (CODE)"},
      {{"--lang", "German"}, "'German'"},
      {{"--lang", "d"}, "'d'"},
      {{"--lang", "de_"}, "'de_'"},
      {{"--lang", "../../etc"}, "'../../etc'"},
      {{"--settings"}, "'--settings' needs a value (DIR)"},
      {{"--settings="}, "--settings wants a folder"},
      {{"--scene"}, "'--scene' needs a value (NAME)"},
      {{"--scene", "puzzle99"}, "not 'puzzle99'"},
      {{"--scene=Title"}, "not 'Title'"},
      {{"--lang", "pl"}, "--lang help"},
      {{"--store-flag", "appstore"}, "'appstore'"},
      {{"--renderer", "opengl"}, "auto, soft or gl, not 'opengl'"},
      {{"--renderer"}, "'--renderer' needs a value (MODE)"},
      {{"--switch-pace", "4"}, "1, 2 or 3 (seconds), not '4'"},
      {{"--switch-pace=02"}, "not '02'"},
      {{"--fullscreen=yes"}, "'--fullscreen' takes no value"},
      {{"--colour", "red"}, "unknown option '--colour'"},
      {{"puzzle1"}, "unknown option 'puzzle1'"},
      {{"--size", "800x600", "-x"}, "unknown option '-x'"},
      // Control bytes are shown escaped: the message stays one line.
      {{"--kiosk", "--sto\np"}, "unknown option '--sto\\x0ap'"},
      {{"--lang", "de\r\nfr"}, "'de\\x0d\\x0afr'"},
  };
  for (const Case& c : cases) {
    // Joins the arguments for the failure message, since the loop would not otherwise show which
    // case failed.
    std::ostringstream args;
    for (const auto& a : c.args) args << a << ' ';
    const CommandLine r = parseCommandLine(c.args);
    EXPECT_EQ(r.action, Action::Error) << args.str();
    // Looks for a part of the message, so the wording around it may change freely.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << args.str() << "-> " << r.error;
    // Checked for every case, though it matters most for the arguments that contain line breaks
    // themselves.
    EXPECT_EQ(r.error.find_first_of("\r\n"), std::string::npos) << r.error;
  }
}

// Help wins wherever it stands among otherwise valid options, here after a size and after
// --version.
TEST(CommandLine, HelpAndVersionWinOverRunning) {
  EXPECT_EQ(parseCommandLine({"--size", "800x600", "--help"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"-h"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"--version", "--help"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"--version"}).action, Action::Version);
  // The version text is compared whole, including the line break at its end.
  EXPECT_EQ(versionText(), std::string("gravelpup ") + appstate::kAppVersion + "\n");

  // One line per option, each naming it.
  const std::string help = helpText();
  // The leading break and two spaces require each option to start its own line, and the space
  // after it keeps a longer name from matching.
  for (const char* option : {"-f, --fullscreen", "-w, --windowed", "--kiosk", "--nosound", "--size WxH",
                             "--lang CODE", "--renderer MODE", "--settings DIR", "--scene NAME", "--store-flag NAME", "-h, --help",
                             "-v, --version"})
    EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
}

}  // namespace
}  // namespace gp::app
