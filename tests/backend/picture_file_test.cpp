/*
 * GoogleTest checks that hold the picture decoder to what SDL_image gives, and the pre-decoded
 * companion files to what the decoder gives. Pictures come from GP_ASSET_DIR or are written into a
 * scratch folder that each test gets for itself. They go through decodePicture, loadPictureSurface
 * or loadPicture, and comparison helpers return an AssertionResult that says where two results
 * part. Refused input must return false with a telling error text. The pixel memory chosen with
 * setPixelMemory is not tied to one test, so the test that switches it also sets it again at its
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <png.h>
// jpeglib.h needs FILE and size_t first.
#include <cstdio>
#include <jpeglib.h>

#include "backend/desktop/mapped_pixels.h"
#include "backend/raster/picture_file.h"
#include "backend/raster/soft_raster.h"
#include "backend/sdl/sdl_pictures.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// What the game used before: SDL_image, converted and premultiplied.
SoftImage throughSdlImage(const fs::path& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  // A file SDL_image cannot read gives a 0 x 0 image. In samePixels a picture that only
  // decodePicture accepts then fails on the size check and does not slip through.
  if (!s) return {};
  SoftImage img = toSoftImage(s);
  SDL_FreeSurface(s);
  return img;
}

::testing::AssertionResult samePixels(const fs::path& file) {
  // Compares in stages, from size to pixels to runs, and stops at the first difference, so the
  // message names the earliest fault. The later loops index want by got's counts, which is why
  // sizes and run counts are settled before them.
  SoftImage want = throughSdlImage(file), got;
  std::string error;
  if (!decodePicture(file.string(), got, error)) return ::testing::AssertionFailure() << file << ": " << error;
  if (got.width != want.width || got.height != want.height)
    return ::testing::AssertionFailure() << file << ": " << got.width << "x" << got.height << ", SDL_image "
                                         << want.width << "x" << want.height;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    if (got.pixels[i] != want.pixels[i])
      return ::testing::AssertionFailure() << file << ": pixel " << i << " is " << std::hex << got.pixels[i]
                                           << ", SDL_image " << want.pixels[i];
  // The runs drawing skips by must match too, however they were found.
  if (got.rowRuns != want.rowRuns || got.runs.size() != want.runs.size())
    return ::testing::AssertionFailure() << file << ": " << got.runs.size() << " runs, SDL_image " << want.runs.size();
  for (size_t i = 0; i < got.runs.size(); ++i)
    if (got.runs[i].first != want.runs[i].first || got.runs[i].last != want.runs[i].last)
      return ::testing::AssertionFailure() << file << ": run " << i << " differs";
  return ::testing::AssertionSuccess();
}

// The straight-alpha surface for SDL's renderers and the icon: SDL_image's
// pixels converted to ARGB8888, exactly.
::testing::AssertionResult sameSurface(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  // The conversion makes a new surface, so the loaded one can go at once. SDL_FreeSurface accepts
  // null, which covers a failed load here and either failure at the end.
  SDL_Surface* want = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(loaded);
  std::string error;
  SDL_Surface* got = loadPictureSurface(file.string(), error);
  ::testing::AssertionResult r = ::testing::AssertionSuccess();
  if (!want || !got) {
    // If both sides fail, the decoder's own error is the one reported.
    r = ::testing::AssertionFailure() << file << ": " << (got ? "SDL_image failed" : error);
  } else if (got->format->format != SDL_PIXELFORMAT_ARGB8888 || got->w != want->w || got->h != want->h) {
    r = ::testing::AssertionFailure() << file << ": " << got->w << "x" << got->h << ", SDL_image " << want->w << "x"
                                      << want->h;
  } else {
    // Rows are compared one at a time because pitch may include padding that differs between the
    // two surfaces; only the w * 4 bytes of real pixels count. The loop ends once r holds a
    // failure, so the first differing row is the one named.
    for (int y = 0; y < got->h && r; ++y)
      if (std::memcmp(static_cast<char*>(got->pixels) + y * got->pitch,
                      static_cast<char*>(want->pixels) + y * want->pitch, size_t(got->w) * 4) != 0)
        r = ::testing::AssertionFailure() << file << ": row " << y << " differs";
  }
  SDL_FreeSurface(want);
  SDL_FreeSurface(got);
  return r;
}

class PictureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/gp-picture-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A 7 x 5 picture in one of libpng's formats, every pixel different.
  fs::path writePng(const std::string& name, png_uint_32 format, bool colormap = false, int salt = 11) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 7;
    img.height = 5;
    img.format = format;
    // The size is taken before the colormap flag is set, so it counts whole pixels in bytes: 7 * 5
    // * 4 = 140 for RGBA, and 280 for the 16-bit linear format.
    std::vector<png_byte> px(PNG_IMAGE_SIZE(img));
    // 37 is odd, so the byte values repeat only after 256 steps. Another salt shifts every byte
    // and gives a picture of the same shape with other content, which the stale companion case
    // relies on.
    for (size_t i = 0; i < px.size(); ++i) px[i] = png_byte(i * 37 + size_t(salt));
    std::vector<png_byte> cmap;
    if (colormap) {
      img.format |= PNG_FORMAT_FLAG_COLORMAP;
      img.colormap_entries = 16;
      cmap.resize(PNG_IMAGE_COLORMAP_SIZE(img));
      for (size_t i = 0; i < cmap.size(); ++i) cmap[i] = png_byte(i * 53 + 7);
      // With a colormap each pixel is one index into 16 entries, so values are brought below 16
      // and the buffer shrinks to 7 * 5 = 35 bytes. For example px[1] = 37 + 11 = 48 becomes index
      // 0.
      for (auto& p : px) p %= 16;
      px.resize(size_t(img.width) * img.height);
    }
    const fs::path file = dir_ / name;
    // The first 0 keeps 16-bit samples at 16 bits, and the second means tightly packed rows.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(png_image_write_to_file(&img, file.c_str(), 0, px.data(), 0, colormap ? cmap.data() : nullptr))
        << img.message;
    return file;
  }

  // Scratch folder of the running test. Whatever the tests write goes in here, since TearDown
  // deletes it with all its contents.
  fs::path dir_;
};

// The game's own pictures, and PNG kinds it does not make today, decode to
// exactly what SDL_image gives.
TEST_F(PictureFile, DecodesExactlyAsSdlImageDoes) {
  for (const auto& [name, format, colormap] :
       std::vector<std::tuple<std::string, png_uint_32, bool>>{{"rgba.png", PNG_FORMAT_RGBA, false},
                                                               {"rgb.png", PNG_FORMAT_RGB, false},
                                                               {"grey.png", PNG_FORMAT_GRAY, false},
                                                               {"greyalpha.png", PNG_FORMAT_GA, false},
                                                               {"deep.png", PNG_FORMAT_LINEAR_RGB_ALPHA, false},
                                                               {"palette.png", PNG_FORMAT_RGBA, true}}) {
    const fs::path file = writePng(name, format, colormap);
    EXPECT_TRUE(samePixels(file));
    EXPECT_TRUE(sameSurface(file));
  }
  EXPECT_TRUE(sameSurface(fs::path(GP_ASSET_DIR) / "splashscreen.jpg"));
  // Named on its own because the directory loop below does not go down into subfolders.
  EXPECT_TRUE(sameSurface(fs::path(GP_ASSET_DIR) / "icons" / "64.png"));

  int pictures = 0;
  for (const auto& f : fs::directory_iterator(GP_ASSET_DIR)) {
    const std::string ext = f.path().extension().string();
    // Other files in the folder are skipped. The match is exact, so an extension in capitals would
    // be passed over too.
    if (ext != ".png" && ext != ".jpg") continue;
    EXPECT_TRUE(samePixels(f.path()));
    ++pictures;
  }
  // Without a lower bound, a wrong or empty asset folder would let the loop pass having compared
  // nothing.
  EXPECT_GT(pictures, 100);
}

// A cut-off JPEG decodes as far as it goes, the rest grey, as before; a
// cut-off or corrupt PNG, an empty file and a missing one are refused with a
// message naming the file, as is a file of another kind.
TEST_F(PictureFile, DamagedFilesAsBefore) {
  const fs::path jpeg = fs::path(GP_ASSET_DIR) / "splashscreen.jpg";
  std::ifstream in(jpeg, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const fs::path cut = dir_ / "cut.jpg";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read back. The other one-line writes here depend on the same thing.
  std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
  EXPECT_TRUE(samePixels(cut));

  const fs::path png = writePng("whole.png", PNG_FORMAT_RGBA);
  std::ifstream pin(png, std::ios::binary);
  std::string pbytes((std::istreambuf_iterator<char>(pin)), {});
  const fs::path cutPng = dir_ / "cut.png", badPng = dir_ / "bad.png", empty = dir_ / "empty.png";
  // Twenty bytes take away the 12-byte IEND chunk and the last 8 bytes of the chunk before it, so
  // image data is lost and not just the end mark.
  std::ofstream(cutPng, std::ios::binary).write(pbytes.data(), std::streamsize(pbytes.size() - 20));
  // The signature (8 bytes) and IHDR (25) end at offset 33; the next chunk's length fills 33 to 36
  // and its type 37 to 40. This changes the last letter of that type: 0x5a clears the 0x40 bit
  // every ASCII letter has, so the name is no longer valid and the checksum no longer matches.
  pbytes[40] = char(pbytes[40] ^ 0x5a);
  std::ofstream(badPng, std::ios::binary).write(pbytes.data(), std::streamsize(pbytes.size()));
  // Braces matter: with parentheses this would declare a variable called empty and not create a
  // file.
  std::ofstream{empty};
  const fs::path bmp = dir_ / "other.bmp";
  std::ofstream(bmp, std::ios::binary) << "BM\x46\0\0\0\0\0\0\0\x36\0\0\0";
  for (const fs::path& f : {cutPng, badPng, empty, bmp, dir_ / "missing.png"}) {
    SoftImage img;
    std::string error;
    EXPECT_FALSE(decodePicture(f.string(), img, error)) << f;
    EXPECT_NE(error.find(f.string()), std::string::npos) << error;
    // A refused picture must not leave half-decoded pixels for the caller to draw.
    EXPECT_TRUE(img.pixels.empty()) << f;
  }
}

// Wider or taller than the engine draws: refused in one line naming it,
// before any pixel memory is asked for.
TEST_F(PictureFile, PictureBeyondTheSizeLimitIsRefusedInOneLine) {
  // 4096 is the last size accepted and 4097 the first refused, tried for width and height apart so
  // that a check on one alone would show. The other side stays 1 to keep the files small.
  for (const auto& [w, h, fits] : {std::tuple{4096u, 1u, true}, {4097u, 1u, false}, {1u, 4097u, false}}) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(img), 0x80);
    const fs::path file = dir_ / ("big" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    ASSERT_TRUE(png_image_write_to_file(&img, file.c_str(), 0, px.data(), 0, nullptr)) << img.message;
    SoftImage out;
    std::string error;
    EXPECT_EQ(decodePicture(file.string(), out, error), fits) << file;
    if (fits) continue;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("beyond 4096"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// A 4 x 4 JPEG in CMYK, which the game does not take.
void writeCmykJpeg(const fs::path& file) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The standard handler ends the process on a libjpeg error, so a failure while writing stops the
  // whole test run. It has to be in place before jpeg_create_compress.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  std::FILE* f = std::fopen(file.c_str(), "wb");
  // On failure this returns from the helper only; the calling test carries on.
  ASSERT_NE(f, nullptr);
  jpeg_stdio_dest(&c, f);
  c.image_width = 4;
  c.image_height = 4;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  // The defaults are picked from in_color_space, so that must be set before this call.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  // One row is 4 pixels of 4 components, 16 samples in all; the same row is written four times.
  // jpeg_write_scanlines moves next_scanline on, which ends the loop.
  std::vector<JSAMPLE> row(16, 128);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Finishing writes out what is still buffered, so the file may be closed only afterwards.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// JPEGs the decoder gives up on: a broken header, a size beyond the limit,
// colours in CMYK. Each fails with the file's name and leaves no pixels.
TEST_F(PictureFile, JpegsItCannotTakeFailWithTheirName) {
  std::ifstream in(fs::path(GP_ASSET_DIR) / "splashscreen.jpg", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(good.size(), 100u);
  const fs::path junk = dir_ / "junk.jpg", huge = dir_ / "huge.jpg", cmyk = dir_ / "cmyk.jpg";
  // The start-of-image and APP0 markers are real, but the segment length that follows is read from
  // the text " n", 0x206e or 8302, far more than the file holds.
  std::ofstream(junk, std::ios::binary) << std::string("\xff\xd8\xff\xe0 not a JPEG after its first bytes");
  // The frame header's height and width raised to 60000.
  std::string big = good;
  // Starts after the two start-of-image bytes and looks for 0xff followed by 0xc0 to 0xcf. 0xc4
  // and 0xcc lie in that range but mark Huffman tables and arithmetic conditioning, not a frame.
  // Stopping at sof + 9 keeps the width bytes, the last ones changed, inside the data.
  size_t sof = 2;
  while (sof + 9 < big.size() && !(uint8_t(big[sof]) == 0xff && (uint8_t(big[sof + 1]) & 0xf0) == 0xc0 &&
                                   uint8_t(big[sof + 1]) != 0xc4 && uint8_t(big[sof + 1]) != 0xcc))
    ++sof;
  ASSERT_LT(sof + 9, big.size()) << "no frame header";
  // After the marker come two length bytes and one of precision, so height is at sof + 5 and width
  // at sof + 7, high byte first: 0xea60 is 60000.
  for (size_t i : {sof + 5, sof + 7}) big[i] = char(0xea), big[i + 1] = char(0x60);
  std::ofstream(huge, std::ios::binary) << big;
  writeCmykJpeg(cmyk);
  const std::pair<fs::path, const char*> cases[] = {
      {junk, "cannot decode picture"}, {huge, "beyond"}, {cmyk, "neither colour nor grey"}};
  for (const auto& [f, why] : cases) {
    SoftImage img;
    std::string error;
    EXPECT_FALSE(decodePicture(f.string(), img, error)) << f;
    EXPECT_NE(error.find(f.string()), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_TRUE(img.pixels.empty()) << f;
  }
}

// Returns the bytes unchanged; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
// Opening truncates, so a shorter version leaves no tail of the old content. The damaged
// companions depend on this.
void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Same size, pixels and runs.
::testing::AssertionResult sameImage(const SoftImage& got, const SoftImage& want) {
  if (got.width != want.width || got.height != want.height || got.pixels.size() != want.pixels.size())
    return ::testing::AssertionFailure() << got.width << "x" << got.height << " against " << want.width << "x"
                                         << want.height;
  // The equal pixel counts checked above bound the comparison; an empty image skips it, as its
  // data pointer may be null.
  if (got.pixels.size() && std::memcmp(got.pixels.data(), want.pixels.data(), got.pixels.size() * 4) != 0)
    return ::testing::AssertionFailure() << "pixels differ";
  if (got.rowRuns != want.rowRuns || got.runs.size() != want.runs.size() || got.opaque != want.opaque)
    return ::testing::AssertionFailure() << "runs differ";
  for (size_t i = 0; i < got.runs.size(); ++i)
    if (got.runs[i].first != want.runs[i].first || got.runs[i].last != want.runs[i].last)
      return ::testing::AssertionFailure() << "run " << i << " differs";
  return ::testing::AssertionSuccess();
}

// The companions the build makes, and one of a picture with alpha, give
// exactly what decoding gives: mapped where the platform maps files, read
// where it does not (the default memory); a copy owns its pixels.
TEST_F(PictureFile, CompanionGivesTheDecodedPicture) {
  const fs::path png = writePng("alpha.png", PNG_FORMAT_RGBA);
  std::string error;
  // Only this picture's companion is made here. Those of the two splash screens must already lie
  // beside them, or the mapped() check fails.
  ASSERT_TRUE(writeDecodedPicture(png.string(), png.string() + kDecodedSuffix, error)) << error;
  MappedPixelMemory mapping;
  for (PixelMemory* memory : {static_cast<PixelMemory*>(&mapping), static_cast<PixelMemory*>(nullptr)}) {
    setPixelMemory(memory);
    for (const fs::path& f : {fs::path(GP_ASSET_DIR) / "splashscreen.jpg", fs::path(GP_ASSET_DIR) / "splashscreen@2x.jpg", png}) {
      SoftImage decoded, loaded;
      ASSERT_TRUE(decodePicture(f.string(), decoded, error)) << error;
      ASSERT_TRUE(loadPicture(f.string(), loaded, error)) << error;
      EXPECT_EQ(loaded.pixels.mapped(), memory != nullptr) << f;
      EXPECT_TRUE(sameImage(loaded, decoded)) << f;
      SoftImage copy = loaded;
      // Dropping the original before the second comparison shows that the copy does not lean on
      // the mapping it came from.
      loaded = SoftImage();
      EXPECT_FALSE(copy.pixels.mapped());
      EXPECT_TRUE(sameImage(copy, decoded)) << f;
    }
  }
  // The loop leaves nullptr set, and that would carry over to whichever test runs next.
  useMappedPixelMemory();
}

// A companion that is missing, made from other bytes than the picture's, cut
// off, too long, damaged in its header or its pixels is passed over without a
// word: the picture is decoded.
TEST_F(PictureFile, UnfitCompanionFallsBackToDecoding) {
  const fs::path png = dir_ / "p.png", companion = dir_ / ("p.png" + std::string(kDecodedSuffix));
  // Builds a damage step that flips one bit of the byte at the given offset, the smallest change
  // that must be noticed.
  auto flip = [](size_t at) { return [at](std::string& b) { b[at] = char(b[at] ^ 0x40); }; };
  const std::vector<std::pair<std::string, std::function<void(std::string&)>>> cases = {
      {"missing", nullptr},
      {"stale", nullptr},
      {"cut off", [](std::string& b) { b.resize(b.size() - 4); }},
      {"header only", [](std::string& b) { b.resize(4096); }},
      {"empty", [](std::string& b) { b.clear(); }},
      {"too long", [](std::string& b) { b += std::string(4096, '\0'); }},
      {"magic", flip(0)},
      {"width", flip(16)},
      {"source size", flip(32)},
      {"a pixel", flip(4096 + 4 * 17 + 1)},
      {"the last pixel", flip(4096 + 4 * 34 + 3)},
  };
  for (const auto& [name, damage] : cases) {
    // Picture and companion are made anew for each case, so no damage carries over. Overwriting
    // must be asked for, since copy_file otherwise throws from the second case on.
    fs::copy_file(writePng("source.png", PNG_FORMAT_RGBA), png, fs::copy_options::overwrite_existing);
    std::string error;
    ASSERT_TRUE(writeDecodedPicture(png.string(), companion.string(), error)) << error;
    if (name == "missing") fs::remove(companion);
    // The picture is swapped after its companion was written, so the companion is intact but
    // belongs to other bytes.
    if (name == "stale") fs::copy_file(writePng("other.png", PNG_FORMAT_RGBA, false, 12), png,
                                       fs::copy_options::overwrite_existing);
    // The missing and stale cases have an empty function here, as their change is already made.
    if (damage) {
      std::string bytes = readFile(companion);
      damage(bytes);
      writeFile(companion, bytes);
    }
    SoftImage decoded, loaded;
    ASSERT_TRUE(decodePicture(png.string(), decoded, error)) << error;
    EXPECT_TRUE(loadPicture(png.string(), loaded, error)) << name << ": " << error;
    // While a mapping memory is set, unmapped pixels show that the companion was passed over; the
    // comparison that follows also catches damaged pixels that were taken in.
    EXPECT_FALSE(loaded.pixels.mapped()) << name;
    EXPECT_TRUE(sameImage(loaded, decoded)) << name;
  }
  // With neither a picture nor a companion the message is the decoder's.
  SoftImage img;
  std::string error;
  EXPECT_FALSE(loadPicture((dir_ / "none.png").string(), img, error));
  EXPECT_NE(error.find("none.png"), std::string::npos) << error;
}

// The build's pre-decoder refuses what it cannot decode whole, and a place it
// cannot write, naming the file, and leaves nothing behind.
TEST_F(PictureFile, PredecodeRefusesBadInput) {
  const std::string jpeg = readFile(fs::path(GP_ASSET_DIR) / "splashscreen.jpg");
  const fs::path cut = dir_ / "cut.jpg", bmp = dir_ / "other.bmp", good = writePng("good.png", PNG_FORMAT_RGBA);
  // The same half JPEG that decodePicture accepts in DamagedFilesAsBefore must be refused here, so
  // that a partly grey picture is not stored as a companion.
  writeFile(cut, jpeg.substr(0, jpeg.size() / 2));
  // The length is given because the literal contains zero bytes; without it the string would end
  // after three characters.
  writeFile(bmp, std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0", 14));
  const std::vector<std::tuple<fs::path, fs::path, std::string>> cases = {
      {cut, dir_ / "cut.argb", "cut off"},
      {bmp, dir_ / "bmp.argb", "neither a PNG nor a JPEG"},
      {dir_ / "missing.png", dir_ / "missing.argb", "cannot open"},
      {good, dir_ / "no-such-folder" / "good.argb", "cannot write"},
  };
  for (const auto& [source, companion, says] : cases) {
    std::string error;
    EXPECT_FALSE(writeDecodedPicture(source.string(), companion.string(), error)) << source;
    EXPECT_NE(error.find(says), std::string::npos) << error;
    // Either path will do, since a failure to write may name the companion and not the picture.
    EXPECT_TRUE(error.find(source.string()) != std::string::npos || error.find(companion.string()) != std::string::npos)
        << error;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  // Directory order is unspecified, so the names are sorted before comparing. Only the three
  // inputs may remain; a partly written .argb file would show up as an extra name.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"cut.jpg", "good.png", "other.bmp"}));
}

}  // namespace
}  // namespace gp
