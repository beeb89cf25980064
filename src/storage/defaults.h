// The system-wide defaults of the parents' settings, for schools and
// libraries: a JSON object such as {"sound": false, "easyplacing": true,
// "kiosk": true, "switchplay": true, "switchpace": 3}. A player's own choices
// in the settings box win over it.
#pragma once

#include <filesystem>
#include <string>

namespace gp::storage {

inline constexpr const char* kSystemDefaultsFile = "/etc/gravelpup/defaults.json";

struct ParentsDefaults {
  bool sound = true;
  bool easyPlacing = false;
  bool kiosk = false;
  bool switchPlay = false;
  int switchPace = 2;  // seconds, 1, 2 or 3
};

// The defaults in `file`. A missing file gives the built-in ones without a
// word; an unreadable or malformed one (not an object, an unknown key, a value
// that is not true or false, a pace other than 1, 2 or 3) gives them too, with `problem` saying what is
// wrong in one line.
ParentsDefaults readParentsDefaults(const std::filesystem::path& file, std::string& problem);

}  // namespace gp::storage
