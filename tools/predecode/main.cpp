// Writes the pre-decoded companion of each picture named: the pixels the game's
// own decoder gives, ready to be mapped at start.
//   gravelpup-predecode PICTURE COMPANION [PICTURE COMPANION ...]
#include <cstdio>
#include <string>

#include "backend/raster/picture_file.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: gravelpup-predecode PICTURE COMPANION [PICTURE COMPANION ...]\n");
    return 2;
  }
  int failed = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string error;
    if (!gp::writeDecodedPicture(argv[i], argv[i + 1], error)) {
      std::fprintf(stderr, "gravelpup-predecode: %s\n", error.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
