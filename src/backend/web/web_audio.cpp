/*
 * Loads sounds for the page and controls them by number. load reads the whole file, checks its
 * header and hands the bytes over under a fresh id; the WebClip it returns carries that id, play
 * passes it on, and destroying the clip releases the sound.
 */
#include "backend/web/web_audio.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "backend/web/web_js.h"

namespace gp {
namespace {

class WebClip : public SoundClip {
 public:
  explicit WebClip(int id) : id(id) {}
  ~WebClip() override { gp_js_sound_release(id); }
  const int id;
};

}  // namespace

std::unique_ptr<SoundClip> WebAudio::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open sound " + path;
    return nullptr;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length test comes first, so both compares stay inside the bytes read.
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file: " + path;
    return nullptr;
  }
  // Taken only after the checks, so a refused file uses up no id.
  const int id = nextId_++;
  gp_js_sound_load(id, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
  return std::make_unique<WebClip>(id);
}

void WebAudio::play(SoundClip& clip) { gp_js_sound_play(static_cast<WebClip&>(clip).id); }

void WebAudio::stopAll() { gp_js_sound_stop_all(); }

void WebAudio::setPaused(bool paused) { gp_js_audio_paused(paused ? 1 : 0); }

}  // namespace gp
