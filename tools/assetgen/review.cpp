#include "modules.h"

namespace assetgen {
void buildReview(const std::filesystem::path&, const std::filesystem::path&) {}
}  // namespace assetgen
