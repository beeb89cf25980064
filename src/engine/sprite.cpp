/*
 * Turns sheet JSON into checked frame data, and plays sequences of those frames as a sprite.
 * Parsing stops at the first fault and returns null with a message, so a sheet that comes out has
 * consistent frames. Playback derives the entry from the time since a start moment rather than
 * counting updates, so skipped or uneven updates cause no drift. play() sets that moment, update()
 * turns the clock into an entry, and draw() looks up that entry's frame.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/asset_file.h"

namespace gp {

namespace {

// Frame times and entry lengths are both thirds of a millisecond; a boundary
// that falls on a frame belongs to the later entry.
constexpr double kBoundaryEps = 1e-6;

using Json = nlohmann::json;

// Accepts only JSON integers, so 64.0 is refused as 64 is not. `out` is written only on success,
// and `where` prefixes the message with the frame concerned.
bool wholeNumber(const Json& j, const char* key, long long minValue, long long& out, std::string& error,
                 const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) {
    error = where + "\"" + key + "\" is missing";
    return false;
  }
  if (!it->is_number_integer() || it->get<long long>() < minValue) {
    error = where + "\"" + key + "\" must be a whole number of at least " + std::to_string(minValue);
    return false;
  }
  out = it->get<long long>();
  return true;
}

bool number(const Json& j, const char* key, double& out, std::string& error, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) {
    error = where + "\"" + key + "\" must be a number";
    return false;
  }
  out = it->get<double>();
  return true;
}

bool text(const Json& j, const char* key, std::string& out, std::string& error, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
    error = where + "\"" + key + "\" must be a non-empty string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

std::shared_ptr<SheetData> parseSheet(const Json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a sheet must be a JSON object";
    return nullptr;
  }
  auto sheet = std::make_shared<SheetData>();
  long long aw = 0, ah = 0;
  // The || chain stops at the first reader that fails, so `error` holds that reader's message and
  // no later one overwrites it.
  if (!text(j, "name", sheet->name, error, "") || !text(j, "atlas", sheet->atlas, error, "") ||
      !wholeNumber(j, "atlasWidth", 1, aw, error, "") || !wholeNumber(j, "atlasHeight", 1, ah, error, ""))
    return nullptr;
  if (!assetNameInside(sheet->atlas)) {
    error = "\"atlas\" must name a file inside the asset folder (relative, without \"..\")";
    return nullptr;
  }
  sheet->atlasWidth = int(aw);
  sheet->atlasHeight = int(ah);

  auto frames = j.find("frames");
  if (frames == j.end() || !frames->is_array() || frames->empty()) {
    error = "\"frames\" must be a non-empty array";
    return nullptr;
  }
  std::set<std::string> names;
  for (size_t i = 0; i < frames->size(); ++i) {
    const Json& fj = (*frames)[i];
    const std::string where = "frame " + std::to_string(i + 1) + ": ";
    if (!fj.is_object()) {
      error = where + "must be a JSON object";
      return nullptr;
    }
    SheetFrame f;
    long long x = 0, y = 0, w = 0, h = 0;
    // A width or height of 0 is accepted, which allows a frame with an empty picture; the canvas
    // below must still be positive.
    if (!text(fj, "name", f.name, error, where) || !wholeNumber(fj, "x", 0, x, error, where) ||
        !wholeNumber(fj, "y", 0, y, error, where) || !wholeNumber(fj, "width", 0, w, error, where) ||
        !wholeNumber(fj, "height", 0, h, error, where) || !number(fj, "offsetX", f.offsetX, error, where) ||
        !number(fj, "offsetY", f.offsetY, error, where) ||
        !number(fj, "canvasWidth", f.canvasWidth, error, where) ||
        !number(fj, "canvasHeight", f.canvasHeight, error, where))
      return nullptr;
    // Compared as long long, before the narrowing to int below. Touching the edge is allowed: x
    // 480 with width 32 fits a 512 wide atlas.
    if (x + w > aw || y + h > ah) {
      error = where + "its rectangle lies outside the " + std::to_string(aw) + "x" + std::to_string(ah) + " atlas";
      return nullptr;
    }
    if (f.canvasWidth <= 0 || f.canvasHeight <= 0) {
      error = where + "the canvas must have a positive size";
      return nullptr;
    }
    // canvasWidth() and canvasHeight() read frame 1 alone, and a sprite's size comes from them, so
    // every frame has to share that canvas.
    if (!sheet->frames.empty() && (f.canvasWidth != sheet->frames[0].canvasWidth ||
                                   f.canvasHeight != sheet->frames[0].canvasHeight)) {
      error = where + "its canvas differs from frame 1's";
      return nullptr;
    }
    // Unique names give getFrameIndex() a single possible answer.
    if (!names.insert(f.name).second) {
      error = where + "the name \"" + f.name + "\" is used twice";
      return nullptr;
    }
    f.x = int(x), f.y = int(y), f.width = int(w), f.height = int(h);
    sheet->frames.push_back(std::move(f));
  }
  return sheet;
}

}  // namespace

// --- sheet data ----------------------------------------------------------------

std::optional<int> SheetData::getFrameIndex(const std::string& frameName) const {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].name == frameName) return int(i) + 1;
  return std::nullopt;
}

std::shared_ptr<SheetData> SheetData::fromJson(const std::string& textIn, std::string& error) {
  error.clear();
  const Json j = Json::parse(textIn, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  try {
    return parseSheet(j, error);
  } catch (const std::exception& e) {  // e.g. a number too large for its type
    error = e.what();
    return nullptr;
  }
}

// --- sprite ------------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<const SheetData> sheet, TexturePtr atlas, std::vector<Sequence> sequences)
    : sheet_(std::move(sheet)), atlas_(std::move(atlas)), sequences_(std::move(sequences)) {}

const std::string& Sprite::sequence() const {
  // Returned by reference when there is no sequence, so it has to outlive the call.
  static const std::string none;
  const Sequence* s = current();
  return s ? s->name : none;
}

int Sprite::frame() const {
  const Sequence* s = current();
  if (!s || s->frames.empty()) return 0;
  return s->frames[size_t(std::clamp(entry_, 0, int(s->frames.size()) - 1))];
}

// Length of one entry: 1000 ms over 4 entries is 250. The pass is held to at least 1 ms, so
// update() never divides by zero, even for a time of 0.
double Sprite::entryMs() const {
  const Sequence* s = current();
  const double k = s && !s->frames.empty() ? double(s->frames.size()) : 1;
  return std::max(s ? s->time : 0.0, 1.0) / k;
}

// An unknown name returns false and leaves the current sequence playing as it was. Selecting the
// current one again rewinds and stops it.
bool Sprite::setSequence(const std::string& seqName) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name != seqName) continue;
    current_ = i;
    entry_ = 0;
    elapsed_ = 0;
    playing_ = false;
    finished_ = false;
    return true;
  }
  return false;
}

void Sprite::play() {
  const Sequence* s = current();
  if (!s || s->frames.empty() || playing_) return;
  if (finished_) {
    entry_ = 0;
    elapsed_ = 0;
    finished_ = false;
  }
  const double now = clock_ ? clock_() : lastNow_;
  // Backdates the start by what has already played. Paused at 400 ms and resumed at clock 5000,
  // the start becomes 4600, so an update at 5000 yields 400 again and the pause is not counted.
  startMs_ = now - elapsed_;
  lastNow_ = now;
  playing_ = true;
}

void Sprite::pause() {
  if (!playing_) return;
  // Catches up to the moment of the pause, so that play() resumes from there. This update may
  // itself finish the sequence. Without a clock, the last update's time stands.
  if (clock_) update(clock_());
  playing_ = false;
}

void Sprite::update(double nowMs) {
  lastNow_ = nowMs;
  const Sequence* s = current();
  if (!playing_ || !s || s->frames.empty()) return;
  const long long k = static_cast<long long>(s->frames.size());
  // A clock reading earlier than the start counts as 0, which keeps the index from going negative.
  elapsed_ = std::max(0.0, nowMs - startMs_);
  // The index counts entries across all passes. The small addition keeps a quotient that rounding
  // left just under a whole number from showing the previous entry for one more frame.
  const long long index = static_cast<long long>(std::floor(elapsed_ / entryMs() + kBoundaryEps));
  // With 4 entries of 250 ms and a loopCount of 2, index 8 at 2000 ms ends the sequence on entry
  // 3. With a loopCount of 0 this never applies, and index 9 wraps to entry 1.
  if (s->loopCount > 0 && index >= k * s->loopCount) {
    entry_ = int(k - 1);
    playing_ = false;
    finished_ = true;
    return;
  }
  entry_ = int(index % k);
}

void Sprite::draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const {
  if (!ctx.renderer || !atlas_ || !sheet_) return;
  const int n = frame();
  // Sequences are not checked against the sheet when the sprite is made, so a frame number outside
  // it draws nothing here.
  if (n < 1 || n > int(sheet_->frames.size())) return;
  const SheetFrame& f = sheet_->frames[size_t(n - 1)];
  // The atlas picture may be the "@2x" twin: data units to texture pixels.
  const double px = sheet_->atlasWidth > 0 ? double(atlas_->width) / sheet_->atlasWidth : 1;
  // Only the source rectangle is scaled: with a 512 wide sheet and a 1024 pixel texture, x 10 and
  // width 40 become 20 and 80. The destination stays in sheet units, so the drawn size is the same
  // with either picture.
  const SrcRect src{f.x * px, f.y * px, f.width * px, f.height * px};
  Color c = tint;
  // Replaces the tint's own alpha, which therefore has no effect.
  c.a = parentAlpha * alpha;
  const Affine m = toScreen * localTransform();
  ctx.renderer->drawTexture(*atlas_, src, boxQuad(m, f.offsetX, f.offsetY, f.offsetX + f.width, f.offsetY + f.height),
                            c, blend);
}

void Sprite::dump(nlohmann::json& out) const {
  DisplayObject::dump(out);
  out["sequence"] = sequence();
  out["frame"] = frame();
  out["playing"] = playing_;
}

}  // namespace gp
