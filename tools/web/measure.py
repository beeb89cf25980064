#!/usr/bin/env python3
"""Screenshots and measurements of the browser edition in headless chromium.
  measure.py --site DIR --replays DIR shots OUT     splash, title, mid-drag, show, parents' corner
  measure.py --site DIR --replays DIR sizes         what a first visit downloads (1x, 2x), code compressed
  measure.py --site DIR --replays DIR start         navigation to first frame on a 20 Mbit/s, 40 ms line
  measure.py --site DIR --replays DIR --replay TOOL frames   every show's and a crossfade's frame times, page against replay tool
  measure.py --site DIR --replays DIR memory        peak memory per scene, a fresh page each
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


# Each frame in an animation frame of its own, as the page's loop draws: the
# browser gets its turn (and the GPU process its time) between two frames.
STEP_DRAW = '''window.gpStepDraw = async n => { const out = [];
  for (let i = 0; i < n; ++i) { await new Promise(requestAnimationFrame); gravelpup.run(1, 0);
    window.gravelpupPresentMs = 0; const a = performance.now(); gravelpup.draw();
    out.push([gravelpup.frame(), performance.now() - a, window.gravelpupPresentMs]); }
  return out; }'''


def play_drawn(page, events, upto):
    """Steps a test-mode page to frame `upto`, drawing every frame as the
    window does; returns {frame: (draw and show ms, show ms)}."""
    page.eval(STEP_DRAW)
    touches = Touches(page)
    times, done = {}, page.eval('gravelpup.frame()')

    def run(n):
        for f, total, shown in page.eval('gpStepDraw(%d)' % n):
            times[f] = (total, shown)
    for e in events:
        if e['frame'] > upto:
            break
        if e['frame'] - 1 > done:
            run(e['frame'] - 1 - done)
            done = e['frame'] - 1
        touches.apply(e)
        touches.settle()
    if upto > done:
        run(upto - done)
    return times


def native_times(a, scene, script, frames, size=(1280, 720)):
    """The replay tool's drawing time per frame, one thread, every frame drawn."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, 't.tsv')
        args = [a.replay, '--platform', 'Web', '--store-flag', 'freeapp', '--locale', 'en_US', '--seed', '7',
                '--scene', scene, '--frames', str(frames), '--size', '%dx%d' % size, '--threads', '1',
                '--frame-times', out]
        if script:
            args += ['--script', script]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            rows = [line.split('\t') for line in f.read().split('\n')[1:] if line]
    return {int(r[0]): float(r[3]) for r in rows}


def frames(a):
    """Each puzzle's show (150 frames from its last snap) and the title's
    crossfade into puzzle 1, every frame drawn, in the page (WebGL and 2-D
    canvas) and in the replay tool (best of two runs a frame in the page, three in the tool); the heaviest
    frame and the median, and their ratios."""
    site, b = Site(a.site), cdp.Browser()
    scripts = sorted((f for f in os.listdir(a.replays) if f.startswith('puzzle') and f.endswith('_complete.txt')),
                     key=lambda s: int(s[6:-13]))
    cases = []
    for s in scripts:
        events = parse_script(os.path.join(a.replays, s))
        last_snap = max(e['frame'] for e in events[:-2] if e['verb'] == 'up')
        cases.append((s[:-13], s[:-13], s, events, range(last_snap + 1, last_snap + 151)))
    tp = parse_script(os.path.join(a.replays, 'title_puzzle1_and_back.txt'))
    cases.append(('crossfade', 'title', 'title_puzzle1_and_back.txt', tp, range(184, 215)))
    print('%-10s %-6s %9s %9s %6s %9s %9s %6s %8s %10s' % ('frames', 'path', 'web worst', 'nat worst', 'ratio',
          'web p50', 'nat p50', 'ratio', 'show p50', 'show worst'), flush=True)
    try:
        p = b.page()
        p.viewport(1280, 720, 1)
        for name, scene, script, events, window in cases:
            nat = {}
            for _ in range(3):
                for f, ms in native_times(a, scene, os.path.join(a.replays, script), window[-1]).items():
                    nat[f] = min(nat.get(f, 1e9), ms)
            for drawing in ('webgl', '2d'):
                web = {}
                for _ in range(2):
                    p.goto(site.base + '?test=1&seed=7&lang=en_US&scene=%s&canvas=%s' % (scene, drawing))
                    for f, (ms, shown) in play_drawn(p, events, window[-1]).items():
                        if f not in web or ms < web[f][0]:
                            web[f] = (ms, shown)
                w = [web[f][0] for f in window]
                n = [nat[f] for f in window]
                worst_w, worst_n = max(w), max(n)
                med_w, med_n = statistics.median(w), statistics.median(n)
                print('%-10s %-6s %9.2f %9.2f %6.2f %9.2f %9.2f %6.2f %8.2f %10.2f' % (
                    name, drawing, worst_w, worst_n, worst_w / max(worst_n, 1e-3), med_w, med_n,
                    med_w / max(med_n, 1e-3), statistics.median(web[f][1] for f in window),
                    max(web[f][1] for f in window)), flush=True)
    finally:
        b.close()
        site.close()


def memory(a):
    """Peak memory per scene, each scene on a fresh page: the wasm heap (its
    size only grows, so its size is the peak) and the JS heap after a
    collection, with every frame drawn; the asset files the page holds in its
    file tree are stated apart."""
    site = Site(a.site)
    plans = [('title', 'title', 'title_puzzle1_and_back.txt', 179), ('credits2', 'credits2', 'credits2_tour.txt', None)]
    for s in sorted((f for f in os.listdir(a.replays) if f.startswith('puzzle') and f.endswith('_complete.txt')),
                    key=lambda s: int(s[6:-13])):
        plans.append((s[:-13], s[:-13], s, None))
    w, h = (int(x) for x in a.size.split('x'))
    print('%-9s %6s %8s %8s %8s %8s' % ('scene', 'dpr', 'wasm MiB', 'JS MiB', 'files MiB', 'sum MiB'), flush=True)
    try:
        for dpr in (1, 2):
            for name, scene, script, upto in plans:
                if a.scenes and scene not in a.scenes:
                    continue
                b = cdp.Browser()
                try:
                    p = b.page()
                    p.viewport(w, h, dpr)
                    p.send('HeapProfiler.enable')
                    p.goto(site.base + '?test=1&seed=7&lang=en_US&scene=%s' % scene)
                    events = parse_script(os.path.join(a.replays, script))
                    end = upto or max(e['frame'] for e in events) + 60
                    p.eval(STEP_DRAW)
                    touches = Touches(p, w, h, dpr)
                    done, peak_js = 0, 0
                    for e in [x for x in events if x['frame'] <= end] + [{'frame': end + 1}]:
                        if e['frame'] - 1 > done:
                            p.eval('gpStepDraw(%d)' % (e['frame'] - 1 - done))
                            done = e['frame'] - 1
                            p.send('HeapProfiler.collectGarbage')
                            peak_js = max(peak_js, p.send('Runtime.getHeapUsage')['usedSize'])
                        if 'verb' in e:
                            touches.apply(e)
                            touches.settle()
                    mem = p.eval('gravelpup.memory()')
                    files = p.eval('gravelpup.fileBytes()')
                    print('%-9s %6d %8.1f %8.1f %8.1f %8.1f' % (name, dpr, mem['wasm'] / 2**20, peak_js / 2**20,
                          files / 2**20, (mem['wasm'] + peak_js) / 2**20), flush=True)
                finally:
                    b.close()
    finally:
        site.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', required=True)
    ap.add_argument('--replays', required=True)
    ap.add_argument('--replay', help='the replay tool (frames: the native side)')
    ap.add_argument('--size', default='1280x720', help='memory: the page in CSS pixels')
    ap.add_argument('--scenes', nargs='*', help='memory: only these scenes')
    ap.add_argument('what', choices=['shots', 'sizes', 'start', 'frames', 'memory'])
    ap.add_argument('out', nargs='?')
    a = ap.parse_args()
    {'shots': lambda: shots(a, a.out), 'sizes': lambda: sizes(a), 'start': lambda: start(a),
     'frames': lambda: frames(a), 'memory': lambda: memory(a)}[a.what]()


if __name__ == '__main__':
    main()
