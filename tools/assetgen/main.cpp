// assetgen: renders every picture of the game from our SVG sources.
//   assetgen --src DIR --out DIR [--only pictures|puzzles|title|localized|icons|previews|review]...
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "modules.h"
#include "render.h"

int main(int argc, char** argv) {
  std::filesystem::path src, out;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--src") && i + 1 < argc) src = argv[++i];
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only.insert(argv[++i]);
    else {
      std::fprintf(stderr, "usage: assetgen --src DIR --out DIR [--only MODULE]...\n");
      return 2;
    }
  }
  if (src.empty() || out.empty()) {
    std::fprintf(stderr, "assetgen: --src and --out are required\n");
    return 2;
  }
  auto want = [&](const char* m) { return only.empty() || only.count(m); };
  // Initialise the codecs once, before modules decode or encode in parallel.
  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
  try {
    std::filesystem::create_directories(out);
    if (want("pictures")) assetgen::buildPictures(src, out);
    if (want("puzzles")) assetgen::buildPuzzles(src, out);
    if (want("title")) assetgen::buildTitle(src, out);
    if (want("localized")) assetgen::buildLocalized(src, out);
    if (want("icons")) assetgen::buildIcons(src, out);
    if (want("previews")) assetgen::buildPreviews(src, out);
    if (want("review")) assetgen::buildReview(src, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: error: %s\n", e.what());
    IMG_Quit();
    return 1;
  }
  IMG_Quit();
  return 0;
}
