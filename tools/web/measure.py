#!/usr/bin/env python3
"""Screenshots and measurements of the browser edition in headless chromium.
  measure.py --site DIR --replays DIR shots OUT     splash, title, mid-drag, show, parents' corner
  measure.py --site DIR --replays DIR sizes         what a first visit downloads (1x, 2x), code compressed
  measure.py --site DIR --replays DIR start         navigation to first frame on a 20 Mbit/s, 40 ms line
  measure.py --site DIR --replays DIR frames        frame times of every show and a crossfade, memory per scene
"""
import argparse
import gzip
import json
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402
from webtest import Touches, parse_script  # noqa: E402

SIZES = [(1280, 720), (1024, 768), (2400, 1080)]


class Site:
    def __init__(self, site):
        self.site = site
        self.httpd = serve.serve(site, 0)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]

    def close(self):
        self.httpd.shutdown()


def play(page, events, upto, touches):
    """Steps a test-mode page to frame `upto`, delivering the script's touches."""
    done = page.eval('gravelpup.frame()')
    for e in events:
        if e['frame'] > upto:
            break
        if e['frame'] <= done:
            continue
        if e['frame'] - 1 > done:
            page.eval('gravelpup.run(%d, 0)' % (e['frame'] - 1 - done))
            done = e['frame'] - 1
        touches.apply(e)
        touches.settle()
    if upto > done:
        page.eval('gravelpup.run(%d, 0)' % (upto - done))


def shots(a, out):
    os.makedirs(out, exist_ok=True)
    site, b = Site(a.site), cdp.Browser()
    p1 = parse_script(os.path.join(a.replays, 'puzzle1_complete.txt'))
    last_snap = max(e['frame'] for e in p1 if e['verb'] == 'up' and e['frame'] < 390)
    plan = [('splash', 'title', [], 60), ('title', 'title', [], 240),
            ('drag', 'puzzle1', [e for e in p1 if e['frame'] <= 176], 176),
            ('show', 'puzzle1', [e for e in p1 if e['frame'] <= last_snap], last_snap + 75),
            ('parents', 'credits2', [], 260)]
    try:
        p = b.page()
        for w, h in SIZES:
            for name, scene, events, frame in plan:
                p.viewport(w, h, 2)
                p.goto(site.base + '?test=1&seed=7&lang=en_US&scene=' + scene)
                t = Touches(p, w, h, 2)
                play(p, events, frame, t)
                p.eval('gravelpup.draw()')
                path = os.path.join(out, '%s-%dx%d.png' % (name, w, h))
                p.screenshot(path)
                if t.active:  # a finger still down (mid-drag) is lifted before the next page
                    p.touch('touchEnd', [])
                print(path, flush=True)
        assert not p.errors, p.errors
    finally:
        b.close()
        site.close()


def sizes(a):
    with open(os.path.join(a.site, 'gravelpup-page.js')) as f:
        page = f.read()
    site = json.loads(page.split('const SITE = ', 1)[1].split(';\n', 1)[0])

    def size(f, compress):
        with open(os.path.join(a.site, f), 'rb') as g:
            data = g.read()
        return len(gzip.compress(data, 9)) if compress else len(data)
    code = sum(size(f, True) for f in ('gravelpup.wasm', 'gravelpup.js', 'gravelpup-page.js'))
    shell = code + sum(size(f, True) for f in ('index.html', 'manifest.webmanifest', 'sw.js'))
    fonts = sum(size(x['file'], False) for x in site['fonts'])
    latin = sum(size(x['file'], False) for x in site['fonts'] if not x['langs'])
    icons = sum(size('icons/' + f, False) for f in os.listdir(os.path.join(a.site, 'icons')))
    for key, label in (('x1', '1x'), ('x2', '2x')):
        start = shell + latin + size(site['packs'][0][key], False)
        total = shell + fonts + icons + sum(size(p[key], False) for p in site['packs'] if key in p)
        print('%s screen: before the first frame %.2f MB (start package %.2f MB), whole first visit %.2f MB' %
              (label, start / 1e6, size(site['packs'][0][key], False) / 1e6, total / 1e6))
    print('code (wasm + js, gzip): %.2f MB' % (code / 1e6))
    print('fonts: %s' % ', '.join('%s %.0f KB' % (x['family'], size(x['file'], False) / 1e3) for x in site['fonts']))
    print('packages (1x / 2x KB): %s' % ', '.join('%s %.0f/%.0f' % (p['name'], size(p['x1'], False) / 1e3 if 'x1' in p else 0,
          size(p['x2'], False) / 1e3 if 'x2' in p else 0) for p in site['packs']))


def start(a):
    site = Site(a.site)
    try:
        for dpr in (1, 2):
            b = cdp.Browser()
            try:
                p = b.page()
                p.viewport(1280, 720, dpr)
                p.send('Network.emulateNetworkConditions', {'offline': False, 'latency': 40,
                       'downloadThroughput': 20e6 / 8, 'uploadThroughput': 20e6 / 8})
                res = []
                for visit in ('first', 'repeat'):
                    p.goto(site.base + '?trace=1', timeout=120)
                    p.wait('window.gravelpupFirstFrame > 0', 60)
                    first = p.eval('window.gravelpupFirstFrame')
                    # The title's first frame: the start-up runs the splash first.
                    t0 = time.time()
                    while time.time() - t0 < 20 and not any('"scene"' in l and '"title"' in l for l in p.traces()):
                        time.sleep(0.05)
                    title = p.eval('performance.now()')
                    res.append('%s visit: first frame %.0f ms, title %.0f ms' % (visit, first, title))
                    if visit == 'first':
                        p.wait('navigator.serviceWorker.controller !== null', 60)
                        p.wait('window.gravelpupAllArrived === true', 120)
                        rest = p.eval('performance.now()')
                        res.append('every package %.0f ms' % rest)
                        time.sleep(1)  # the last package's way into the cache
                    p.console.clear()
                print('dpr %d (20 Mbit/s, 40 ms): %s' % (dpr, '; '.join(res)), flush=True)
            finally:
                b.close()
    finally:
        site.close()


def frames(a):
    site, b = Site(a.site), cdp.Browser()
    try:
        p = b.page()
        scripts = sorted(f for f in os.listdir(a.replays) if f.startswith('puzzle') and f.endswith('_complete.txt'))
        scripts.sort(key=lambda s: int(s[6:-13]))
        for drawing in ('webgl', '2d'):
            for s in scripts:
                events = parse_script(os.path.join(a.replays, s))
                scene = s[:-len('_complete.txt')]
                last_snap = max(e['frame'] for e in events[:-2] if e['verb'] == 'up')
                p.viewport(1280, 720, 1)
                p.goto(site.base + '?test=1&seed=7&lang=en_US&scene=%s&canvas=%s' % (scene, drawing))
                play(p, events, last_snap, Touches(p))
                # The show: each frame stepped and drawn, the draw timed (rasterise and put on the canvas).
                t = p.eval('''(() => { const t = [];
                  for (let i = 0; i < 150; ++i) { gravelpup.run(1, 0); const a = performance.now();
                    gravelpup.draw(); t.push(performance.now() - a); } return t; })()''')
                mem = p.eval('gravelpup.memory()')
                print('%-6s %-9s show: median %5.1f ms, worst %5.1f ms; wasm memory %.0f MiB, JS heap %.0f MiB' %
                      (drawing, scene, statistics.median(t), max(t), mem['wasm'] / 2**20, mem['js'] / 2**20),
                      flush=True)
            # A crossfade: the title into puzzle 1 (a tap on its thumbnail after the splash).
            p.goto(site.base + '?test=1&seed=7&lang=en_US&canvas=' + drawing)
            p.eval('gravelpup.run(240, 0)')
            tp = parse_script(os.path.join(a.replays, 'title_puzzle1_and_back.txt'))
            play(p, tp, tp[0]['frame'] + 2, Touches(p))
            t = p.eval('''(() => { const t = [];
              for (let i = 0; i < 40; ++i) { gravelpup.run(1, 0); const a = performance.now();
                gravelpup.draw(); t.push(performance.now() - a); } return t; })()''')
            print('%-6s crossfade: median %5.1f ms, worst %5.1f ms' % (drawing, statistics.median(t), max(t)), flush=True)
        for scene in ('title', 'credits2'):
            p.goto(site.base + '?test=1&seed=7&lang=en_US&scene=' + scene)
            p.eval('(() => { for (let i = 0; i < 300; ++i) { gravelpup.run(1, 0); if (i % 5 == 0) gravelpup.draw(); } })()')
            mem = p.eval('gravelpup.memory()')
            print('%-9s wasm memory %.0f MiB, JS heap %.0f MiB' % (scene, mem['wasm'] / 2**20, mem['js'] / 2**20))
    finally:
        b.close()
        site.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', required=True)
    ap.add_argument('--replays', required=True)
    ap.add_argument('what', choices=['shots', 'sizes', 'start', 'frames'])
    ap.add_argument('out', nargs='?')
    a = ap.parse_args()
    {'shots': lambda: shots(a, a.out), 'sizes': lambda: sizes(a), 'start': lambda: start(a),
     'frames': lambda: frames(a)}[a.what]()


if __name__ == '__main__':
    main()
