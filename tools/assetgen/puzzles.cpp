#include "modules.h"

namespace assetgen {
void buildPuzzles(const std::filesystem::path&, const std::filesystem::path&) {}
}  // namespace assetgen
