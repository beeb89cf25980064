// The page around the game: canvas, input, sound, fonts, asset packages,
// the settings box in IndexedDB, the animation-frame loop and the test hooks.
(function () {
  'use strict';
  // Filled in by the site build: version, packages, fonts.
  const SITE = /*SITE*/null;
  const params = new URLSearchParams(location.search);
  const testMode = params.get('test') === '1';
  const traceOn = params.get('trace') === '1';
  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');
  const kPhase = { down: 0, move: 1, up: 2, cancel: 3 };
  let mod = null;  // the running game
  let outSize = [1, 1];  // the engine's output in device pixels
  let ctx2d = null;
  let gl = null;

  function say(text) {
    note.textContent = text;
    note.style.display = 'flex';
  }

  // --- screen ---------------------------------------------------------------
  // Past 4.5 pixels a content unit the "@2x" pictures have nothing more to
  // show: the canvas stays at that and the browser scales it up to the screen
  // (a 4800 x 2160 screen would otherwise hold two 41 MB frames in the heap).
  const kMaxPixelsPerUnit = 4.5;
  function deviceSize() {
    const dpr = window.devicePixelRatio || 1;
    const w = window.innerWidth * dpr, h = window.innerHeight * dpr;
    const k = Math.min(1, kMaxPixelsPerUnit / Math.max(1e-6, Math.min(w / 480, h / 320)));
    return [Math.max(1, Math.round(w * k)), Math.max(1, Math.round(h * k))];
  }
  // The letterbox scale the engine will use: "@2x" pictures from 1.5 on.
  function wantsTwins() {
    const [w, h] = deviceSize();
    return Math.min(w / 480, h / 320) >= 1.5;
  }

  const GL_VS = 'attribute vec2 p; varying vec2 t; void main() { t = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5); gl_Position = vec4(p, 0.0, 1.0); }';
  // The texture holds the rasteriser's ARGB words as bytes B, G, R, A.
  const GL_FS = 'precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = vec4(texture2D(s, t).bgr, 1.0); }';
  function setUpDrawing() {
    if (params.get('canvas') !== '2d') {
      gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
    }
    if (gl) {
      const sh = (type, src) => { const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
      const prog = gl.createProgram();
      gl.attachShader(prog, sh(gl.VERTEX_SHADER, GL_VS));
      gl.attachShader(prog, sh(gl.FRAGMENT_SHADER, GL_FS));
      gl.linkProgram(prog);
      if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) gl = null;
      else {
        gl.useProgram(prog);
        const buf = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, buf);
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
        const at = gl.getAttribLocation(prog, 'p');
        gl.enableVertexAttribArray(at);
        gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
        const tex = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, tex);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      }
    }
    if (!gl) ctx2d = canvas.getContext('2d', { alpha: false });
  }
  let texW = 0, texH = 0;
  function present(rgba, w, h) {
    // For measurements: when the first frame was put on screen (ms since navigation).
    if (!window.gravelpupFirstFrame) window.gravelpupFirstFrame = performance.now();
    if (testMode) {
      const t = performance.now();
      show(rgba, w, h);
      window.gravelpupPresentMs = performance.now() - t;  // the last frame's way onto the canvas
    } else {
      show(rgba, w, h);
    }
  }
  function show(rgba, w, h) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    if (gl) {
      gl.viewport(0, 0, w, h);
      if (texW !== w || texH !== h) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        texW = w;
        texH = h;
      } else {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      }
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    } else {
      ctx2d.putImageData(new ImageData(rgba, w, h), 0, 0);
    }
  }

  // --- text -----------------------------------------------------------------
  const textCanvas = document.createElement('canvas');
  const tctx = textCanvas.getContext('2d', { willReadFrequently: true });
  function fontOf(family, px, bold) {
    return (bold ? 'bold ' : '') + px + 'px "GP ' + family + '", "GP Noto Sans", sans-serif';
  }
  function lines(text, wrap) {
    const out = [];
    for (const para of text.split('\n')) {
      if (wrap <= 0) { out.push(para); continue; }
      let line = '';
      for (const word of para.split(' ')) {
        const next = line ? line + ' ' + word : word;
        if (line && tctx.measureText(next).width > wrap) {
          out.push(line);
          line = word;
        } else {
          line = next;
        }
      }
      out.push(line);
    }
    return out;
  }
  function setText(text, family, px, bold, rtl, wrap, rgba) {
    tctx.font = fontOf(family, px, bold);
    tctx.direction = rtl ? 'rtl' : 'ltr';
    const m = tctx.measureText('Hg');
    const ascent = Math.ceil(m.fontBoundingBoxAscent), lineH = ascent + Math.ceil(m.fontBoundingBoxDescent);
    const ls = lines(text, wrap);
    // Wrapped text is as wide as its wrap, as the desktop's text library makes it.
    let w = Math.max(1, wrap);
    for (const l of ls) w = Math.max(w, Math.ceil(tctx.measureText(l).width));
    const h = Math.max(1, lineH * ls.length);
    textCanvas.width = w;
    textCanvas.height = h;
    tctx.font = fontOf(family, px, bold);  // a resize resets the context
    tctx.direction = rtl ? 'rtl' : 'ltr';
    tctx.textAlign = 'center';
    tctx.textBaseline = 'alphabetic';
    tctx.fillStyle = 'rgba(' + (rgba >>> 24) + ',' + ((rgba >>> 16) & 255) + ',' + ((rgba >>> 8) & 255) + ',' +
      (rgba & 255) / 255 + ')';
    ls.forEach((l, i) => tctx.fillText(l, w / 2, i * lineH + ascent));
    return { width: w, height: h, data: tctx.getImageData(0, 0, w, h).data };
  }
  function loadFonts(list) {
    const faces = list.map(f => new FontFace('GP ' + f.family, 'url(' + f.file + ')', { weight: f.weight }));
    return Promise.all(faces.map(f => f.load().then(() => document.fonts.add(f))));
  }
  // The faces the first text needs: the Latin one and the language's own.
  function firstFonts(locale) {
    const code = locale.slice(0, 2).toLowerCase();
    return SITE.fonts.filter(f => !f.langs || f.langs.some(l => l.slice(0, 2) === code));
  }

  // --- sound ----------------------------------------------------------------
  let audio = null, unlocked = false, hiddenPause = false;
  const buffers = new Map(), playing = new Set();
  function audioContext() {
    if (!audio) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (AC) audio = new AC();
    }
    return audio;
  }
  function unlockAudio() {
    if (unlocked) return;
    const ac = audioContext();
    if (!ac) return;
    unlocked = true;
    if (!hiddenPause) ac.resume();
  }
  const sound = {
    load(id, bytes) {
      const ac = audioContext();
      if (!ac) return;
      ac.decodeAudioData(bytes.buffer).then(b => buffers.set(id, b),
        () => console.error('gravelpup: the browser cannot decode sound ' + id));
    },
    play(id) {
      const b = buffers.get(id);
      if (!audio || !b || audio.state !== 'running') return;
      const src = audio.createBufferSource();
      src.buffer = b;
      src.connect(audio.destination);
      src.onended = () => playing.delete(src);
      playing.add(src);
      src.start();
    },
    stopAll() {
      for (const s of playing) try { s.stop(); } catch (e) { /* already ended */ }
      playing.clear();
    },
    release(id) { buffers.delete(id); },
    paused(p) {
      hiddenPause = p;
      if (!audio) return;
      if (p) audio.suspend();
      else if (unlocked) audio.resume();
    },
  };

  // --- the settings box -------------------------------------------------------
  // Box files live in IndexedDB, one record a file. Every write is one
  // transaction, begun at once; IndexedDB runs them in the order begun.
  let db = null;
  function openBoxes() {
    return new Promise(resolve => {
      if (!window.indexedDB) { resolve(null); return; }
      const req = indexedDB.open('gravelpup', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('boxes');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => { console.warn('gravelpup: no stored settings: ' + req.error); resolve(null); };
    });
  }
  function readBoxes(d) {
    return new Promise(resolve => {
      if (!d) { resolve([]); return; }
      const out = [];
      const req = d.transaction('boxes', 'readonly').objectStore('boxes').openCursor();
      req.onsuccess = () => {
        const c = req.result;
        if (!c) { resolve(out); return; }
        out.push([String(c.key), new Uint8Array(c.value)]);
        c.continue();
      };
      req.onerror = () => resolve(out);
    });
  }
  function boxWrite(change) {
    if (!db || testMode) return;
    const t = db.transaction('boxes', 'readwrite');
    change(t.objectStore('boxes'));
    // For tests: writes begun and not yet complete, and those completed.
    window.gravelpupPendingWrites = (window.gravelpupPendingWrites || 0) + 1;
    t.oncomplete = () => {
      window.gravelpupPendingWrites--;
      window.gravelpupSaves = (window.gravelpupSaves || 0) + 1;
    };
    t.onerror = () => {
      window.gravelpupPendingWrites--;
      console.error('gravelpup: cannot keep the settings: ' + t.error);
    };
  }
  const boxes = {
    put: (name, bytes) => boxWrite(s => s.put(bytes.buffer, name)),
    aside(name, to, copy) {
      boxWrite(s => {
        const r = s.get(name);
        r.onsuccess = () => {
          if (r.result !== undefined) s.put(r.result, to);
          if (!copy) s.delete(name);
        };
      });
    },
  };

  // --- assets ---------------------------------------------------------------
  // A package: a little-endian 32-bit length, a JSON list of [name, size], the bytes.
  // SITE.packs lists the groups in order of need: "start" (the splash and the
  // title) before the game starts, then "shared" and each scene's own, fetched
  // one at a time while the game runs; a scene asked for goes to the front.
  const arrived = new Set();  // groups unpacked, at the density in use
  let queue = [];  // groups still to fetch
  let fetching = false;
  let held = null;  // test mode: a group kept back until gravelpup.release()
  let restFonts = null;  // the faces of other languages, after the start
  const warned = new Set();
  async function fetchPack(name) {
    const r = await fetch(name);
    if (!r.ok) throw new Error('cannot load ' + name + ' (' + r.status + ')');
    return new Uint8Array(await r.arrayBuffer());
  }
  function packOf(group) {
    const p = SITE.packs.find(x => x.name === group);
    return p && p[twinsLoaded ? 'x2' : 'x1'];
  }
  // Asked by the game before it builds a scene: the start's scenes are
  // always ready, the others once "shared", their own group and the faces are.
  function sceneReady(scene) {
    const g = SITE.scenes[scene] || 'shared';
    if (g === 'start') return true;
    const ready = arrived.has('shared') && arrived.has(g) && restFonts === true;
    if (!ready) {
      const first = arrived.has('shared') ? [g] : ['shared', g];
      queue = first.filter(x => queue.includes(x)).concat(queue.filter(x => !first.includes(x)));
    }
    return ready;
  }
  // The versioned cache the service worker serves from: a package goes in as it arrives.
  function keep(name, bytes) {
    if (testMode || !window.caches) return;
    caches.open(SITE.cache)
      .then(c => c.put(name, new Response(bytes, { headers: { 'Content-Type': 'application/octet-stream' } })))
      .catch(() => {});
  }
  async function fetchGroup(m, g) {
    const name = packOf(g);
    if (name) {
      const bytes = await fetchPack(name);
      unpack(m, bytes);
      keep(name, bytes);
    }
    arrived.add(g);
  }
  // The rest, in the background: one package at a time, a failed one tried
  // again a little later (the network may come back).
  async function fetchRest(m) {
    if (fetching) return;
    fetching = true;
    while (queue.length) {
      const g = queue.shift();
      try {
        await fetchGroup(m, g);
      } catch (e) {
        if (!warned.has(g)) console.warn('gravelpup: ' + e.message + '; trying again');
        warned.add(g);
        queue.push(g);
        await new Promise(r => setTimeout(r, 2000));
      }
    }
    fetching = false;
    window.gravelpupAllArrived = true;  // for tests: every package is here (and kept)
  }
  function keepOffline() {
    if (testMode || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  function unpack(m, bytes) {
    const len = new DataView(bytes.buffer, bytes.byteOffset).getUint32(0, true);
    const list = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + len)));
    let at = 4 + len;
    for (const [name, size] of list) {
      const path = '/assets/' + name;
      const dir = path.slice(0, path.lastIndexOf('/'));
      m.FS.mkdirTree(dir);
      m.FS.writeFile(path, bytes.subarray(at, at + size));
      at += size;
    }
  }

  // --- input ----------------------------------------------------------------
  function pointerKind(e) { return e.pointerType === 'mouse' ? 0 : e.pointerType === 'pen' ? 2 : 1; }
  function sendPointer(e, phase) {
    window.gravelpupPointerEvents = (window.gravelpupPointerEvents || 0) + 1;  // for tests: what has arrived
    if (!mod) return;
    // Device pixels of the output the engine was given (the canvas's own size may lag).
    const r = canvas.getBoundingClientRect();
    const sx = outSize[0] / (r.width || 1), sy = outSize[1] / (r.height || 1);
    mod._gp_web_touch(pointerKind(e), e.pointerId, phase, (e.clientX - r.left) * sx, (e.clientY - r.top) * sy);
  }
  function listen() {
    canvas.addEventListener('pointerdown', e => {
      e.preventDefault();
      unlockAudio();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a pointer already gone */ }
      sendPointer(e, kPhase.down);
    });
    canvas.addEventListener('pointermove', e => { e.preventDefault(); sendPointer(e, kPhase.move); });
    canvas.addEventListener('pointerup', e => {
      e.preventDefault();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      sendPointer(e, kPhase.up);
    });
    canvas.addEventListener('pointercancel', e => sendPointer(e, kPhase.cancel));
    // No scrolling, zooming, selecting, callouts or menus under small fingers.
    const stop = e => { if (e.cancelable) e.preventDefault(); };
    for (const t of ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'gesturestart', 'gesturechange', 'dblclick',
      'contextmenu', 'selectstart', 'dragstart'])
      document.addEventListener(t, stop, { passive: false });
    document.addEventListener('wheel', e => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
    const key = (e, down) => {
      if (e.repeat) return;
      const name = e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack' ? 'back' : e.key.toLowerCase();
      if (name === 'back') e.preventDefault();
      if (down) unlockAudio();
      withString(name, p => mod._gp_web_key(p, down ? 1 : 0));
    };
    window.addEventListener('keydown', e => key(e, true));
    window.addEventListener('keyup', e => key(e, false));
    // The browser's back gesture is the back key; the page stays.
    if (!testMode) {
      history.pushState({ gravelpup: true }, '');
      window.addEventListener('popstate', () => {
        history.pushState({ gravelpup: true }, '');
        withString('back', p => { mod._gp_web_key(p, 1); mod._gp_web_key(p, 0); });
      });
    }
    const refit = () => {
      const [w, h] = outSize = deviceSize();
      mod._gp_web_resize(w, h);
      if (wantsTwins() && !twinsLoaded) loadTwins();
    };
    window.addEventListener('resize', refit);
    window.addEventListener('orientationchange', refit);
    document.addEventListener('visibilitychange', () => {
      const on = document.visibilityState === 'visible';
      mod._gp_web_visible(on ? 1 : 0);
      sound.paused(!on);
      if (on && !testMode) requestAnimationFrame(tick);
    });
  }
  function withString(s, fn) {
    if (mod) withStringIn(mod, s, fn);
  }
  function withStringIn(m, s, fn) {
    const n = m.lengthBytesUTF8(s) + 1, p = m._malloc(n);
    m.stringToUTF8(s, p, n);
    try { fn(p); } finally { m._free(p); }
  }

  let twinsLoaded = false;
  function loadTwins() {  // the window grew past 1.5 pixels a unit: the "@2x" packages too
    twinsLoaded = true;
    const again = SITE.packs.map(p => p.name).filter(g => arrived.has(g));
    (async () => {
      for (const g of again) {
        try {
          await fetchGroup(mod, g);
        } catch (e) {
          console.warn('gravelpup: ' + e.message);
        }
      }
    })();
  }

  // --- the loop ---------------------------------------------------------------
  function tick(now) {
    if (document.visibilityState !== 'visible') return;  // resumed by visibilitychange
    mod._gp_web_frame(now);
    requestAnimationFrame(tick);
  }

  // --- test hooks -------------------------------------------------------------
  function testHooks() {
    window.gravelpup = {
      frame: () => mod._gp_web_frame_number(),
      // Steps n frames. After every frame divisible by `every`: with `expected`
      // (frame -> CRC-32 of the replay tool's dump), the dumps that differ,
      // as [frame, dump]; without, [frame, CRC-32] of each.
      run(n, every, expected) {
        const out = [];
        for (let i = 0; i < n; ++i) {
          mod._gp_web_step(1);
          const f = mod._gp_web_frame_number();
          if (!(every > 0 && f % every === 0)) continue;
          const crc = mod._gp_web_dump_crc() >>> 0;
          if (!expected) out.push([f, crc]);
          else if (expected[f] !== crc) out.push([f, mod.UTF8ToString(mod._gp_web_dump())]);
        }
        return out;
      },
      dumpCrc: () => mod._gp_web_dump_crc() >>> 0,
      dump: () => mod.UTF8ToString(mod._gp_web_dump()),
      draw: () => { mod._gp_web_render(); },
      drawing: () => (gl ? 'webgl' : '2d'),
      memory: () => ({ wasm: mod.HEAPU8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }),
      // The bytes of the asset files in the page's file tree (JS heap, outside the wasm heap).
      fileBytes: () => {
        let n = 0;
        const walk = path => {
          for (const f of mod.FS.readdir(path)) {
            if (f === '.' || f === '..') continue;
            const st = mod.FS.stat(path + '/' + f);
            if (mod.FS.isDir(st.mode)) walk(path + '/' + f);
            else n += st.size;
          }
        };
        walk('/assets');
        return n;
      },
      // The package held back with hold=GROUP, fetched now; resolves once it is in.
      release: () => {
        const g = held;
        held = null;
        return g ? fetchGroup(mod, g).then(() => g) : Promise.resolve(null);
      },
    };
  }

  // --- start ------------------------------------------------------------------
  function args() {
    const a = [];
    if (testMode) a.push('--test');
    for (const k of ['scene', 'seed']) if (params.get(k)) a.push('--' + k, params.get(k));
    const lang = params.get('lang') || navigator.language || 'en-US';
    a.push('--lang', lang.replace(/-/g, '_').replace(/^zh_Hant$/, 'zh-Hant').replace(/^zh_Hans$/, 'zh-Hans'));
    const [w, h] = outSize = deviceSize();
    canvas.width = w;
    canvas.height = h;
    a.push('--size', w + 'x' + h);
    return a;
  }
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.head.appendChild(s);
    });
  }
  async function start() {
    setUpDrawing();
    twinsLoaded = wantsTwins();
    const a = args();
    // Before the first frame: the code, the start package and the first faces;
    // a test run takes every package but the one it holds back, and every face.
    held = testMode ? params.get('hold') : null;
    const before = testMode ? SITE.packs.map(p => p.name).filter(g => g !== held) : ['start'];
    const packs = before.map(g => packOf(g) ? fetchPack(packOf(g)).then(b => [g, b]) : Promise.resolve([g, null]));
    const first = testMode ? SITE.fonts : firstFonts(a[a.indexOf('--lang') + 1]);
    const fonts = loadFonts(first);
    const stored = testMode ? null : openBoxes();
    await loadScript(SITE.code);
    const page = {
      text: setText, present,
      soundLoad: sound.load, soundPlay: sound.play, soundStopAll: sound.stopAll, soundRelease: sound.release,
      audioPaused: sound.paused,
      // A new tab for a link; a test run only traces it, as the replay tool does.
      openUrl: url => { if (!testMode) window.open(url, '_blank', 'noopener'); },
      trace(json) {
        if (traceOn) console.log('gravelpup-trace ' + json);
      },
      boxPut: boxes.put, boxAside: boxes.aside,
      sceneReady,
      wantsRgba: () => !gl,
    };
    const m = await window.GravelpupModule({
      gpPage: page,
      print: t => console.log(t),
      printErr: t => console.error(t),
      locateFile: f => f,
    });
    for (const [g, bytes] of await Promise.all(packs)) {
      if (bytes) {
        unpack(m, bytes);
        keep(packOf(g), bytes);
      }
      arrived.add(g);
    }
    db = testMode ? null : await stored;
    for (const [name, bytes] of await readBoxes(db)) {
      const p = m._malloc(bytes.length + 1);
      m.HEAPU8.set(bytes, p);
      withStringIn(m, name, n => m._gp_web_box_seed(n, p, bytes.length));
      m._free(p);
    }
    await fonts;
    mod = m;
    listen();
    m.callMain(a);
    if (testMode) testHooks();
    else requestAnimationFrame(tick);
    window.gravelpupReady = true;
    keepOffline();
    // The rest while the splash and the title play.
    const rest = SITE.fonts.filter(f => !first.includes(f));
    restFonts = rest.length ? false : true;
    if (rest.length) {
      loadFonts(rest).then(() => { restFonts = true; }, e => {
        console.warn('gravelpup: a face did not load: ' + e);
        restFonts = true;  // text falls back to the Latin face
      });
    }
    queue = SITE.packs.map(p => p.name).filter(g => !arrived.has(g) && g !== held);
    fetchRest(m);
  }

  function begin() {
    start().catch(e => {
      console.error('gravelpup: ' + e.message);
      say('The game could not start: ' + e.message);
    });
  }
  // One game per browser: a second tab says so instead of overwriting the first's settings.
  if (navigator.locks && !testMode) {
    navigator.locks.request('gravelpup-game', { ifAvailable: true }, lock => {
      if (!lock) {
        say('Gravelpup is already open in another tab or window.');
        return undefined;
      }
      begin();
      return new Promise(() => {});  // held while this page lives
    });
  } else {
    begin();
  }
})();
