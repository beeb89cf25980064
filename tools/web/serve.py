#!/usr/bin/env python3
"""Serves the browser edition's site on 127.0.0.1, gzip-compressing code and
text where the browser accepts it.  serve.py SITE [PORT] (0: any free port)."""
import functools
import gzip
import http.server
import os
import sys

COMPRESS = {'.js', '.wasm', '.html', '.json', '.webmanifest', '.css'}
TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
         '.woff2': 'font/woff2', '.pack': 'application/octet-stream'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    gz_cache = {}

    def log_message(self, fmt, *args):
        if os.environ.get('GP_SERVE_LOG'):
            super().log_message(fmt, *args)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        ext = os.path.splitext(path)[1]
        if ext in COMPRESS and 'gzip' in self.headers.get('Accept-Encoding', '') and os.path.isfile(path):
            key = (path, os.path.getmtime(path))
            body = self.gz_cache.get(key)
            if body is None:
                with open(path, 'rb') as f:
                    body = gzip.compress(f.read(), 9)
                self.gz_cache[key] = body
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


def serve(site, port, ready=None):
    handler = functools.partial(Handler, directory=site)
    httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    if ready:
        ready(httpd)
    return httpd


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8640
    httpd = serve(site, port)
    print('Gravelpup is served at http://127.0.0.1:%d/ (Ctrl+C stops)' % httpd.server_address[1], flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
