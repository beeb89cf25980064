/*
 * Turns asset names into shared textures and sprite sheets, and reports pictures or sheets that
 * are missing or broken. The maps hold weak references, so a texture or sheet lives as long as
 * somebody outside holds it, and a later request loads it again. A picture name is checked to lie
 * inside the asset folder, swapped for its "@2x" twin where that applies, then located; the
 * located path is the cache key. The missing_ set is shared: it holds plain paths and tagged keys,
 * and a report goes out when its key is first inserted. Sheets that fail go to badSheets_ instead
 * and are not read again.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/asset_file.h"

namespace gp {

namespace {
constexpr size_t kMaxSheetBytes = 8u << 20;  // ours are a few KB
}  // namespace

// --- textures and sheets ------------------------------------------------------------

std::string Engine::resolveAsset(const std::string& file) const {
  if (pixelScale() >= 1.5 && file.find("@2x") == std::string::npos) {
    const auto dot = file.rfind('.');
    if (dot != std::string::npos) {
      const std::string twin = file.substr(0, dot) + "@2x" + file.substr(dot);
      if (assets_->has(twin)) return twin;
    }
  }
  return file;
}

void Engine::preparePictures(const std::vector<std::string>& files) {
  if (!renderer_) return;
  for (const std::string& file : files) {
    if (!assetNameInside(file)) continue;
    const std::string path = assets_->locate(resolveAsset(file));
    // A path that has already failed is not worth preparing again.
    if (missing_.count(path)) continue;
    // An expired entry counts as not loaded, so its picture is prepared once more.
    if (auto it = textures_.find(path); it != textures_.end() && !it->second.expired()) continue;
    renderer_->prepareTexture(path);
  }
}

TexturePtr Engine::loadTexture(const std::string& file) {
  // Noted before any check, so the list also gets names that are cached, missing or refused.
  if (notedPictures_) notedPictures_->push_back(file);
  if (!assetNameInside(file)) {
    // The prefix keeps this key apart from the located paths in the same set.
    if (missing_.insert("#outside:" + file).second)
      reportError("picture name \"" + file + "\" leads outside the asset folder; not loaded");
    return nullptr;
  }
  const std::string name = resolveAsset(file);
  const std::string path = assets_->locate(name);
  if (auto it = textures_.find(path); it != textures_.end()) {
    if (TexturePtr live = it->second.lock()) return live;
    textures_.erase(it);  // every holder let go: decoded anew
  }
  // Without a renderer the answer is nullptr either way; the file is looked up just so that a
  // missing picture is still reported.
  if (!renderer_) {
    if (!assets_->has(name) && !missing_.count(path)) {
      missing_.insert(path);
      reportError("missing picture \"" + file + "\" (" + path + ")");
    }
    return nullptr;
  }
  std::string err;
  TexturePtr tex = renderer_->loadTexture(path, err);
  if (!tex) {
    // A picture that failed is tried again on each call, but reported the first time only.
    if (!missing_.count(path)) {
      missing_.insert(path);
      reportError("cannot load picture \"" + file + "\": " + err);
    }
    return nullptr;
  }
  checkJpegEnd(file, name);
  // Sweeping on each successful decode keeps dead entries from piling up under paths nobody asks
  // for again.
  collectGarbage();
  textures_[path] = tex;
  return tex;
}

void Engine::checkAtlasSize(const SheetData& sheet, const Texture& atlas) {
  // The atlas may be the "@2x" twin: its scale is its width over the declared width.
  const double k = double(atlas.width) / sheet.atlasWidth;
  // For a declared 101x51 and an atlas 151 wide, k is about 1.495 and the height needed is 76.2;
  // rounding down accepts 76 rows, so a twin whose size was rounded is not reported.
  const bool small = k < 1 || double(atlas.height) < std::floor(sheet.atlasHeight * k);
  if (!small || !missing_.insert(sheet.atlas + "#small").second) return;
  reportError("sheet \"" + sheet.name + "\": atlas \"" + sheet.atlas + "\" is " + std::to_string(atlas.width) + "x" +
              std::to_string(atlas.height) + ", smaller than the " + std::to_string(sheet.atlasWidth) + "x" +
              std::to_string(sheet.atlasHeight) + " its data declares");
}

void Engine::checkJpegEnd(const std::string& file, const std::string& name) {
  // A cut-off JPEG still decodes (the rest grey); say so once.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return;
  std::string ext = name.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".jpg" && ext != ".jpeg") return;
  // The marker may stand anywhere in the tail, so a few stray bytes after it do not count as a
  // cut. A failed read or fewer than 4 bytes reports nothing.
  const AssetSource::Read end = assets_->readTail(name, 64);
  if (!end.ok || end.bytes.size() < 4 || end.bytes.find("\xff\xd9") != std::string::npos) return;
  const std::string path = assets_->locate(name);
  if (missing_.insert(path + "#truncated").second)
    reportError("picture \"" + file + "\" is a truncated JPEG (" + path + " has no end marker)");
}

void Engine::collectGarbage() {
  std::erase_if(textures_, [](const auto& kv) { return kv.second.expired(); });
}

std::shared_ptr<const SheetData> Engine::loadSheet(const std::string& name) {
  // An expired entry falls through to a fresh read, and its slot is overwritten below.
  if (auto it = sheets_.find(name); it != sheets_.end())
    if (auto live = it->second.lock()) return live;
  if (badSheets_.count(name)) return nullptr;
  if (!assetNameInside(name)) {
    badSheets_.insert(name);
    reportError("sprite sheet name \"" + name + "\" leads outside the asset folder; not loaded");
    return nullptr;
  }
  const std::string asset = "sheets/" + name + ".json";
  const std::string path = assets_->locate(asset);
  const AssetSource::Read text = assets_->read(asset, kMaxSheetBytes);
  if (!text.ok) {
    badSheets_.insert(name);
    reportError("missing sprite sheet \"" + name + "\" (" + path + ": " + text.error + ")");
    return nullptr;
  }
  std::string error;
  std::shared_ptr<const SheetData> sheet = SheetData::fromJson(text.bytes, error);
  if (!sheet) {
    badSheets_.insert(name);
    reportError("cannot read sprite sheet \"" + name + "\" (" + path + "): " + error);
    return nullptr;
  }
  // Expired sheets leave the map here, on the next successful load, and not when their last holder
  // lets go.
  std::erase_if(sheets_, [](const auto& kv) { return kv.second.expired(); });
  sheets_[name] = sheet;
  return sheet;
}

// Skips expired entries, since they can stay in the map until another sheet loads.
size_t Engine::liveSheetCount() const {
  return std::count_if(sheets_.begin(), sheets_.end(), [](const auto& kv) { return !kv.second.expired(); });
}

}  // namespace gp
