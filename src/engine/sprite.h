// Sprites from sheets: canvas-sized objects showing the current frame's
// trimmed picture at its offset, driven by named sequences.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace gp {

struct SheetFrame {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;  // in the atlas
  double offsetX = 0, offsetY = 0;          // top-left of the picture inside the canvas
  double canvasWidth = 0, canvasHeight = 0;
};

// A sheet data module: atlas size, frames in frame-number order, frame names.
class SheetData {
 public:
  std::string name;
  std::string atlas;  // atlas picture file
  int atlasWidth = 0, atlasHeight = 0;
  std::vector<SheetFrame> frames;  // frame n is frames[n - 1]

  const SheetData& getSheet() const { return *this; }
  // The frame number (1-based) for a frame name; nothing for an unknown name.
  std::optional<int> getFrameIndex(const std::string& frameName) const;
  double canvasWidth() const { return frames.empty() ? 0 : frames[0].canvasWidth; }
  double canvasHeight() const { return frames.empty() ? 0 : frames[0].canvasHeight; }

  // Reads the JSON form written by assetgen; nullptr and a message on failure
  // (never throws).
  static std::shared_ptr<SheetData> fromJson(const std::string& text, std::string& error);
};

struct Sequence {
  std::string name;
  std::vector<int> frames;  // frame numbers, in playing order; may repeat
  double time = 1000;       // ms for one pass, shared evenly among the entries
  int loopCount = 0;        // 0: for ever; n: n passes then stay on the last entry
};

// A sprite has the size of its sheet's canvas whatever frame it shows; the
// current frame's trimmed picture is drawn at its offset inside the canvas.
// It can only play the sequences it was made with.
class Sprite : public DisplayObject {
 public:
  // `sheet` may be null and `sequences` empty: such a sprite draws nothing.
  Sprite(std::shared_ptr<const SheetData> sheet, TexturePtr atlas, std::vector<Sequence> sequences);
  const char* type() const override { return "sprite"; }
  double width() const override { return sheet_ ? sheet_->canvasWidth() : 0; }
  double height() const override { return sheet_ ? sheet_->canvasHeight() : 0; }
  void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const override;
  void dump(nlohmann::json& out) const override;

  // Where play() reads the time (ms). Without a clock, play() starts at the
  // time of the last update().
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

  // Selects a sequence by name and sets it to its first entry (not playing);
  // false for a name the sprite was not made with.
  bool setSequence(const std::string& name);
  // Plays from the current entry; a sequence that ran its passes starts over.
  void play();
  // Holds the current entry.
  void pause();
  // Advances the animation to the clock time `nowMs` (the engine calls it each frame).
  void update(double nowMs);

  const std::string& sequence() const;
  int frame() const;  // current frame number; 0 without a sequence
  int entry() const { return entry_; }  // 0-based index into the sequence's list
  bool isPlaying() const { return playing_; }
  const SheetData* sheet() const { return sheet_.get(); }

 private:
  const Sequence* current() const { return current_ < sequences_.size() ? &sequences_[current_] : nullptr; }
  double entryMs() const;

  std::shared_ptr<const SheetData> sheet_;
  TexturePtr atlas_;
  std::vector<Sequence> sequences_;
  std::function<double()> clock_;
  size_t current_ = 0;
  int entry_ = 0;
  bool playing_ = false;
  bool finished_ = false;  // ran its passes; stays on the last entry
  double startMs_ = 0;     // clock time of entry 0 of the first pass
  double elapsed_ = 0;     // ms into the sequence at the last update or pause
  double lastNow_ = 0;
};

}  // namespace gp
