/*
 * Fills the translation table from JSON and answers text lookups from it. Loading a file only
 * fetches its bytes and hands them to the text loader, which checks the whole document before the
 * table takes it over. Lookups read that table and change nothing.
 */
#include "text/translations.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/asset_source.h"
#include "text/keys.h"

namespace gp::text {

LoadResult Translations::loadFile(const std::filesystem::path& file) {
  table_.clear();
  const AssetSource::Read r = AssetFolder(file.parent_path().string()).read(file.filename().string(), kMaxTranslationBytes);
  if (!r.ok) return {false, file.string() + ": cannot read file (" + r.error + ")"};
  return loadText(r.bytes, file.string());
}

LoadResult Translations::loadText(std::string_view json, std::string_view nameForErrors) {
  table_.clear();
  const std::string name(nameForErrors);
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return {false, name + ": not valid JSON"};
  if (!doc.is_object()) return {false, name + ": expected an object keyed by the English wording"};

  // Built aside and moved in only at the end, so a bad entry halfway through leaves the table
  // empty rather than half filled.
  Table table;
  for (const auto& [key, texts] : doc.items()) {
    if (!texts.is_object()) return {false, name + ": entry \"" + key + "\" is not an object of texts"};
    Texts& entry = table[key];
    for (const auto& [code, text] : texts.items()) {
      if (!text.is_string())
        return {false, name + ": entry \"" + key + "\", language \"" + code + "\" is not a string"};
      entry.emplace(code, text.get<std::string>());
    }
  }
  table_ = std::move(table);
  return {true, {}};
}

std::string Translations::lookup(std::string_view key, std::string_view language) const {
  auto entry = table_.find(key);
  if (entry == table_.end()) return std::string(key);
  const Texts& texts = entry->second;
  // An empty text counts as missing: a key whose "fr" text is empty gives its "en" text, and the
  // key itself when that is empty too.
  if (auto it = texts.find(language); it != texts.end() && !it->second.empty()) return it->second;
  if (auto it = texts.find(kEnglish); it != texts.end() && !it->second.empty()) return it->second;
  return std::string(key);
}

}  // namespace gp::text
