/*
 * Copies a JSON value so that its strings and keys hold nothing but valid UTF-8. escapedJson walks
 * objects and arrays recursively and passes each string through escapeNonUtf8.
 */
#include "engine/trace_json.h"

#include <cstdio>
#include <string>

namespace gp {
namespace {

// Valid UTF-8 stays as it is; any other byte becomes the text "\\xNN".
std::string escapeNonUtf8(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
    // Leads c0 and c1 could only encode ASCII in two bytes, which UTF-8 forbids.
    if (ok && n == 2) ok = c >= 0xc2;
    if (ok && n == 3) {
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      // Refuses overlong forms after e0 and the surrogates U+D800 to U+DFFF after ed.
      ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);
    }
    if (ok && n == 4) {
      const auto c1 = static_cast<unsigned char>(s[i + 1]);
      // Refuses overlong forms after f0 and code points above U+10FFFF.
      ok = c <= 0xf4 && !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
    }
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      // Steps over one byte, so the next is judged afresh: the bytes c3 28 become the text
      // "\xc3(".
      ++i;
    }
  }
  return out;
}

}  // namespace

nlohmann::json escapedJson(const nlohmann::json& j) {
  if (j.is_string()) return escapeNonUtf8(j.get_ref<const std::string&>());
  if (j.is_object()) {
    nlohmann::json r = nlohmann::json::object();
    for (auto it = j.begin(); it != j.end(); ++it) r[escapeNonUtf8(it.key())] = escapedJson(it.value());
    return r;
  }
  if (j.is_array()) {
    nlohmann::json r = nlohmann::json::array();
    for (const auto& v : j) r.push_back(escapedJson(v));
    return r;
  }
  // Numbers, booleans and null hold no text and are copied as they are.
  return j;
}

}  // namespace gp
