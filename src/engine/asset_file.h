// Asset names read from data files (a sheet's atlas, a scene's pictures) must
// stay inside the asset folder.
#pragma once

#include <string_view>

namespace gp {

// Whether an asset name read from a data file stays inside the asset folder:
// not empty, relative, no ".." part, no NUL.
bool assetNameInside(std::string_view name);

}  // namespace gp
