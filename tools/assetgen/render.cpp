/*
 * Turns SVG text into cairo surfaces and moves surfaces to and from picture files. The SVG entry
 * points parse the text, find the document's box and meet in renderRegion, which does the drawing.
 * On the way out a surface is encoded to bytes in memory first, and the bytes then go through
 * writeIfChanged, so callers can compare pictures before anything reaches the disk. Failures
 * surface as BuildError carrying the name the caller gave, while cairo, SDL and GLib objects are
 * released by owning pointers or explicit calls.
 */
#include "render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace assetgen {

namespace {

using Handle = SvgHandle;

struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;

// A viewBox with zero width or height counts as absent, because renderRegion would have nothing to
// scale by. The fallback box starts at 0,0 since an intrinsic size has no origin.
RsvgRectangle documentBox(RsvgHandle* h, const std::string& name) {
  gboolean hasW = FALSE, hasH = FALSE, hasVb = FALSE;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVb, &vb);
  if (hasVb && vb.width > 0 && vb.height > 0) return vb;
  double w = 0, hh = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh) && w > 0 && hh > 0) return {0, 0, w, hh};
  throw BuildError(name + ": SVG has neither a viewBox nor a size");
}

// At the upper limit of 16384 by 16384, a surface with 4 bytes a pixel already takes 1 GiB.
void checkSize(int w, int h, const std::string& name) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
    throw BuildError(name + ": bad target size " + std::to_string(w) + "x" + std::to_string(h));
}

// `doc` is the whole document's box and stays the rendering viewport, while vx, vy, vw, vh pick
// the part that fills the surface. Whatever falls outside that part is clipped by the surface's
// edges.
Surface renderRegion(RsvgHandle* h, const RsvgRectangle& doc, double vx, double vy, double vw, double vh, int w,
                     int hgt, const std::string& name) {
  checkSize(w, hgt, name);
  if (vw <= 0 || vh <= 0) throw BuildError(name + ": empty SVG region");
  Surface s = makeSurface(w, hgt);
  Context cr(cairo_create(s.get()));
  // Cairo applies the later call to the coordinates first, so points are shifted by the region's
  // origin and then scaled. A region with vx 100 and vw 200 drawn 400 pixels wide has scale 2: x
  // 100 lands on pixel 0 and x 300 on pixel 400. Swapping the two calls would shift by pixels
  // instead of SVG units.
  cairo_scale(cr.get(), w / vw, hgt / vh);
  cairo_translate(cr.get(), -vx, -vy);
  // Viewport equal to the viewBox in user units: the document maps 1:1 onto user space.
  GError* err = nullptr;
  if (!rsvg_handle_render_document(h, cr.get(), &doc, &err))
    throw BuildError(name + ": cannot render SVG: " + takeError(err));
  // A cairo context keeps its first error, so this one check also covers the scale and translate
  // calls above.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    throw BuildError(name + ": cairo error: " + cairo_status_to_string(cairo_status(cr.get())));
  cairo_surface_flush(s.get());
  return s;
}

// Cairo hands over the PNG in several chunks, so each is appended; `closure` is the string owned
// by encodePng.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int len) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), len);
  return CAIRO_STATUS_SUCCESS;
}

// SDL_RWops that appends everything written to a std::string.
size_t rwWrite(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
  // SDL expects the number of objects written, not bytes, hence `num` is returned although size *
  // num bytes are added.
  auto* buf = static_cast<std::string*>(ctx->hidden.unknown.data1);
  buf->append(static_cast<const char*>(ptr), size * num);
  return num;
}
Sint64 rwSize(SDL_RWops* ctx) { return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()); }
// Data is only ever appended, so the current position equals the string's size. Other seeks report
// failure with -1.
Sint64 rwSeek(SDL_RWops* ctx, Sint64, int whence) {
  // Writers only ask for the current position.
  return whence == RW_SEEK_CUR ? rwSize(ctx) : -1;
}
size_t rwRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Frees the SDL_RWops alone; the string behind it belongs to encodeJpeg and is read after the
// close.
int rwClose(SDL_RWops* ctx) {
  SDL_FreeRW(ctx);
  return 0;
}

}  // namespace

// Accepts null and then gives "unknown error". The caller must not touch `err` afterwards.
std::string takeError(GError* err) {
  std::string msg = err && err->message ? err->message : "unknown error";
  if (err) g_error_free(err);
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  return msg;
}

Handle parseSvg(const std::string& text, const std::string& name) {
  if (text.empty()) throw BuildError(name + ": SVG is empty");
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &err);
  if (!h) throw BuildError(name + ": cannot parse SVG: " + takeError(err));
  return Handle(h);
}

// The document's viewBox, or its intrinsic pixel size when it has none.

Surface makeSurface(int w, int h) {
  // Rejects bad sizes before cairo is asked for memory. Cairo reports a failed creation through an
  // error surface rather than null, which is why the status is tested next.
  checkSize(w, h, "surface");
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw BuildError("cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " surface");
  return s;
}

std::string readFile(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) throw BuildError(p.string() + ": file is missing");
  std::ifstream in(p, std::ios::binary);
  if (!in) throw BuildError(p.string() + ": cannot open file");
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail state on `ss`, not on `in`, so it is returned as an empty string;
  // parseSvg then rejects it for SVG sources.
  if (in.bad()) throw BuildError(p.string() + ": cannot read file");
  return ss.str();
}

Surface renderSvgFile(const fs::path& svg, int w, int h) {
  std::error_code ec;
  if (!fs::is_regular_file(svg, ec)) throw BuildError(svg.string() + ": SVG source is missing");
  return renderSvgText(readFile(svg), w, h, svg.string());
}

Surface renderSvgText(const std::string& svgText, int w, int h, const std::string& nameForErrors) {
  Handle hd = parseSvg(svgText, nameForErrors);
  RsvgRectangle doc = documentBox(hd.get(), nameForErrors);
  return renderRegion(hd.get(), doc, doc.x, doc.y, doc.width, doc.height, w, h, nameForErrors);
}

Surface renderSvgRegion(const std::string& svgText, double vx, double vy, double vw, double vh, int w, int h,
                        const std::string& nameForErrors) {
  Handle hd = parseSvg(svgText, nameForErrors);
  RsvgRectangle doc = documentBox(hd.get(), nameForErrors);
  return renderRegion(hd.get(), doc, vx, vy, vw, vh, w, h, nameForErrors);
}

std::string encodePng(cairo_surface_t* s, const std::string& nameForErrors) {
  cairo_surface_flush(s);
  std::string data;
  cairo_status_t st = cairo_surface_write_to_png_stream(s, appendToString, &data);
  if (st != CAIRO_STATUS_SUCCESS)
    throw BuildError(nameForErrors + ": cannot encode PNG: " + cairo_status_to_string(st));
  return data;
}

std::string encodeJpeg(cairo_surface_t* s, const std::string& nameForErrors, int quality) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Flatten on white into an opaque xRGB surface.
  Surface flat(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  {
    Context cr(cairo_create(flat.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_set_source_surface(cr.get(), s, 0, 0);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(flat.get());
  // The SDL surface borrows the pixels of `flat` without copying, so `flat` must outlive it. Both
  // formats hold a pixel as a 32-bit xRGB value, so no channels need swapping.
  SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(flat.get()), w, h, 32,
                                                        cairo_image_surface_get_stride(flat.get()),
                                                        SDL_PIXELFORMAT_RGB888);
  if (!sdl) throw BuildError(nameForErrors + ": SDL surface: " + SDL_GetError());
  std::string data;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(sdl);
    throw BuildError(nameForErrors + ": SDL_AllocRW: " + SDL_GetError());
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &data;
  rw->size = rwSize;
  rw->seek = rwSeek;
  rw->read = rwRead;
  rw->write = rwWrite;
  rw->close = rwClose;
  // The argument 1 makes SDL_image close `rw` through rwClose, so it must not be freed again here.
  int rc = IMG_SaveJPG_RW(sdl, rw, 1, quality);
  SDL_FreeSurface(sdl);
  if (rc != 0 || data.empty()) throw BuildError(nameForErrors + ": cannot encode JPEG: " + IMG_GetError());
  return data;
}

void savePng(cairo_surface_t* s, const fs::path& out) { writeIfChanged(out, encodePng(s, out.string())); }

void saveJpeg(cairo_surface_t* s, const fs::path& out) { writeIfChanged(out, encodeJpeg(s, out.string(), 92)); }

// The extension is compared as written, so ".PNG" is refused.
void savePicture(cairo_surface_t* s, const fs::path& out) {
  std::string ext = out.extension().string();
  if (ext == ".jpg" || ext == ".jpeg") saveJpeg(s, out);
  else if (ext == ".png") savePng(s, out);
  else throw BuildError(out.string() + ": unknown picture format '" + ext + "'");
}

Surface loadImage(const fs::path& p) {
  std::string data = readFile(p);
  // The stream reads straight from `data`, which must stay alive until the decoding is done.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SDL_Surface* raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!raw) throw BuildError(p.string() + ": cannot decode picture: " + IMG_GetError());
  // One fixed format lets the loop below read every source as 32-bit ARGB, whatever the file held.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!conv) throw BuildError(p.string() + ": cannot convert picture: " + SDL_GetError());
  Surface s = makeSurface(conv->w, conv->h);
  cairo_surface_flush(s.get());
  unsigned char* dst = cairo_image_surface_get_data(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* srow = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(conv->pixels) + y * conv->pitch);
    auto* drow = reinterpret_cast<uint32_t*>(dst + y * stride);
    for (int x = 0; x < conv->w; ++x) {
      uint32_t p = srow[x];
      uint32_t a = p >> 24;
      // Cairo stores colours multiplied by alpha, while SDL delivers them straight. Adding 127
      // rounds to nearest: c 201 with a 128 gives (25728 + 127) / 255 = 101, where plain division
      // would give 100.
      auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
      drow[x] = (a << 24) | (pm((p >> 16) & 255) << 16) | (pm((p >> 8) & 255) << 8) | pm(p & 255);
    }
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  // Cairo must be told that the pixels were written behind its back before it draws with this
  // surface.
  cairo_surface_mark_dirty(s.get());
  return s;
}

bool isEmpty(cairo_surface_t* s) {
  cairo_surface_flush(s);
  // Only ARGB32 is examined; a surface of another format counts as not empty.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return false;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  if (!data) return true;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if (row[x] >> 24) return false;
  }
  return true;
}

void writeIfChanged(const fs::path& out, const std::string& data) {
  std::error_code ec;
  // The sizes are compared first, so the old file is read only when they match.
  if (fs::is_regular_file(out, ec) && fs::file_size(out, ec) == data.size()) {
    std::ifstream in(out, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == data) return;
  }
  if (out.has_parent_path()) {
    fs::create_directories(out.parent_path(), ec);
    if (ec) throw BuildError(out.parent_path().string() + ": cannot create folder: " + ec.message());
  }
  // The data goes to a neighbour such as "a.png.tmp" and is then renamed, so an interrupted write
  // leaves the old file in place. Two threads must not write the same `out` at once, as they would
  // share this name.
  fs::path tmp = out;
  tmp += ".tmp";
  {
    // The stream lives in its own block so that it is flushed and closed before the rename.
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    if (!o) throw BuildError(out.string() + ": cannot write file");
    o.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!o) throw BuildError(out.string() + ": write failed");
  }
  fs::rename(tmp, out, ec);
  if (ec) throw BuildError(out.string() + ": cannot replace file: " + ec.message());
}

fs::path twinName(const fs::path& p) {
  fs::path r = p.parent_path() / p.stem();
  r += "@2x";
  r += p.extension();
  return r;
}

}  // namespace assetgen
