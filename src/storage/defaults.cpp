/*
 * Reads a small JSON file of settings into a ParentsDefaults. Each check that fails ends the read
 * with a one-line problem and a fresh set of built-in values, so a file counts as a whole or not
 * at all.
 */
#include "storage/defaults.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace gp::storage {

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

}  // namespace

// Clears `problem` first, so an empty one afterwards means nothing was reported.
ParentsDefaults readParentsDefaults(const std::filesystem::path& file, std::string& problem) {
  problem.clear();
  ParentsDefaults d;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return d;
  const std::string where = file.string() + ": ";
  auto bad = [&](const std::string& why) {
    problem = where + why + "; using the built-in defaults";
    // Not `d`, which may already hold values from keys read before the bad one.
    return ParentsDefaults{};
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return bad("cannot be read");
  // One byte over the limit is enough to tell a file that is too large, without reading the rest
  // of it.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxBytes) return bad("larger than 64 KiB");
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return bad("is not JSON");
  if (!j.is_object()) return bad("is not a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "switchpace") {
      const nlohmann::json& v = it.value();
      if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 3)
        return bad("\"switchpace\" must be 1, 2 or 3 (seconds)");
      d.switchPace = v.get<int>();
      continue;
    }
    // Points at the field of `d` the key sets; null marks an unknown key.
    bool* into = it.key() == "sound" ? &d.sound
                 : it.key() == "easyplacing" ? &d.easyPlacing
                 : it.key() == "kiosk" ? &d.kiosk
                 : it.key() == "switchplay" ? &d.switchPlay
                                       : nullptr;
    if (!into)
      return bad("unknown key \"" + it.key() + "\" (known: sound, easyplacing, kiosk, switchplay, switchpace)");
    if (!it.value().is_boolean()) return bad("\"" + it.key() + "\" must be true or false");
    *into = it.value().get<bool>();
  }
  return d;
}

}  // namespace gp::storage
