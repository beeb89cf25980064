// The desktop command line: values, errors (each naming its option) and the help text.
#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.h"
#include "appstate/config.h"

namespace gp::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, TakesEveryOptionWithItsValue) {
  const CommandLine c = parseCommandLine({"--fullscreen", "--size", "800x600", "--lang=zh-Hant", "--settings", "/tmp/s",
                                          "--scene", "puzzle3", "--store-flag", "otherapp", "--store-flag",
                                          "googleplus"});
  ASSERT_EQ(c.action, Action::Run) << c.error;
  EXPECT_TRUE(c.fullscreen);
  EXPECT_EQ(c.width, 800);
  EXPECT_EQ(c.height, 600);
  EXPECT_EQ(c.lang, "zh-Hant");
  EXPECT_EQ(c.settingsDir, "/tmp/s");
  EXPECT_EQ(c.start.firstScene, "puzzle3");
  EXPECT_EQ(c.start.storeFlag, "otherapp");
  EXPECT_TRUE(c.start.googleplus);

  const CommandLine d = parseCommandLine({});
  EXPECT_EQ(d.action, Action::Run);
  EXPECT_EQ(d.start.storeFlag, "googleapp");
  EXPECT_EQ(d.start.firstScene, "title");
  EXPECT_TRUE(d.lang.empty());
}

TEST(CommandLine, RejectsMissingAndMalformedValues) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;  // the error names the option or the value at fault
  };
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
      {{"--store-flag", "appstore"}, "'appstore'"},
      {{"--fullscreen=yes"}, "'--fullscreen' takes no value"},
      {{"--colour", "red"}, "unknown option '--colour'"},
      {{"puzzle1"}, "unknown option 'puzzle1'"},
      {{"--size", "800x600", "-x"}, "unknown option '-x'"},
  };
  for (const Case& c : cases) {
    std::ostringstream args;
    for (const auto& a : c.args) args << a << ' ';
    const CommandLine r = parseCommandLine(c.args);
    EXPECT_EQ(r.action, Action::Error) << args.str();
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << args.str() << "-> " << r.error;
  }
}

TEST(CommandLine, HelpAndVersionWinOverRunning) {
  EXPECT_EQ(parseCommandLine({"--size", "800x600", "--help"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"-h"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"--version", "--help"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"--version"}).action, Action::Version);
  EXPECT_EQ(versionText(), std::string("gravelpup ") + appstate::kAppVersion + "\n");

  // One line per option, each naming it.
  const std::string help = helpText();
  for (const char* option : {"--fullscreen", "--size WxH", "--lang CODE", "--settings DIR", "--scene NAME",
                             "--store-flag NAME", "--help", "--version"})
    EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
}

}  // namespace
}  // namespace gp::app
