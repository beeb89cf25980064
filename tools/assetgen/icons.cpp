// The application icon at the hicolor sizes, from one SVG badge.
#include <string>

#include "modules.h"
#include "render.h"

namespace assetgen {

void buildIcons(const fs::path& src, const fs::path& out) {
  const fs::path svg = src / "icon" / "gravelpup.svg";
  const fs::path dir = out / "icons";
  fs::create_directories(dir);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    Surface s = renderSvgFile(svg, size, size);
    if (isEmpty(s.get())) throw BuildError(svg.string() + ": renders empty at " + std::to_string(size) + " px");
    savePng(s.get(), dir / (std::to_string(size) + ".png"));
  }
  writeIfChanged(dir / "gravelpup.svg", readFile(svg));
}

}  // namespace assetgen
