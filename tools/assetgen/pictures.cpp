#include "modules.h"

namespace assetgen {
void buildPictures(const std::filesystem::path&, const std::filesystem::path&) {}
}  // namespace assetgen
