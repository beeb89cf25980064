#include "modules.h"

namespace assetgen {
void buildPreviews(const std::filesystem::path&, const std::filesystem::path&) {}
}  // namespace assetgen
