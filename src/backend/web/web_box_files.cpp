/*
 * Serves box files from the map in memory and passes every change on to the page. Reads never
 * reach the database, so replace and putAside update files_ first and then queue the matching
 * write.
 */
#include "backend/web/web_box_files.h"

#include "backend/web/web_js.h"

namespace gp {

BoxFiles::Contents WebBoxFiles::read(const std::string& name, size_t limit) {
  Contents c;
  auto it = files_.find(name);
  if (it == files_.end()) return c;
  c.found = Contents::Found::Read;
  c.text = it->second.substr(0, limit);
  return c;
}

std::string WebBoxFiles::replace(const std::string& name, const std::string& text) {
  files_[name] = text;
  gp_js_box_put(name.c_str(), text.data(), int(text.size()));
  return {};
}

BoxFiles::Aside WebBoxFiles::putAside(const std::string& name, const std::string& to, bool copy, std::string& error) {
  // Tested before the source: a taken target gives Taken even when `name` is missing.
  if (files_.count(to)) return Aside::Taken;
  auto it = files_.find(name);
  if (it == files_.end()) {
    error = "no " + where(name);
    return Aside::Failed;
  }
  files_[to] = it->second;
  if (!copy) files_.erase(name);
  gp_js_box_aside(name.c_str(), to.c_str(), copy ? 1 : 0);
  return Aside::Done;
}

std::unique_ptr<BoxLock> WebBoxFiles::lock(const std::string&) { return std::make_unique<BoxLock>(); }

}  // namespace gp
