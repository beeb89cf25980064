// What the page's JavaScript (library_gravelpup.js) gives the web platform.
#pragma once

#include <cstdint>

extern "C" {
// Sets `utf8` in the canvas face of `family` at `px` pixels (wrapped at `wrap`
// pixels when > 0, centred), colour 0xRRGGBBAA; returns malloc'd straight RGBA
// bytes of *w x *h, or null.
uint8_t* gp_js_text(const char* utf8, const char* family, double px, int bold, int rtl, int wrap, uint32_t rgba,
                    int* w, int* h);
// Puts w x h pixels on the canvas: RGBA bytes where gp_js_wants_rgba says
// so (the 2-D canvas), else the rasteriser's ARGB words (WebGL).
void gp_js_present(const uint8_t* pixels, int w, int h);
int gp_js_wants_rgba();
// Sounds: decoded by Web Audio from the file's bytes (copied); played by id.
void gp_js_sound_load(int id, const uint8_t* bytes, int size);
void gp_js_sound_play(int id);
void gp_js_sound_stop_all();
void gp_js_sound_release(int id);
void gp_js_audio_paused(int paused);
void gp_js_open_url(const char* url);
// One trace event (JSON); the page prints it when asked to.
void gp_js_trace(const char* json);
// Box files: each call one IndexedDB transaction, queued in order.
void gp_js_box_put(const char* name, const char* bytes, int size);
void gp_js_box_aside(const char* name, const char* to, int copy);
// Whether scene `name`'s packages have arrived; if not, they are fetched next.
int gp_js_scene_ready(const char* name);
void gp_js_close();
}
