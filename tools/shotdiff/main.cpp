// Compares two PNG shots, or two folders of them (by file name), pixel by
// pixel: the largest difference of any channel, and the share of pixels whose
// channels all differ by at most 1/255.
//
//   gravelpup-shotdiff [--max N] [--within1 P] A B
//
// Exits 1 when a pair differs in size, a file is missing or unreadable, any
// channel differs by more than N (default 2) or fewer than P percent of the
// pixels (default 99.9) are within 1/255.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace fs = std::filesystem;

namespace {

struct Result {
  bool ok = false;
  std::string error;
  int maxDiff = 0;
  long long pixels = 0, within1 = 0;
};

SDL_Surface* load(const fs::path& p) {
  SDL_Surface* s = IMG_Load(p.c_str());
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

Result compare(const fs::path& a, const fs::path& b) {
  Result r;
  SDL_Surface* sa = load(a);
  SDL_Surface* sb = load(b);
  if (!sa || !sb) {
    r.error = std::string("cannot read ") + (!sa ? a : b).string();
  } else if (sa->w != sb->w || sa->h != sb->h) {
    r.error = "sizes differ";
  } else {
    r.ok = true;
    for (int y = 0; y < sa->h; ++y) {
      const auto* pa = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sa->pixels) + y * sa->pitch);
      const auto* pb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sb->pixels) + y * sb->pitch);
      for (int x = 0; x < sa->w; ++x) {
        int m = 0;
        for (int sh = 0; sh < 32; sh += 8) m = std::max(m, std::abs(int((pa[x] >> sh) & 255) - int((pb[x] >> sh) & 255)));
        r.maxDiff = std::max(r.maxDiff, m);
        r.within1 += m <= 1;
      }
    }
    r.pixels = static_cast<long long>(sa->w) * sa->h;
  }
  if (sa) SDL_FreeSurface(sa);
  if (sb) SDL_FreeSurface(sb);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int maxAllowed = 2;
  double within1Percent = 99.9;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--max" && i + 1 < argc) maxAllowed = std::atoi(argv[++i]);
    else if (a == "--within1" && i + 1 < argc) within1Percent = std::atof(argv[++i]);
    else paths.push_back(a);
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: gravelpup-shotdiff [--max N] [--within1 PERCENT] A B (files or folders)\n");
    return 2;
  }
  std::vector<std::pair<fs::path, fs::path>> pairs;
  std::error_code ec;
  if (fs::is_directory(paths[0], ec)) {
    for (const auto& e : fs::directory_iterator(paths[0]))
      if (e.path().extension() == ".png") pairs.emplace_back(e.path(), fs::path(paths[1]) / e.path().filename());
    std::sort(pairs.begin(), pairs.end());
  } else {
    pairs.emplace_back(paths[0], paths[1]);
  }
  bool pass = !pairs.empty();
  int worst = 0;
  long long pixels = 0, within1 = 0;
  for (const auto& [a, b] : pairs) {
    const Result r = compare(a, b);
    if (!r.ok) {
      std::printf("%s: %s\n", a.filename().c_str(), r.error.c_str());
      pass = false;
      continue;
    }
    const double share = r.pixels ? 100.0 * double(r.within1) / double(r.pixels) : 100.0;
    const bool good = r.maxDiff <= maxAllowed && share >= within1Percent;
    std::printf("%s: max %d, %.4f %% within 1%s\n", a.filename().c_str(), r.maxDiff, share, good ? "" : "  FAIL");
    pass = pass && good;
    worst = std::max(worst, r.maxDiff);
    pixels += r.pixels;
    within1 += r.within1;
  }
  std::printf("%zu shots: max %d, %.4f %% within 1: %s\n", pairs.size(), worst,
              pixels ? 100.0 * double(within1) / double(pixels) : 100.0, pass ? "pass" : "FAIL");
  return pass ? 0 : 1;
}
