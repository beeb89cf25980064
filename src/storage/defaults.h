// The system-wide defaults of the parents' settings, for schools and
// libraries: a JSON object such as {"sound": false, "easyplacing": true,
// "kiosk": true, "switchplay": true}. A player's own choices in the settings box win over it.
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
};

// The defaults in `file`. A missing file gives the built-in ones without a
// word; an unreadable or malformed one (not an object, an unknown key, a value
// that is not true or false) gives them too, with `problem` saying what is
// wrong in one line.
ParentsDefaults readParentsDefaults(const std::filesystem::path& file, std::string& problem);

}  // namespace gp::storage
