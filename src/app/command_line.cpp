#include "app/command_line.h"

#include <cctype>
#include <cstdlib>

#include "appstate/config.h"

namespace gp::app {

namespace {

struct OptionInfo {
  const char* name;
  const char* value;  // nullptr: a switch
  const char* help;
};

constexpr OptionInfo kOptions[] = {
    {"--fullscreen", nullptr, "start in full screen (F11 or Alt+Enter toggles it)"},
    {"--kiosk", nullptr, "stay in the game: full screen, keyboard held, left only from the parents' corner"},
    {"--size", "WxH", "window size in pixels (default 1280x720)"},
    {"--lang", "CODE", "language instead of the desktop's, e.g. de, pt-BR, zh-Hant"},
    {"--settings", "DIR", "keep the settings box in DIR instead of the per-user folder"},
    {"--scene", "NAME", "scene the splash hands over to (default title)"},
    {"--store-flag", "NAME", "store target: googleapp, appleapp, otherapp, ...; googleplus adds to it"},
    {"--help", nullptr, "show this help and exit"},
    {"--version", nullptr, "show the version and exit"},
};

bool parseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != x && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  if (x > 5 || s.size() - x - 1 > 5) return false;
  const long pw = std::strtol(s.substr(0, x).c_str(), nullptr, 10);
  const long ph = std::strtol(s.substr(x + 1).c_str(), nullptr, 10);
  if (pw < 16 || ph < 16 || pw > 16384 || ph > 16384) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

bool isWord(const std::string& s, size_t lo, size_t hi) {
  if (s.size() < lo || s.size() > hi) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

CommandLine fail(std::string message) {
  CommandLine c;
  c.action = CommandLine::Action::Error;
  c.error = std::move(message);
  return c;
}

}  // namespace

bool plausibleLanguage(const std::string& value) {
  const std::string v = value.substr(0, value.find_first_of(".@"));
  if (value.size() > 64) return false;
  size_t start = 0;
  for (int part = 0; start <= v.size(); ++part) {
    const size_t sep = v.find_first_of("-_", start);
    const std::string p = v.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (part == 0) {
      if (p.size() < 2 || p.size() > 3) return false;
      for (char c : p)
        if (!std::islower(static_cast<unsigned char>(c))) return false;
    } else if (!isWord(p, 2, 8)) {
      return false;
    }
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return true;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool inlineValue = false;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inlineValue = true;
    }
    if (a == "-h") a = "--help";
    const OptionInfo* info = nullptr;
    for (const OptionInfo& o : kOptions)
      if (a == o.name) info = &o;
    if (!info) return fail("unknown option '" + args[i] + "'");
    if (!info->value) {
      if (inlineValue) return fail("option '" + a + "' takes no value");
    } else if (!inlineValue) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return fail("option '" + a + "' needs a value (" + info->value + ")");
      value = args[++i];
    }
    const std::string name = info->name;
    if (name == "--help") {
      c.action = CommandLine::Action::Help;
    } else if (name == "--version") {
      if (c.action != CommandLine::Action::Help) c.action = CommandLine::Action::Version;
    } else if (name == "--fullscreen") {
      c.fullscreen = true;
    } else if (name == "--kiosk") {
      c.start.kiosk = true;
    } else if (name == "--size") {
      if (!parseSize(value, c.width, c.height))
        return fail("--size wants WxH with both sides from 16 to 16384 pixels, not '" + value + "'");
    } else if (name == "--lang") {
      if (!plausibleLanguage(value))
        return fail("--lang wants a language code such as de, pt-BR or zh-Hant, not '" + value + "'");
      c.lang = value;
    } else if (name == "--settings") {
      if (value.empty()) return fail("--settings wants a folder, not an empty value");
      c.settingsDir = value;
    } else if (name == "--scene") {
      if (value.empty()) return fail("--scene wants a scene name, not an empty value");
      c.start.firstScene = value;
    } else if (name == "--store-flag") {
      if (value == "googleplus") {
        c.start.googleplus = true;
      } else if (appstate::BuildFlags::forStore(value, false).valid()) {
        c.start.storeFlag = value;
      } else {
        return fail("--store-flag wants googleapp, appleapp, amazonapp, nookapp, samsungapp, windowsapp, "
                    "otherapp or googleplus, not '" + value + "'");
      }
    }
  }
  return c;
}

std::string helpText() {
  std::string t = "Usage: gravelpup [OPTION]...\nA shape-puzzle game for small children.\n\n";
  for (const OptionInfo& o : kOptions) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    if (left.size() < 24) left.resize(24, ' ');
    else left += ' ';
    t += left + o.help + "\n";
  }
  t += "\nEscape is the back key; F11 or Alt+Enter toggles full screen.\n";
  return t;
}

std::string versionText() { return std::string("gravelpup ") + appstate::kAppVersion + "\n"; }

}  // namespace gp::app
