/*
 * Turns the desktop game's arguments into a CommandLine and builds the texts that answer --help,
 * --version and --lang help. One option table drives both the parser and the help text, so a new
 * row is recognised and listed at once, but it has no effect until parseCommandLine gets a branch
 * for its name. The parser walks the arguments once, checks each value as it meets it and stops at
 * the first fault. Language values pass two steps: plausibleLanguage checks the shape, then
 * gameLanguage looks for a language the game has.
 */
#include "app/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "appstate/config.h"
#include "puzzles/catalog.h"
#include "text/language.h"

namespace gp::app {

namespace {

// `value` steers the parser as well as the help: a null one refuses "=value", any other demands a
// value and is quoted in the error when it is absent.
struct OptionInfo {
  const char* name;
  const char* shortName;  // nullptr: none
  const char* value;      // nullptr: a switch
  const char* help;
};

constexpr OptionInfo kOptions[] = {
    {"--fullscreen", "-f", nullptr, "start in full screen (F11 or Alt+Enter toggles it)"},
    {"--windowed", "-w", nullptr, "start in a window (the default)"},
    {"--kiosk", nullptr, nullptr, "stay in the game: full screen, keyboard held, left only from the parents' corner"},
    {"--switch", nullptr, nullptr, "switch play: a switch or key scans the pieces and picks one"},
    {"--switch-pace", nullptr, "SECONDS", "switch play's scan: 1, 2 or 3 seconds a step for this run"},
    {"--nosound", nullptr, nullptr, "play without sound for this run"},
    {"--size", nullptr, "WxH", "window size in pixels (default 1280x720)"},
    {"--lang", nullptr, "CODE", "language instead of the desktop's, e.g. de, pt-BR, zh-Hant; 'help' lists them"},
    {"--renderer", nullptr, "MODE", "soft (our rasteriser), gl (SDL's accelerated one) or auto: gl unless drawn on the CPU"},
    {"--settings", nullptr, "DIR", "keep the settings box in DIR instead of the per-user folder"},
    {"--scene", nullptr, "NAME", "scene the splash hands over to (default title)"},
    {"--store-flag", nullptr, "NAME", "target: freeapp (default), googleapp, appleapp, otherapp, ...; googleplus adds"},
    {"--help", "-h", nullptr, "show this help and exit"},
    {"--version", "-v", nullptr, "show the version and exit"},
};

// The two fixed names match what registerScenes adds beside the puzzles; another scene outside the
// catalog must be named here too before --scene accepts it.
bool knownScene(const std::string& name) {
  if (name == "title" || name == "credits2") return true;
  for (const auto& p : puzzles::kCatalog)
    if (p.scene() == name) return true;
  return false;
}

// Tells whether an argument can't be the value of the option before it. Anything starting with
// "--" counts, known or not, but a single dash only as a listed short name: "--settings -f" lacks
// its value, while "--settings -x" takes "-x" as the folder.
bool isOption(const std::string& a) {
  if (a.rfind("--", 0) == 0) return true;
  for (const OptionInfo& o : kOptions)
    if (o.shortName && a == o.shortName) return true;
  return false;
}

std::string lowered(std::string s) {
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Leaves `w` and `h` untouched unless the whole text is good, so the defaults survive a failure.
bool parseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  // A second "x" fails here as a non-digit, as do signs and spaces.
  for (size_t i = 0; i < s.size(); ++i)
    if (i != x && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  // At most five digits a side keeps strtol far from overflow; the range check below does the
  // rest.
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

// The message stays one line whatever the arguments hold: control bytes are
// written as \xNN.
CommandLine fail(const std::string& message) {
  // Starts from a fresh CommandLine, so the options read before the fault are dropped. Bytes from
  // 0x80 up pass unchanged, which keeps UTF-8 text whole; a newline becomes \x0a.
  CommandLine c;
  c.action = CommandLine::Action::Error;
  for (const char ch : message) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      c.error += buf;
    } else {
      c.error += ch;
    }
  }
  return c;
}

}  // namespace

// Checks the shape only: two or three lowercase letters, then parts of 2 to 8 letters or digits.
// An encoding or modifier after "." or "@" is cut off first, though it counts towards the limit of
// 64.
bool plausibleLanguage(const std::string& value) {
  if (value.empty()) return false;
  const std::string v = value.substr(0, value.find_first_of(".@"));
  if (value.size() > 64) return false;
  size_t start = 0;
  // `<=` lets a trailing separator yield an empty last part, which isWord refuses: for "de-"
  // `start` reaches 3, the size, and the result is false.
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
    // Splits at the first "=", so a folder name may hold more of them. Short names take no "="
    // form: "-f=1" ends as an unknown option.
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inlineValue = true;
    }
    const OptionInfo* info = nullptr;
    for (const OptionInfo& o : kOptions)
      if (a == o.name || (o.shortName && a == o.shortName)) info = &o;
    // From here on a short name counts as its long one, so the branches below test long names
    // only.
    if (info) a = info->name;
    if (!info) return fail("unknown option '" + args[i] + "'");
    if (!info->value) {
      if (inlineValue) return fail("option '" + a + "' takes no value");
    } else if (!inlineValue) {
      if (i + 1 >= args.size() || isOption(args[i + 1]))
        return fail("option '" + a + "' needs a value (" + info->value + ")");
      // Steps past the value so that the loop doesn't read it as an option.
      value = args[++i];
    }
    const std::string name = info->name;
    // Recorded in one form whatever was typed: "-f" becomes "--fullscreen" and "--lang=de" becomes
    // "--lang de".
    c.given.push_back(info->value ? name + " " + value : name);
    if (name == "--help") {
      c.action = CommandLine::Action::Help;
    } else if (name == "--version") {
      // Help outranks Version, and both outrank Languages, in whatever order they come. Parsing
      // still goes on, so a bad option after --help gives an Error.
      if (c.action != CommandLine::Action::Help) c.action = CommandLine::Action::Version;
    } else if (name == "--fullscreen") {
      c.fullscreen = true;
    } else if (name == "--windowed") {
      c.fullscreen = false;
    } else if (name == "--nosound") {
      c.start.nosound = true;
    } else if (name == "--kiosk") {
      c.start.kiosk = true;
    } else if (name == "--switch") {
      c.start.switchPlay = true;
    } else if (name == "--switch-pace") {
      if (value != "1" && value != "2" && value != "3")
        return fail("--switch-pace wants 1, 2 or 3 (seconds), not '" + value + "'");
      // The check above leaves a single digit, so '2' - '0' gives 2.
      c.start.switchPace = value[0] - '0';
    } else if (name == "--size") {
      if (!parseSize(value, c.width, c.height))
        return fail("--size wants WxH with both sides from 16 to 16384 pixels, not '" + value + "'");
    } else if (name == "--lang") {
      if (value == "help") {
        if (c.action == CommandLine::Action::Run) c.action = CommandLine::Action::Languages;
        continue;
      }
      // The shape is tested first because gameLanguage ignores case and extra parts: "DE" would
      // find German there but is refused here.
      if (!plausibleLanguage(value) || gameLanguage(value).empty())
        return fail("--lang wants one of the game's languages (gravelpup --lang help lists them), not '" + value +
                    "'");
      // Kept as typed, "pt-BR" and not "pt"; gameLanguage does the reduction.
      c.lang = value;
    } else if (name == "--renderer") {
      if (value != "auto" && value != "soft" && value != "gl")
        return fail("--renderer wants auto, soft or gl, not '" + value + "'");
      c.renderer = value;
    } else if (name == "--settings") {
      // Only "--settings=" or an empty argument gets here with nothing in it.
      if (value.empty()) return fail("--settings wants a folder, not an empty value");
      c.settingsDir = value;
    } else if (name == "--scene") {
      if (!knownScene(value))
        return fail("--scene wants title, credits2 or puzzle1 to puzzle" + std::to_string(puzzles::kCatalog.size()) +
                    ", not '" + value + "'");
      c.start.firstScene = value;
    } else if (name == "--store-flag") {
      // Adds to the store target instead of replacing it, so both can be given, in either order.
      if (value == "googleplus") {
        c.start.googleplus = true;
      } else if (appstate::BuildFlags::forStore(value, false).valid()) {
        c.start.storeFlag = value;
      } else {
        return fail("--store-flag wants freeapp, googleapp, appleapp, amazonapp, nookapp, samsungapp, windowsapp, "
                    "otherapp or googleplus, not '" + value + "'");
      }
    }
  }
  return c;
}

std::string helpText() {
  std::string t = "Usage: gravelpup [OPTION]...\nA shape-puzzle game for small children.\n\n";
  for (const OptionInfo& o : kOptions) {
    std::string left = std::string("  ") + (o.shortName ? std::string(o.shortName) + ", " : "") + o.name +
                       (o.value ? std::string(" ") + o.value : "");
    // Pads to a column of 24: "  -f, --fullscreen" has 18 characters and gets 6 spaces. A longer
    // left side would push its help text one space along instead of being cut.
    if (left.size() < 24) left.resize(24, ' ');
    else left += ' ';
    t += left + o.help + "\n";
  }
  t += "\nEscape is the back key; F11 or Alt+Enter toggles full screen.\n"
       "In kiosk mode the game is left only by holding \"Leave the game\" in the parents' corner.\n"
       "Defaults for every player (sound, easyplacing, kiosk, switchplay, switchpace): /etc/gravelpup/defaults.json.\n";
  return t;
}

std::string languagesText() {
  std::string t = "The game's languages (gravelpup --lang CODE):\n";
  for (const text::LanguageName& l : text::kLanguages) {
    std::string code = std::string("  ") + std::string(l.code);
    // Room for codes of up to 9 characters after the indent with a gap left; resize would cut one
    // longer than 10.
    code.resize(12, ' ');
    t += code + std::string(l.name) + "\n";
  }
  return t;
}

// Matches on the first part alone, in lower case, except for Chinese: "de_DE.UTF-8" loses its
// encoding, splits into "de" and "DE", and gives "de".
std::string gameLanguage(const std::string& value) {
  const std::string v = value.substr(0, value.find_first_of(".@"));
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t sep = v.find_first_of("-_", start);
    parts.push_back(v.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  std::string code = lowered(parts[0]);
  if (code == "zh") {
    // A script, else the country, tells which Chinese.
    for (size_t i = 1; i < parts.size() && code == "zh"; ++i) {
      const std::string p = lowered(parts[i]);
      if (p == "hans" || p == "cn" || p == "sg") code = "zh-Hans";
      if (p == "hant" || p == "tw" || p == "hk" || p == "mo") code = "zh-Hant";
    }
  }
  for (const text::LanguageName& l : text::kLanguages)
    if (l.code == code) return code;
  return {};
}

std::string versionText() { return std::string("gravelpup ") + appstate::kAppVersion + "\n"; }

}  // namespace gp::app
