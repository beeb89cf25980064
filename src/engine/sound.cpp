/*
 * Loads, plays and releases sounds by id, with the device optional. A load hands out a fresh id
 * even when it fails, so callers need no error path: the entry then has no clip, and playing it is
 * traced but silent.
 */
#include "engine/engine.h"

#include "engine/asset_file.h"
#include "engine/engine_parts.h"

namespace gp {

// --- sound -----------------------------------------------------------------------

SoundId Engine::loadSound(const std::string& file) {
  auto s = std::make_unique<Sound>();
  s->file = file;
  if (!assetNameInside(file)) {
    reportError("sound name \"" + file + "\" leads outside the asset folder; not loaded");
    const SoundId id = nextSound_++;
    sounds_[id] = std::move(s);
    return id;
  }
  const std::string path = assets_->locate(file);
  if (audio_) {
    std::string err;
    s->clip = audio_->load(path, err);
    if (!s->clip) reportError("cannot load sound \"" + file + "\": " + err);
  } else {
    // Without a device nothing can be decoded, so only the file's presence is checked.
    if (!assets_->has(file)) reportError("missing sound \"" + file + "\" (" + path + ")");
  }
  const SoundId id = nextSound_++;
  sounds_[id] = std::move(s);
  return id;
}

void Engine::playSound(SoundId id) {
  auto it = sounds_.find(id);
  // Muted or released ids leave no trace event either.
  if (it == sounds_.end() || muted_) return;
  trace({{"event", "sound"}, {"file", it->second->file}});
  if (audio_ && it->second->clip) audio_->play(*it->second->clip);
}

void Engine::stopAllSounds() {
  trace({{"event", "stopsounds"}});
  if (audio_) audio_->stopAll();
}

void Engine::releaseSound(SoundId id) { sounds_.erase(id); }

}  // namespace gp
