// The desktop game's command line: options, their values and the help text.
#pragma once

#include <string>
#include <vector>

#include "app/game.h"

namespace gp::app {

struct CommandLine {
  enum class Action { Run, Help, Version, Languages, Error };
  Action action = Action::Run;
  std::string error;  // for Action::Error: one line naming the option and the fault
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::string lang;  // empty: the desktop's language
  std::string settingsDir;  // empty: the per-user data folder
  std::string renderer;  // "auto", "soft" or "gl"; empty: not given
  StartOptions start;
  std::vector<std::string> given;  // each option as given, "--lang de", in order
};

// Parses argv[1..]; never exits or prints.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The help text: a usage line, then one line per option.
std::string helpText();
// "gravelpup 1.53"
std::string versionText();
// For --lang help: each of the game's languages, its code and its name.
std::string languagesText();

// The game's language code for a --lang value ("pt-BR" -> "pt", "zh_TW" ->
// "zh-Hant", "de_DE.UTF-8" -> "de"); empty when the game has no such language.
std::string gameLanguage(const std::string& value);

// True for a language code or locale as --lang takes it: "de", "pt-BR",
// "zh-Hant", "zh_TW", "fr_CA.UTF-8".
bool plausibleLanguage(const std::string& value);

}  // namespace gp::app
