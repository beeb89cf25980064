/*
 * Keeps box files in a map that lasts as long as the object. read hands out a copy cut to the
 * limit, and replace creates a missing file.
 */
#include "engine/box_files.h"

namespace gp {

BoxFiles::Contents MemoryBoxFiles::read(const std::string& name, size_t limit) {
  auto it = files_.find(name);
  if (it == files_.end()) return {};
  return {Contents::Found::Read, it->second.substr(0, limit), {}};
}

std::string MemoryBoxFiles::replace(const std::string& name, const std::string& text) {
  files_[name] = text;
  return {};
}

BoxFiles::Aside MemoryBoxFiles::putAside(const std::string& name, const std::string& to, bool copy,
                                         std::string& error) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    error = "no such file";
    return Aside::Failed;
  }
  // Also stops a file being put aside onto its own name, where the erase below would lose it.
  if (files_.count(to)) return Aside::Taken;
  files_[to] = it->second;
  if (!copy) files_.erase(name);
  return Aside::Done;
}

// One process: nobody else to wait for.
std::unique_ptr<BoxLock> MemoryBoxFiles::lock(const std::string&) { return std::make_unique<BoxLock>(); }

}  // namespace gp
