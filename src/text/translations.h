// The translation table: English key -> language code -> UTF-8 text.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace gp::text {

// A translation table larger than this is refused (ours is some 60 KB).
inline constexpr size_t kMaxTranslationBytes = 16u << 20;

struct LoadResult {
  bool ok = false;
  std::string error;  // empty when ok
};

class Translations {
 public:
  using Texts = std::map<std::string, std::string, std::less<>>;
  using Table = std::map<std::string, Texts, std::less<>>;

  // Replaces the table with the file's content. Expects a JSON object of
  // objects of strings. On any failure the table is left empty and the
  // result carries a message naming the file; nothing is thrown.
  LoadResult loadFile(const std::filesystem::path& file);
  LoadResult loadText(std::string_view json, std::string_view nameForErrors = "translations");

  // The text of `key` in `language`; else its "en" text; else the key itself.
  std::string lookup(std::string_view key, std::string_view language) const;

  bool empty() const { return table_.empty(); }
  std::size_t size() const { return table_.size(); }
  const Table& table() const { return table_; }

 private:
  Table table_;
};

}  // namespace gp::text
