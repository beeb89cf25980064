// The web platform's calls into the page: each hands over to the page's
// object Module.gpPage (shell/gravelpup.js), which owns canvas, sound and storage.
mergeInto(LibraryManager.library, {
  gp_js_text: function (utf8, family, px, bold, rtl, wrap, rgba, wOut, hOut) {
    var r = Module.gpPage.text(UTF8ToString(utf8), UTF8ToString(family), px, bold, rtl, wrap, rgba >>> 0);
    if (!r) return 0;
    var ptr = _malloc(r.data.length);
    HEAPU8.set(r.data, ptr);
    HEAP32[wOut >> 2] = r.width;
    HEAP32[hOut >> 2] = r.height;
    return ptr;
  },
  gp_js_present: function (pixels, w, h) {
    Module.gpPage.present(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
  },
  gp_js_wants_rgba: function () { return Module.gpPage.wantsRgba() ? 1 : 0; },
  gp_js_sound_load: function (id, bytes, size) {
    Module.gpPage.soundLoad(id, HEAPU8.slice(bytes, bytes + size));
  },
  gp_js_sound_play: function (id) { Module.gpPage.soundPlay(id); },
  gp_js_sound_stop_all: function () { Module.gpPage.soundStopAll(); },
  gp_js_sound_release: function (id) { Module.gpPage.soundRelease(id); },
  gp_js_audio_paused: function (paused) { Module.gpPage.audioPaused(paused !== 0); },
  gp_js_open_url: function (url) { Module.gpPage.openUrl(UTF8ToString(url)); },
  gp_js_trace: function (json) { Module.gpPage.trace(UTF8ToString(json)); },
  gp_js_box_put: function (name, bytes, size) {
    Module.gpPage.boxPut(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  },
  gp_js_box_aside: function (name, to, copy) { Module.gpPage.boxAside(UTF8ToString(name), UTF8ToString(to), copy !== 0); },
  gp_js_scene_ready: function (name) { return Module.gpPage.sceneReady(UTF8ToString(name)) ? 1 : 0; },
  gp_js_close: function () {},
});
