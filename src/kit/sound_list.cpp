/*
 * Pairs file names with sound ids and finds them by linear search, one entry per name, so
 * release() gives back each loaded file once.
 */
#include "kit/sound_list.h"

namespace gp::kit {

void SoundList::loadOne(const std::string& file) {
  if (!loaded(file)) sounds_.emplace_back(file, engine_.loadSound(file));
}

void SoundList::load(std::span<const std::string> files) {
  for (const auto& f : files) loadOne(f);
}

void SoundList::load(std::initializer_list<const char*> files) {
  for (const char* f : files) loadOne(f);
}

void SoundList::play(std::string_view file) const {
  for (const auto& [name, id] : sounds_)
    if (name == file) return engine_.playSound(id);
}

bool SoundList::loaded(std::string_view file) const {
  for (const auto& s : sounds_)
    if (s.first == file) return true;
  return false;
}

void SoundList::release() {
  for (const auto& s : sounds_) engine_.releaseSound(s.second);
  // Emptying the list makes a later release, such as the destructor's after stopAndRelease(), do
  // nothing.
  sounds_.clear();
}

}  // namespace gp::kit
