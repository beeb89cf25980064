/*
 * Loads a picture file into premultiplied ARGB8888 pixels plus the per-row runs that drawing uses
 * to skip gaps. The file's leading bytes, not its extension, pick the route: PNG through libpng,
 * JPEG through libjpeg, and anything else, including JPEGs that have neither one nor three
 * components, through SDL_image. Both direct decoders write straight into the image's own pixel
 * store and report library errors by longjmp back into the function that called setjmp. PNG pixels
 * must be premultiplied before their runs are found, while JPEG pixels are opaque and skip both
 * steps.
 */
#include "backend/sdl/picture_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include <SDL_image.h>
#include <jpeglib.h>
#include <png.h>

namespace gp {
namespace {

// Pictures larger than this on a side are refused rather than allocated.
constexpr uint32_t kMaxSide = 8192;

// Closes the file on every return from decodePicture. Decoder longjmps land inside readPng or
// readJpeg, below the frame that owns this object, so its destructor still runs.
struct File {
  std::FILE* f = nullptr;
  explicit File(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {}
  ~File() {
    if (f) std::fclose(f);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

// Straight BGRA bytes (ARGB8888 words) to premultiplied, in place; the same
// rounding as for every other picture.
void premultiply(std::vector<uint32_t>& px) {
  for (uint32_t& c : px) {
    const uint32_t a = c >> 24;
    if (a == 255) continue;
    // Adding 127 rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    // Channel 255 gives 128, the alpha itself, so no channel ends up above its alpha.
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

// --- PNG ------------------------------------------------------------------------

struct PngFault {
  char message[200] = "";
};

// libpng requires that its error handler never returns. The message is copied into the caller's
// PngFault, cut to fit, before the jump.
[[noreturn]] void pngError(png_structp png, png_const_charp msg) {
  auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
  std::snprintf(fault->message, sizeof fault->message, "%s", msg);
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Everything the decoder touches after setjmp lives in the caller's frame or
// on libpng's side, so a longjmp skips no destructor.
bool readPng(std::FILE* f, const std::string& path, SoftImage& out, std::vector<png_bytep>& rows,
             std::string& error) {
  PngFault fault;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, pngError, pngWarning);
  if (!png) {
    error = "cannot start the PNG decoder for " + path;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A later png_error resumes here with a nonzero setjmp, so this one branch cleans up for every
  // failure below. If info could not be created, no message was recorded and the text falls back
  // to "out of memory".
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out = SoftImage();
    error = "cannot decode picture " + path + ": " + (fault.message[0] ? fault.message : "out of memory");
    return false;
  }
  png_init_io(png, f);
  // Makes png_read_info fail on an oversized header, before any pixels are allocated.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info);
  // Whatever the file holds comes out as 8-bit B, G, R, A.
  png_set_expand(png);  // palette and low-bit grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where there is none
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below are spaced w * 4 bytes apart, so a wider row would overrun its slot. A
  // picture 100 wide must report exactly 400.
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
  out.width = int(w);
  out.height = int(h);
  try {
    out.pixels.resize(size_t(w) * h);
    rows.resize(h);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + size_t(y) * w);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// --- JPEG -----------------------------------------------------------------------

struct JpegFault {
  // Must stay the first member: jpegError casts the library's pointer to it back to the whole
  // JpegFault.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
};

// Replaces libjpeg's default handler, which would exit the process.
[[noreturn]] void jpegError(j_common_ptr cinfo) {
  auto* fault = reinterpret_cast<JpegFault*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, fault->message);
  std::longjmp(fault->jump, 1);
}
// A cut-off file is decoded as far as it goes (the rest grey), without a word.
void jpegQuiet(j_common_ptr) {}

enum class JpegResult { Done, Failed, NotRgb };

JpegResult readJpeg(std::FILE* f, const std::string& path, SoftImage& out, std::string& error) {
  // Zeroed so that jpeg_destroy_decompress is harmless even if the error comes before the decoder
  // has allocated anything.
  jpeg_decompress_struct cinfo{};
  JpegFault fault;
  cinfo.err = jpeg_std_error(&fault.mgr);
  fault.mgr.error_exit = jpegError;
  fault.mgr.output_message = jpegQuiet;
  if (setjmp(fault.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out = SoftImage();
    error = "cannot decode picture " + path + ": " + fault.message;
    return JpegResult::Failed;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.num_components != 1 && cinfo.num_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return JpegResult::NotRgb;  // CMYK and the like: SDL_image knows them
  }
  // A libjpeg-turbo colour space: grey and colour files both come out as four bytes a pixel with
  // alpha 255, which is what lets decodePicture call opaqueRuns.
  cinfo.out_color_space = JCS_EXT_BGRA;
  cinfo.quantize_colors = FALSE;
  // Fills in output_width and output_height before decompression starts, so the size can be
  // checked and the pixels allocated first.
  jpeg_calc_output_dimensions(&cinfo);
  if (!sizeFits(cinfo.output_width, cinfo.output_height, path, error)) {
    jpeg_destroy_decompress(&cinfo);
    return JpegResult::Failed;
  }
  const uint32_t w = cinfo.output_width;
  out.width = int(w);
  out.height = int(cinfo.output_height);
  try {
    out.pixels.resize(size_t(w) * cinfo.output_height);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&cinfo);
    out = SoftImage();
    error = "out of memory for picture " + path;
    return JpegResult::Failed;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out afresh on
    // each turn.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out.pixels.data() + size_t(cinfo.output_scanline) * w);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return JpegResult::Done;
}

}  // namespace

bool decodePicture(const std::string& path, SoftImage& out, std::string& error) {
  // Starts from an empty image, so a false return never leaves the pixels of an earlier picture
  // behind.
  out = SoftImage();
  File file(path);
  if (!file.f) {
    error = "cannot open picture " + path + ": " + std::strerror(errno);
    return false;
  }
  unsigned char head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file.f);
  // The decoders expect to read the signature themselves, so the stream goes back to its start.
  std::rewind(file.f);
  if (got == sizeof head && png_sig_cmp(head, 0, sizeof head) == 0) {
    std::vector<png_bytep> rows;
    if (!readPng(file.f, path, out, rows, error)) return false;
    premultiply(out.pixels);
    out.findRuns();
    return true;
  }
  if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
    // Only NotRgb falls through to SDL_image, which opens the path itself; a damaged JPEG is
    // reported at once and not tried again.
    switch (readJpeg(file.f, path, out, error)) {
      case JpegResult::Done: out.opaqueRuns(); return true;  // opaque: nothing to premultiply, no gaps
      case JpegResult::Failed: return false;
      case JpegResult::NotRgb: break;
    }
  }
  // Any other kind of file: through SDL_image, then converted.
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    error = "cannot load picture " + path + ": " + IMG_GetError();
    return false;
  }
  out = toSoftImage(s);
  SDL_FreeSurface(s);
  // An image without pixels is how a failed conversion shows up here.
  if (out.pixels.empty()) {
    error = "cannot convert " + path + ": " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace gp
