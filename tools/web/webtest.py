#!/usr/bin/env python3
"""The browser edition's tests: headless chromium over the DevTools protocol.

Every checked-in replay script is played as real touch events in test mode
(virtual clock) and its trace and display-tree dumps (every 3rd frame) are
compared with the replay tool's; then two fingers on one piece, settings kept
over a reload, an offline reload, a second tab, Arabic and Japanese text, and
no console error anywhere."""
import argparse
import concurrent.futures
import faulthandler
import signal
import json
import os
import subprocess
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

W, H = 1280, 720
SEED = 7
DUMP_EVERY = 3
# Text is set by the browser, not by the desktop's text library: a text
# object's size (and a scale fitted to it) may differ by a little.
TEXT_SIZE_TOLERANCE = 0.04


def letterbox(w, h):
    s = min(w / 480, h / 320)
    return s, (w - 480 * s) / 2, (h - 320 * s) / 2


def parse_script(path):
    events = []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w or w[0].startswith('#'):
                continue
            events.append({'frame': int(w[0]), 'verb': w[1], 'x': float(w[2]), 'y': float(w[3]),
                           'id': int(w[4]) if len(w) > 4 else 0})
    events.sort(key=lambda e: e['frame'])
    return events


def scene_of(name):
    if name.startswith('puzzle') and name.endswith('_complete'):
        return name[:-len('_complete')]
    if name.startswith('credits2_'):
        return 'credits2'
    return 'title'


def page_size(events):
    """The page for a script: 1280 x 720, or, for touches beyond its sides (a
    finger cannot touch outside the page), one unit a pixel and wide enough."""
    s, ox, oy = letterbox(W, H)
    if all(0 <= e['x'] * s + ox < W and 0 <= e['y'] * s + oy < H for e in events):
        return W, H
    reach = max(max(e['x'] - 240, 240 - e['x']) for e in events)
    return 2 * (int(reach) + 20), 320


def native_run(replay, assets, script, scene, frames, out, size=(W, H)):
    """The replay tool's trace and dump CRCs for a script."""
    os.makedirs(out, exist_ok=True)
    # The browser edition is the desktop edition: its store target.
    args = [replay, '--platform', 'Web', '--store-flag', 'freeapp', '--locale', 'en_US', '--seed', str(SEED), '--scene', scene,
            '--size', '%dx%d' % size,
            '--script', script, '--frames', str(frames), '--trace', os.path.join(out, 'trace.jsonl')]
    for f in range(0, frames + 1, DUMP_EVERY):
        args += ['--dump', '%d:%s/%05d.json' % (f, out, f)]
    env = dict(os.environ, GP_ASSET_DIR=assets)
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with open(os.path.join(out, 'trace.jsonl')) as f:
        trace = [l.rstrip('\n') for l in f]
    dumps = {}
    for f in range(0, frames + 1, DUMP_EVERY):
        p = '%s/%05d.json' % (out, f)
        if os.path.exists(p):
            with open(p, 'rb') as g:
                dumps[f] = g.read()
    return trace, dumps


def same_tree(a, b, path='', diffs=None):
    """Differences between two dumps; text objects' sizes within the tolerance."""
    diffs = [] if diffs is None else diffs
    if isinstance(a, dict) and isinstance(b, dict):
        if set(a) != set(b):
            diffs.append('%s: keys %s vs %s' % (path, sorted(set(a) ^ set(b)), ''))
            return diffs
        text = a.get('type') == 'text'
        for k in a:
            if text and k in ('width', 'height', 'xScale', 'yScale') and isinstance(a[k], (int, float)) and isinstance(b[k], (int, float)):
                if abs(a[k] - b[k]) > TEXT_SIZE_TOLERANCE * max(abs(a[k]), abs(b[k]), 1):
                    diffs.append('%s/%s %s: %r vs %r' % (path, a.get('name'), k, a[k], b[k]))
                continue
            same_tree(a[k], b[k], path + '/' + str(a.get('name', k)) if k == 'children' else path + '.' + k, diffs)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            diffs.append('%s: %d vs %d children' % (path, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            same_tree(x, y, '%s[%d]' % (path, i), diffs)
    elif a != b:
        diffs.append('%s: %r vs %r' % (path, a, b))
    return diffs


def wait_for(cond, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if cond():
            return
        time.sleep(0.05)
    raise AssertionError('timed out waiting for ' + what)


class Touches:
    """Script touches as DevTools touch events on a page of w x h CSS pixels."""

    def __init__(self, page, w=W, h=H, dpr=1):
        self.page = page
        self.scale, self.ox, self.oy = letterbox(w * dpr, h * dpr)
        self.dpr = dpr
        self.active = {}
        self.sent = page.eval('window.gravelpupPointerEvents || 0')

    def settle(self, timeout=10):
        """Waits until the page has taken every pointer event sent (some are held to the next animation frame)."""
        deadline = time.time() + timeout
        while self.page.eval('window.gravelpupPointerEvents || 0') < self.sent:
            if time.time() > deadline:
                raise AssertionError('the page took %s of %d pointer events' %
                                     (self.page.eval('window.gravelpupPointerEvents'), self.sent))
            time.sleep(0.002)

    def point(self, i):
        x, y = self.active[i]
        return {'x': (x * self.scale + self.ox) / self.dpr, 'y': (y * self.scale + self.oy) / self.dpr, 'id': i,
                'radiusX': 1, 'radiusY': 1, 'force': 1}

    def points(self):
        return [self.point(i) for i in sorted(self.active)]

    def apply(self, e):
        i = e['id']
        if e['verb'] == 'down':
            self.active[i] = (e['x'], e['y'])
            self.page.touch('touchStart', self.points())
            self.sent += 1
        elif e['verb'] == 'move':
            if i not in self.active:
                return
            self.active[i] = (e['x'], e['y'])
            self.page.touch('touchMove', self.points())
            self.sent += 1
        elif e['verb'] in ('up', 'cancel'):
            if i not in self.active:
                return
            if self.active[i] != (e['x'], e['y']):
                self.active[i] = (e['x'], e['y'])
                self.page.touch('touchMove', self.points())
                self.sent += 1
            del self.active[i]
            # The points still down stay; the one left out is lifted.
            self.page.touch('touchEnd' if e['verb'] == 'up' else 'touchCancel', self.points())
            self.sent += 1


class Suite:
    def __init__(self, a):
        self.a = a
        self.passed, self.failed = 0, []
        self.httpd = serve.serve(a.site, 0)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        self.browser = cdp.Browser()
        self.pages = []

    def page(self):
        p = self.browser.page()
        self.pages.append(p)
        return p

    def check(self, name, fn):
        t = time.time()
        opened = len(self.pages)
        try:
            fn()
            self.passed += 1
            print('PASS %s (%.1f s)' % (name, time.time() - t), flush=True)
        except Exception as e:  # a failed check or a broken run
            self.failed.append(name)
            print('FAIL %s: %s' % (name, e), flush=True)
        finally:
            for p in self.pages[opened:]:
                p.close()  # a page left open would hold the game's lock

    # --- replays ------------------------------------------------------------
    def play(self, page, scene, events, frames, expected):
        """Plays `events` in the page; returns its trace and the frames whose dump differs."""
        page.console.clear()
        w, h = page_size(events)
        page.viewport(w, h, 1)
        page.goto(self.base + '?test=1&trace=1&seed=%d&lang=en_US&scene=%s' % (SEED, scene))
        page.eval('window.gpExpected = %s' % json.dumps({str(k): v for k, v in expected.items()}))
        page.eval('window.gpRun = n => gravelpup.run(n, %d, window.gpExpected)' % DUMP_EVERY)
        touches = Touches(page, w, h)
        bad = []
        done = 0
        i = 0
        while i < len(events) and events[i]['frame'] <= 0:
            touches.apply(events[i])
            i += 1
        touches.settle()
        if expected.get(0) != page.eval('gravelpup.dumpCrc()'):
            bad.append([0, page.eval('gravelpup.dump()')])
        while i < len(events):
            f = events[i]['frame']
            if f - 1 > done:
                bad += page.eval('gpRun(%d)' % (f - 1 - done))
                done = f - 1
            while i < len(events) and events[i]['frame'] == f:
                touches.apply(events[i])
                i += 1
            touches.settle()
        bad += page.eval('gpRun(%d)' % (frames - done))
        return page.traces(), bad

    def replay_check(self, page, name, script, native, scene=None, frames=None):
        events = parse_script(script)
        frames = frames or max(e['frame'] for e in events) + 120
        trace, dumps = native
        crcs = {f: zlib.crc32(d) for f, d in dumps.items()}
        web_trace, bad = self.play(page, scene or scene_of(name), events, frames, crcs)
        problems = []
        if web_trace != trace:
            for k, (x, y) in enumerate(zip(web_trace, trace)):
                if x != y:
                    problems.append('trace line %d: web %s, replay %s' % (k + 1, x, y))
                    break
            else:
                problems.append('trace: %d lines, replay %d' % (len(web_trace), len(trace)))
        approx = 0
        for f, text in bad:
            diffs = same_tree(json.loads(text), json.loads(dumps[f]))
            if diffs:
                with open(os.path.join(self.a.work, 'native', name, 'web-%05d.json' % f), 'w') as out:
                    out.write(text)  # beside the replay tool's, to look at
                problems.append('dump of frame %d: %s' % (f, '; '.join(diffs[:3])))
                break
            approx += 1
        self.replay_table.append((name, len(dumps), len(dumps) - len(bad), approx, not problems))
        if problems:
            raise AssertionError(' / '.join(problems))

    def replays(self):
        scripts = sorted(f for f in os.listdir(self.a.replays) if f.endswith('.txt'))
        if self.a.only:
            scripts = [s for s in scripts if s[:-4] in self.a.only]
        self.replay_table = []

        def native(s):
            name = s[:-4]
            events = parse_script(os.path.join(self.a.replays, s))
            frames = max(e['frame'] for e in events) + 120
            return native_run(self.a.replay, self.a.assets, os.path.join(self.a.replays, s), scene_of(name), frames,
                              os.path.join(self.a.work, 'native', name), page_size(events))

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            futures = {s: pool.submit(native, s) for s in scripts}
            page = self.page()
            for s in scripts:
                self.check('replay ' + s[:-4],
                           lambda s=s: self.replay_check(page, s[:-4], os.path.join(self.a.replays, s),
                                                         futures[s].result()))
        print('replay                      dumps  exact  text-size  equal')
        for name, n, exact, approx, ok in self.replay_table:
            print('%-26s %6d %6d %10d  %s' % (name, n, exact, approx, 'yes' if ok else 'NO'))

    # --- the rest -------------------------------------------------------------
    def two_fingers(self):
        """Two fingers on puzzle 1's bulldozer: the second lifts elsewhere, the first puts it home."""
        script = os.path.join(self.a.work, 'two_fingers.txt')
        os.makedirs(self.a.work, exist_ok=True)
        lines = ['171 down 42 38 1', '172 down 48 42 2', '173 move 60 50 1', '174 move 300 300 2', '175 up 300 300 2']
        x, y = 60, 50
        for k in range(8):
            x, y = x + (328 - 60) / 8, y + (234 - 50) / 8
            lines.append('%d move %.2f %.2f 1' % (176 + k, x, y))
        lines.append('190 up %.2f %.2f 1' % (x, y))
        # Whatever the two fingers left, one more drag from the tray puts it home.
        lines += ['230 down 42 38 3', '231 move 120 100 3', '232 move 250 180 3', '233 move 328 234 3', '234 up 328 234 3']
        with open(script, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        native = native_run(self.a.replay, self.a.assets, script, 'puzzle1', 300,
                            os.path.join(self.a.work, 'native', 'two_fingers'))
        self.replay_table = []
        self.replay_check(self.page(), 'two_fingers', script, native, 'puzzle1', 300)
        chimes = [t for t in native[0] if '"chime.wav"' in t]
        assert len(chimes) == 1, 'the piece is not placed (%d chimes)' % len(chimes)

    def late_package(self):
        """Puzzle 1 tapped before its package arrived waits under the sign, then opens when it does."""
        p = self.page()
        p.viewport(W, H, 1)
        p.goto(self.base + '?test=1&trace=1&seed=%d&lang=en_US&hold=puzzle1' % SEED)
        t = Touches(p)
        p.eval('gravelpup.run(179, 0)')
        t.apply({'verb': 'down', 'x': 75, 'y': 140, 'id': 1})
        t.settle()
        p.eval('gravelpup.run(1, 0)')
        t.apply({'verb': 'up', 'x': 75, 'y': 140, 'id': 1})
        t.settle()
        p.eval('gravelpup.run(90, 0)')
        scenes = lambda: [json.loads(l)['name'] for l in p.traces() if '"scene"' in l]
        assert scenes() == ['title'], 'before the package: %s' % scenes()
        assert '"waitSign"' in p.eval('gravelpup.dump()'), 'no sign while the puzzle waits'
        assert p.eval('gravelpup.release()') == 'puzzle1'
        p.eval('gravelpup.run(40, 0)')
        assert scenes() == ['title', 'puzzle1'], 'after the package: %s' % scenes()
        assert '"waitSign"' not in p.eval('gravelpup.dump()'), 'the sign stays'
        errors = [l for l in p.traces() if '"error"' in l]
        assert not errors, errors
        p.close()

    def settings_kept(self):
        """The sound switch flipped in the parents' corner is still off after a reload."""
        p = self.page()
        p.viewport(W, H, 1)
        p.goto(self.base + '?trace=1&scene=credits2')
        p.wait('window.gravelpupSaves > 0', 20)  # the start-up's save has reached IndexedDB
        t = Touches(p)
        # The switch sits where the tour script taps it.
        x, y = self.sound_switch()
        wait_for(lambda: any('"scene"' in l and 'credits2' in l for l in p.traces()), 30, 'the parents\' corner')
        time.sleep(1.0)  # its buttons are armed a little after the change
        t.apply({'verb': 'down', 'x': x, 'y': y, 'id': 1})
        time.sleep(0.2)
        t.apply({'verb': 'up', 'x': x, 'y': y, 'id': 1})
        off = lambda l: '"settings"' in l and '"soundon":false' in l
        wait_for(lambda: any(off(l) for l in p.traces()), 10, 'the sound switch: %s' % p.traces())
        p.wait('window.gravelpupPendingWrites === 0', 10)  # that save's transaction has completed
        p.console.clear()
        p.reload()
        wait_for(lambda: any('"settings"' in l for l in p.traces()), 20, 'the first save after the reload')
        first = [json.loads(l) for l in p.traces() if '"settings"' in l][0]['values']
        assert first.get('soundon') is False, 'after the reload: %s' % first
        p.close()

    def sound_switch(self):
        with open(os.path.join(self.a.replays, 'credits2_tour.txt')) as f:
            lines = f.read().split('\n')
        for k, line in enumerate(lines):
            if line.startswith('#') and 'sound' in line.lower():
                for l in lines[k + 1:]:
                    w = l.split()
                    if len(w) >= 4 and w[1] == 'down':
                        return float(w[2]), float(w[3])
        raise AssertionError('no sound switch in credits2_tour.txt')

    def offline(self):
        """After one visit, a reload with the network off starts the game."""
        p = self.page()
        p.viewport(W, H, 1)
        p.goto(self.base + '?trace=1')
        p.wait('navigator.serviceWorker.controller !== null', 30)
        p.wait('window.gravelpupAllArrived === true', 60)
        p.wait('caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys())))).then(l => '
               'l.flat().filter(r => r.url.endsWith("-x2.pack")).length === %d)' % self.x2_packs(), 30)
        p.send('Network.emulateNetworkConditions',
               {'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        try:
            p.console.clear()
            p.reload(30)
            p.wait('window.gravelpupReady === true && document.querySelector("canvas").width > 0', 20)
            time.sleep(1)
            assert any('"start"' in l for l in p.traces()), 'no start event offline'
        finally:
            p.send('Network.emulateNetworkConditions',
                   {'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        # Offline page loads report failed fetches of what the cache lacks; none is expected here.
        p.close()

    def x2_packs(self):
        with open(os.path.join(self.a.site, 'gravelpup-page.js')) as f:
            site = json.loads(f.read().split('const SITE = ', 1)[1].split(';\n', 1)[0])
        return sum('x2' in pk for pk in site['packs'])

    def second_tab(self):
        a, b = self.page(), self.page()
        # Pages closed before may take a moment to give the game's lock back.
        a.goto(self.base + '?test=1')
        a.wait('navigator.locks.query().then(q => q.held.length === 0)', 30)
        a.goto(self.base)
        b.goto(self.base, wait_ready=False)
        b.wait('document.getElementById("note").textContent.includes("already open")', 20)
        assert not b.eval('window.gravelpupReady === true'), 'the second tab started a game'
        a.close()
        b.close()

    def scripts_shown(self):
        """Arabic and Japanese texts in the parents' corner are set in their shipped faces."""
        p = self.page()
        p.viewport(W, H, 1)
        for lang, lo, hi, family in (('ar', 0x600, 0x6ff, 'Noto Sans Arabic'), ('ja', 0x3040, 0x9fff, 'Noto Sans CJK JP')):
            p.goto(self.base + '?test=1&scene=credits2&lang=' + lang)
            p.eval('gravelpup.run(300, 0)')
            tree = json.loads(p.eval('gravelpup.dump()'))
            texts = []

            def walk(o):
                if o.get('type') == 'text':
                    texts.append(o)
                for c in o.get('children', []):
                    walk(c)
            walk(tree)
            own = [t for t in texts if any(lo <= ord(c) <= hi for c in t['name']) and t['width'] > 0]
            assert own, '%s: no text in its script (%s)' % (lang, [t['name'] for t in texts])
            assert p.eval('document.fonts.check(\'16px "GP %s"\', %s)' % (family, json.dumps(own[0]['name']))), \
                '%s: face %s not loaded' % (lang, family)
        p.close()

    def no_errors(self):
        errors = [e for p in self.pages for e in p.errors]
        assert not errors, '; '.join(errors[:5])

    def run(self):
        try:
            self.check('two fingers on one piece', self.two_fingers)
            self.replays()
            self.check('Arabic and Japanese text', self.scripts_shown)
            self.check('a puzzle waits for its package', self.late_package)
            self.check('a reload keeps the settings', self.settings_kept)
            self.check('an offline reload starts the game', self.offline)
            self.check('a second tab says the game is open', self.second_tab)
            self.check('no console error', self.no_errors)
        finally:
            self.browser.close()
            self.httpd.shutdown()
        print('%d passed, %d failed' % (self.passed, len(self.failed)))
        return 0 if not self.failed else 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', required=True)
    ap.add_argument('--replay', required=True)
    ap.add_argument('--assets', required=True)
    ap.add_argument('--replays', required=True)
    ap.add_argument('--work', required=True)
    ap.add_argument('--only', nargs='*')
    a = ap.parse_args()
    faulthandler.register(signal.SIGUSR1)
    faulthandler.dump_traceback_later(1500, exit=True)  # a hung browser ends the run, with its stacks
    sys.exit(Suite(a).run())


if __name__ == '__main__':
    main()
