// Box files in a page: IndexedDB holds them (database "gravelpup", store
// "boxes", one record a file). The page reads every record before the game
// starts; from then on the game reads its copy here, and every replace or put
// aside is written as one transaction of its own, in order. Two tabs never
// write over each other: the page runs one game per browser (Web Locks), so
// the lock here is that of the whole tab.
#pragma once

#include <map>
#include <string>

#include "engine/box_files.h"

namespace gp {

class WebBoxFiles : public BoxFiles {
 public:
  // A file as the page found it in the database (before the game starts).
  void seed(const std::string& name, const std::string& text) { files_[name] = text; }

  Contents read(const std::string& name, size_t limit) override;
  std::string replace(const std::string& name, const std::string& text) override;
  Aside putAside(const std::string& name, const std::string& to, bool copy, std::string& error) override;
  std::unique_ptr<BoxLock> lock(const std::string& name) override;
  std::string where(const std::string& name) const override { return "IndexedDB gravelpup/boxes/" + name; }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace gp
