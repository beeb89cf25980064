#include "modules.h"

namespace assetgen {
void buildLocalized(const std::filesystem::path&, const std::filesystem::path&) {}
}  // namespace assetgen
