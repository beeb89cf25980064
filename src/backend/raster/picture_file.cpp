#include "backend/raster/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>  // close() of what openAssetFile gives
#include <zlib.h>

#include "backend/raster/asset_files.h"

namespace gp {
namespace {

// Pictures larger than this on a side are refused rather than allocated
// (64 MiB of pixels; ours are 2048 at most).
constexpr uint32_t kMaxSide = 4096;

// An asset file for reading: refused at once unless a regular file.
struct File {
  std::FILE* f = nullptr;
  std::string error;
  explicit File(const std::string& path) {
    const int fd = openAssetFile(path, error);
    if (fd >= 0 && !(f = fdopen(fd, "rb"))) {
      error = std::strerror(errno);
      close(fd);
    }
  }
  ~File() {
    if (f) std::fclose(f);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

struct OutFile {
  std::FILE* f = nullptr;
  explicit OutFile(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {}
  ~OutFile() { close(); }
  bool close() {
    const bool ok = !f || std::fclose(f) == 0;
    f = nullptr;
    return ok;
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
};

// Straight BGRA bytes (ARGB8888 words) to premultiplied, in place; the same
// rounding as for every other picture.
void premultiply(uint32_t* px, size_t n) {
  for (uint32_t& c : std::span(px, n)) {
    const uint32_t a = c >> 24;
    if (a == 255) continue;
    auto pm = [a](uint32_t ch) { return (ch * a + 127) / 255; };
    c = a << 24 | pm((c >> 16) & 255) << 16 | pm((c >> 8) & 255) << 8 | pm(c & 255);
  }
}

bool sizeFits(uint32_t w, uint32_t h, const std::string& path, std::string& error) {
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
    error = "picture " + path + " is " + std::to_string(w) + "x" + std::to_string(h) + ", beyond " +
            std::to_string(kMaxSide) + " on a side";
    return false;
  }
  return true;
}

class ImageTarget : public PictureTarget {
 public:
  explicit ImageTarget(SoftImage& img) : img_(img) {}
  uint32_t* allocate(uint32_t w, uint32_t h) override {
    img_.width = int(w);
    img_.height = int(h);
    try {
      img_.pixels.resize(size_t(w) * h);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return img_.pixels.data();
  }
  void discard() override { img_ = SoftImage(); }

 private:
  SoftImage& img_;
};

// --- PNG ------------------------------------------------------------------------

struct PngFault {
  char message[200] = "";
};

[[noreturn]] void pngError(png_structp png, png_const_charp msg) {
  auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
  std::snprintf(fault->message, sizeof fault->message, "%s", msg);
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Everything the decoder touches after setjmp lives in the caller's frame or
// on libpng's side, so a longjmp skips no destructor.
bool readPng(std::FILE* f, const std::string& path, PictureTarget& out, std::vector<png_bytep>& rows,
             std::string& error) {
  PngFault fault;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, pngError, pngWarning);
  if (!png) {
    error = "cannot start the PNG decoder for " + path;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out.discard();
    error = "cannot decode picture " + path + ": " + (fault.message[0] ? fault.message : "out of memory");
    return false;
  }
  png_init_io(png, f);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);  // sizeFits below says it in our words
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!sizeFits(w, h, path, error)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const int type = png_get_color_type(png, info);
  // Whatever the file holds comes out as 8-bit B, G, R, A.
  png_set_expand(png);  // palette and low-bit grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where there is none
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
  uint32_t* px = out.allocate(w, h);
  try {
    rows.resize(h);
  } catch (const std::bad_alloc&) {
    px = nullptr;
  }
  if (!px) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(px + size_t(y) * w);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// --- JPEG -----------------------------------------------------------------------

struct JpegFault {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void jpegError(j_common_ptr cinfo) {
  auto* fault = reinterpret_cast<JpegFault*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, fault->message);
  std::longjmp(fault->jump, 1);
}
// A cut-off file is decoded as far as it goes (the rest grey), without a word.
void jpegQuiet(j_common_ptr) {}

enum class JpegResult { Done, Failed, NotRgb };

// `damaged`: the decoder had to skip or make up data (a cut-off or corrupt file).
JpegResult readJpeg(std::FILE* f, const std::string& path, PictureTarget& out, bool& damaged, std::string& error) {
  jpeg_decompress_struct cinfo{};
  JpegFault fault;
  cinfo.err = jpeg_std_error(&fault.mgr);
  fault.mgr.error_exit = jpegError;
  fault.mgr.output_message = jpegQuiet;
  if (setjmp(fault.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out.discard();
    error = "cannot decode picture " + path + ": " + fault.message;
    return JpegResult::Failed;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.num_components != 1 && cinfo.num_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return JpegResult::NotRgb;  // CMYK and the like
  }
  cinfo.out_color_space = JCS_EXT_BGRA;
  cinfo.quantize_colors = FALSE;
  jpeg_calc_output_dimensions(&cinfo);
  if (!sizeFits(cinfo.output_width, cinfo.output_height, path, error)) {
    jpeg_destroy_decompress(&cinfo);
    return JpegResult::Failed;
  }
  const uint32_t w = cinfo.output_width;
  uint32_t* px = out.allocate(w, cinfo.output_height);
  if (!px) {
    jpeg_destroy_decompress(&cinfo);
    out.discard();
    error = "out of memory for picture " + path;
    return JpegResult::Failed;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(px + size_t(cinfo.output_scanline) * w);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  damaged = fault.mgr.num_warnings > 0;
  jpeg_destroy_decompress(&cinfo);
  return JpegResult::Done;
}

// Decodes `path` into `out`, straight (not premultiplied) alpha; `opaque`
// tells when the picture has no alpha at all, `damaged` when it was decoded
// only in part.
bool decodeFile(const std::string& path, PictureTarget& out, bool& opaque, bool& damaged, std::string& error) {
  damaged = false;
  File file(path);
  if (!file.f) {
    error = "cannot open picture " + path + ": " + file.error;
    return false;
  }
  unsigned char head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file.f);
  std::rewind(file.f);
  if (got == sizeof head && png_sig_cmp(head, 0, sizeof head) == 0) {
    std::vector<png_bytep> rows;
    opaque = false;
    return readPng(file.f, path, out, rows, error);
  }
  if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
    opaque = true;
    switch (readJpeg(file.f, path, out, damaged, error)) {
      case JpegResult::Done: return true;
      case JpegResult::Failed: return false;
      case JpegResult::NotRgb:
        error = "cannot load picture " + path + ": a JPEG in neither colour nor grey (CMYK?)";
        return false;
    }
  }
  error = "cannot load picture " + path + ": neither a PNG nor a JPEG file";
  return false;
}

bool decodeSoft(const std::string& path, SoftImage& out, bool& damaged, std::string& error) {
  out = SoftImage();
  ImageTarget target(out);
  bool opaque = false;
  if (!decodeFile(path, target, opaque, damaged, error)) return false;
  if (opaque) {
    out.opaqueRuns();  // nothing to premultiply, no gaps
  } else {
    premultiply(out.pixels.data(), out.pixels.size());
    out.findRuns();
  }
  return true;
}

// --- Pre-decoded companions -----------------------------------------------------

constexpr char kMagic[8] = {'G', 'P', 'P', 'I', 'X', 'E', 'L', 'S'};
constexpr uint32_t kVersion = 2;
constexpr uint32_t kByteOrder = 0x01020304;  // as the writer stored its words
constexpr uint32_t kPixelOffset = 4096;      // pixels start on a page of their own
constexpr uint32_t kOpaque = 1;              // flags: no alpha anywhere

struct CompanionHeader {
  char magic[8];
  uint32_t version;
  uint32_t byteOrder;
  uint32_t width, height;
  uint32_t flags;
  uint32_t sourceCrc;  // CRC32 (zlib) of the picture file's bytes
  uint64_t sourceSize;
  uint32_t pixelOffset;
  uint32_t pixelCrc;   // CRC32 of the pixel bytes as written
  uint32_t headerCrc;  // of the bytes before it
};
static_assert(sizeof(CompanionHeader) == 56 && offsetof(CompanionHeader, headerCrc) == 48);

uint32_t headerCrc(const CompanionHeader& h) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(&h), offsetof(CompanionHeader, headerCrc)));
}

uint32_t pixelsCrc(const unsigned char* p, size_t n) {
  uLong c = crc32(0, nullptr, 0);
  for (size_t at = 0; at < n;) {
    const size_t part = std::min<size_t>(n - at, size_t(1) << 30);
    c = crc32(c, p + at, uInt(part));
    at += part;
  }
  return uint32_t(c);
}

// The size and CRC32 of a file's bytes; false when it cannot be read whole.
bool fileCrc(const std::string& path, uint64_t& size, uint32_t& crc) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const uint64_t expected = std::filesystem::file_size(path, ec);
  if (ec) return false;
  File file(path);
  if (!file.f) return false;
  std::vector<unsigned char> buf(size_t(64) << 10);
  uLong c = crc32(0, nullptr, 0);
  uint64_t total = 0;
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), file.f);
    if (n == 0) break;
    c = crc32(c, buf.data(), uInt(n));
    total += uint64_t(n);
  }
  if (std::ferror(file.f)) return false;
  size = total;
  crc = uint32_t(c);
  return total == expected;
}

// The companion's header when it is whole and made from the very bytes of
// `path`, and the companion's length; false otherwise.
bool checkCompanion(const std::string& path, const std::string& companion, CompanionHeader& h, size_t& length) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(companion, ec)) return false;
  const uint64_t fileLength = std::filesystem::file_size(companion, ec);
  if (ec || fileLength < kPixelOffset) return false;
  {
    File file(companion);
    if (!file.f || std::fread(&h, 1, sizeof h, file.f) != sizeof h) return false;
  }
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion || h.byteOrder != kByteOrder ||
      h.pixelOffset != kPixelOffset || h.headerCrc != headerCrc(h) || h.width == 0 || h.height == 0 ||
      h.width > kMaxSide || h.height > kMaxSide)
    return false;
  length = kPixelOffset + size_t(h.width) * h.height * sizeof(uint32_t);
  if (fileLength != length) return false;  // cut off, or more than a picture
  uint64_t size = 0;
  uint32_t crc = 0;
  return fileCrc(path, size, crc) && size == h.sourceSize && crc == h.sourceCrc;  // else stale
}

// Puts `path`'s companion into `out` when it is whole and made from the very
// bytes of `path`: mapped where the platform maps files, else read; false
// (and `out` untouched) otherwise.
bool readCompanion(const std::string& path, SoftImage& out) {
  const std::string companion = path + kDecodedSuffix;
  CompanionHeader h{};
  size_t length = 0;
  if (!checkCompanion(path, companion, h, length)) return false;
  const size_t count = size_t(h.width) * h.height;
  SoftImage img;
  img.width = int(h.width);
  img.height = int(h.height);
  PixelMemory& memory = pixelMemory();
  size_t mappedLength = 0;
  if (const void* base = memory.mapFile(companion, mappedLength)) {
    // The very file checked, not one renamed over it since.
    if (mappedLength != length || std::memcmp(base, &h, sizeof h) != 0) {
      memory.unmapFile(base, mappedLength);
      return false;
    }
    // Pixels that are not those the build wrote (a header that lies) are passed over.
    if (pixelsCrc(static_cast<const unsigned char*>(base) + kPixelOffset, count * sizeof(uint32_t)) != h.pixelCrc) {
      memory.unmapFile(base, mappedLength);
      return false;
    }
    img.pixels.adoptMapping(memory, base, length, kPixelOffset, count);
  } else {
    File file(companion);
    try {
      img.pixels.resize(count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    CompanionHeader again{};
    if (!file.f || std::fread(&again, 1, sizeof again, file.f) != sizeof again ||
        std::memcmp(&again, &h, sizeof h) != 0 || std::fseek(file.f, long(kPixelOffset), SEEK_SET) != 0 ||
        std::fread(img.pixels.data(), sizeof(uint32_t), count, file.f) != count ||
        pixelsCrc(reinterpret_cast<const unsigned char*>(img.pixels.data()), count * sizeof(uint32_t)) != h.pixelCrc)
      return false;
  }
  if (h.flags & kOpaque)
    img.opaqueRuns();
  else
    img.findRuns();
  out = std::move(img);
  return true;
}

}  // namespace

bool decodePicture(const std::string& path, SoftImage& out, std::string& error) {
  bool damaged = false;
  return decodeSoft(path, out, damaged, error);
}

bool loadPicture(const std::string& path, SoftImage& out, std::string& error) {
  if (readCompanion(path, out)) return true;
  return decodePicture(path, out, error);
}

bool writeDecodedPicture(const std::string& path, const std::string& companion, std::string& error) {
  SoftImage img;
  bool damaged = false;
  if (!decodeSoft(path, img, damaged, error)) return false;
  if (damaged) {
    error = "picture " + path + " is cut off or damaged (it decodes only in part); no companion written";
    return false;
  }
  CompanionHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kVersion;
  h.byteOrder = kByteOrder;
  h.width = uint32_t(img.width);
  h.height = uint32_t(img.height);
  // Opaque when every row is one run over its whole width of alpha 255.
  bool opaque = true;
  for (size_t i = 0; i < img.pixels.size() && opaque; ++i) opaque = (img.pixels[i] >> 24) == 255;
  h.flags = opaque ? kOpaque : 0;
  if (!fileCrc(path, h.sourceSize, h.sourceCrc)) {
    error = "cannot read picture " + path + " whole";
    return false;
  }
  h.pixelOffset = kPixelOffset;
  h.pixelCrc = pixelsCrc(reinterpret_cast<const unsigned char*>(img.pixels.data()), img.pixels.size() * sizeof(uint32_t));
  h.headerCrc = headerCrc(h);

  // Written beside the target under a hidden name, then renamed over it: a
  // running game that maps the old one keeps it whole.
  namespace fs = std::filesystem;
  const fs::path target(companion);
  const std::string tmp = (target.parent_path() / ("." + target.filename().string() + ".partial")).string();
  std::vector<char> head(kPixelOffset, 0);
  std::memcpy(head.data(), &h, sizeof h);
  bool ok = false;
  {
    OutFile out(tmp);
    ok = out.f && std::fwrite(head.data(), 1, head.size(), out.f) == head.size() &&
         std::fwrite(img.pixels.data(), sizeof(uint32_t), img.pixels.size(), out.f) == img.pixels.size();
    ok = out.close() && ok;
  }
  if (ok && std::rename(tmp.c_str(), companion.c_str()) == 0) return true;
  error = "cannot write " + companion + ": " + std::strerror(errno);
  std::remove(tmp.c_str());
  return false;
}

bool decodePictureTo(const std::string& path, PictureTarget& out, bool& opaque, std::string& error) {
  bool damaged = false;
  return decodeFile(path, out, opaque, damaged, error);
}

}  // namespace gp
