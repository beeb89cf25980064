"""A small DevTools-protocol client: starts headless chromium on loopback
and drives pages over one websocket (python3-websocket)."""
import base64
import json
import os
import queue
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket


class CdpError(Exception):
    pass


class Browser:
    def __init__(self, binary=None):
        binary = binary or shutil.which('chromium') or shutil.which('chromium-browser')
        if not binary:
            raise CdpError('no chromium found')
        self.profile = tempfile.mkdtemp(prefix='gravelpup-chromium-')
        args = [binary, '--headless=new', '--remote-debugging-port=0', '--user-data-dir=' + self.profile,
                '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--mute-audio', '--autoplay-policy=user-gesture-required',
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1', 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        deadline = time.time() + 30
        while time.time() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                break
            m = re.search(r'(ws://127\.0\.0\.1:\d+/devtools/browser/\S+)', line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.close()
            raise CdpError('chromium did not open its DevTools port')
        threading.Thread(target=self._drain, daemon=True).start()
        self.ws = websocket.create_connection(url, timeout=None, suppress_origin=True)
        self.next_id = 0
        self.lock = threading.Lock()
        self.waiting = {}
        self.listeners = {}  # session id -> callback(method, params)
        threading.Thread(target=self._read, daemon=True).start()

    def _drain(self):
        for _ in self.proc.stderr:
            pass

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:  # closed
                for q in list(self.waiting.values()):
                    q.put({'error': {'message': 'connection closed'}})
                return
            if 'id' in msg:
                q = self.waiting.pop(msg['id'], None)
                if q:
                    q.put(msg)
            else:
                cb = self.listeners.get(msg.get('sessionId'))
                if cb:
                    cb(msg['method'], msg.get('params', {}))

    def send(self, method, params=None, session=None, timeout=120):
        with self.lock:
            self.next_id += 1
            i = self.next_id
            q = queue.Queue()
            self.waiting[i] = q
            msg = {'id': i, 'method': method, 'params': params or {}}
            if session:
                msg['sessionId'] = session
            self.ws.send(json.dumps(msg))
        try:
            r = q.get(timeout=timeout)
        except queue.Empty:
            raise CdpError('%s: no answer in %d s' % (method, timeout))
        if 'error' in r:
            raise CdpError('%s: %s' % (method, r['error'].get('message')))
        return r.get('result', {})

    def page(self):
        t = self.send('Target.createTarget', {'url': 'about:blank'})['targetId']
        s = self.send('Target.attachToTarget', {'targetId': t, 'flatten': True})['sessionId']
        return Page(self, t, s)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, target, session):
        self.b, self.target, self.session = browser, target, session
        self.console = []  # (type, text)
        self.errors = []   # console errors, exceptions, failed loads
        self.loaded = threading.Event()
        browser.listeners[session] = self._event
        for d in ('Runtime', 'Page', 'Log', 'Network'):
            self.send(d + '.enable')

    def _event(self, method, p):
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in p.get('args', []))
            self.console.append((p['type'], text))
            if p['type'] in ('error', 'assert'):
                self.errors.append('console: ' + text)
        elif method == 'Runtime.exceptionThrown':
            d = p['exceptionDetails']
            self.errors.append('exception: ' + d.get('exception', {}).get('description', d.get('text', '')))
        elif method == 'Log.entryAdded' and p['entry']['level'] == 'error':
            self.errors.append('log: %s %s' % (p['entry'].get('text'), p['entry'].get('url', '')))
        elif method == 'Page.loadEventFired':
            self.loaded.set()

    def send(self, method, params=None, timeout=120):
        return self.b.send(method, params, self.session, timeout)

    def eval(self, expr, timeout=120):
        r = self.send('Runtime.evaluate', {'expression': expr, 'returnByValue': True, 'awaitPromise': True}, timeout)
        if 'exceptionDetails' in r:
            raise CdpError('%s: %s' % (expr[:60], r['exceptionDetails'].get('exception', {}).get('description')))
        return r['result'].get('value')

    def viewport(self, w, h, dpr=1, mobile=False):
        self.send('Emulation.setDeviceMetricsOverride',
                  {'width': w, 'height': h, 'deviceScaleFactor': dpr, 'mobile': mobile})

    def goto(self, url, wait_ready=True, timeout=60):
        self.loaded.clear()
        r = self.send('Page.navigate', {'url': url})
        if r.get('errorText'):
            raise CdpError('cannot open %s: %s' % (url, r['errorText']))
        if wait_ready:
            self.wait('window.gravelpupReady === true', timeout)

    def reload(self, timeout=60):
        self.loaded.clear()
        self.send('Page.reload', {'ignoreCache': False})
        self.wait('window.gravelpupReady === true', timeout)

    def wait(self, expr, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if self.eval('!!(%s)' % expr):
                    return
            except CdpError:
                pass
            time.sleep(0.05)
        raise CdpError('timed out waiting for ' + expr + '; errors: ' + '; '.join(self.errors[:5]))

    def touch(self, kind, points):
        self.send('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})

    def screenshot(self, path):
        data = self.send('Page.captureScreenshot', {'format': 'png'})['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def traces(self):
        return [t[len('gravelpup-trace '):] for k, t in self.console if t.startswith('gravelpup-trace ')]

    def close(self):
        if self.session not in self.b.listeners:
            return
        self.b.listeners.pop(self.session, None)
        try:
            self.b.send('Target.closeTarget', {'targetId': self.target})
        except CdpError:
            pass
