/*
 * Loads sheets by name and keeps one shared reference to each distinct sheet, however often it is
 * requested.
 */
#include "kit/sheet_holder.h"

#include <algorithm>

#include "sheets/sheets.h"

namespace gp::kit {

std::shared_ptr<const SheetData> SheetHolder::get(const std::string& name) {
  auto data = sheets::loadSheet(engine_, name);
  if (data && std::find(held_.begin(), held_.end(), data) == held_.end()) held_.push_back(data);
  return data;
}

}  // namespace gp::kit
