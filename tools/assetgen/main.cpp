// assetgen: renders every picture of the game from our SVG sources.
//   assetgen --src DIR --out DIR [--only pictures|puzzles|title|localized|icons|previews|review]...
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "modules.h"
#include "pool.h"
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
  // In this order a build one after another would run them (and stop at the first failure).
  struct Module {
    const char* name;
    void (*build)(const std::filesystem::path&, const std::filesystem::path&);
  };
  static constexpr Module kModules[] = {
      {"pictures", assetgen::buildPictures}, {"puzzles", assetgen::buildPuzzles},
      {"title", assetgen::buildTitle},       {"localized", assetgen::buildLocalized},
      {"icons", assetgen::buildIcons},       {"previews", assetgen::buildPreviews},
      {"review", assetgen::buildReview}};
  enum { kPictures, kPuzzles, kTitle, kLocalized, kIcons, kPreviews, kReview, kCount };
  for (const auto& m : only)
    if (std::none_of(std::begin(kModules), std::end(kModules), [&](const Module& k) { return m == k.name; })) {
      std::fprintf(stderr, "assetgen: unknown module '%s'\n", m.c_str());
      return 2;
    }
  std::exception_ptr faults[kCount];
  // Runs the wanted ones of `chain` one after another, up to the first failure.
  auto run = [&](const std::vector<int>& chain) {
    for (int m : chain) {
      if (!only.empty() && !only.count(kModules[m].name)) continue;
      try {
        kModules[m].build(src, out);
      } catch (...) {
        faults[m] = std::current_exception();
        return;
      }
    }
  };
  // Initialise the codecs once, before modules decode or encode in parallel.
  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
  try {
    std::filesystem::create_directories(out);
    // Side by side, on one set of workers: the title reads what the puzzles wrote
    // (and rewrites one of their sheets), so it follows them; the previews and
    // review sheets look at every output, so they come last.
    const std::vector<std::vector<int>> first{{kPuzzles, kTitle}, {kPictures}, {kLocalized}, {kIcons}};
    assetgen::forEach(first.size(), [&](size_t i) { run(first[i]); });
    if (std::none_of(std::begin(faults), std::end(faults), [](const auto& f) { return bool(f); })) {
      const std::vector<std::vector<int>> last{{kPreviews}, {kReview}};
      assetgen::forEach(last.size(), [&](size_t i) { run(last[i]); });
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: error: %s\n", e.what());
    IMG_Quit();
    return 1;
  }
  // The first failure in the modules' order.
  for (auto& f : faults) {
    if (!f) continue;
    try {
      std::rethrow_exception(f);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "assetgen: error: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "assetgen: error: unknown failure\n");
    }
    IMG_Quit();
    return 1;
  }
  IMG_Quit();
  return 0;
}
