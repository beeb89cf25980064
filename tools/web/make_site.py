#!/usr/bin/env python3
"""Lays out the browser edition's site: code, page, asset packages (one shared,
one per picture resolution), font subsets, icons, manifest and service worker."""
import argparse
import hashlib
import json
import os
import shutil
import struct
import sys

FONT_DIRS = ['/usr/share/fonts/truetype/noto', '/usr/share/fonts/opentype/noto']
# family -> (file, face index in a collection, languages whose texts it sets)
FACES = {
    'Noto Sans': ('NotoSans-Regular.ttf', 0, None),
    'Noto Sans Arabic': ('NotoSansArabic-Regular.ttf', 0, ['ar']),
    'Noto Sans CJK JP': ('NotoSansCJK-Regular.ttc', 0, ['ja']),
    'Noto Sans CJK KR': ('NotoSansCJK-Regular.ttc', 1, ['ko']),
    'Noto Sans CJK SC': ('NotoSansCJK-Regular.ttc', 2, ['zh-Hans']),
    'Noto Sans CJK TC': ('NotoSansCJK-Regular.ttc', 3, ['zh-Hant']),
}
SKIP_DIRS = {'review', 'icons'}
ICON_SIZES = [64, 128, 256, 512]


def find_font(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    sys.exit('make_site: font %s not found (fonts-noto-core, fonts-noto-cjk)' % name)


def subset_fonts(translations, out):
    from fontTools import subset
    basic = ''.join(chr(c) for c in range(0x20, 0x7f)) + ''.join(chr(c) for c in range(0xa0, 0x100))
    texts = {}
    for entry in translations.values():
        for lang, text in entry.items():
            texts[lang] = texts.get(lang, '') + text
    own = {lang for f in FACES.values() if f[2] for lang in f[2]}
    fonts = []
    os.makedirs(os.path.join(out, 'fonts'), exist_ok=True)
    for family, (file, index, langs) in FACES.items():
        if langs:
            chars = ''.join(texts.get(l, '') for l in langs) + basic
        else:
            chars = ''.join(t for l, t in texts.items() if l not in own) + basic
        chars = ''.join(sorted(set(chars) - {'\n'}))
        opts = subset.Options()
        opts.flavor = 'woff2'
        opts.layout_features = ['*']
        opts.font_number = index
        opts.name_IDs = []
        opts.notdef_outline = True
        font = subset.load_font(find_font(file), opts, dontLoadGlyphNames=True)
        s = subset.Subsetter(opts)
        s.populate(text=chars)
        s.subset(font)
        name = 'fonts/' + family.replace(' ', '') + '.woff2'
        subset.save_font(font, os.path.join(out, name), opts)
        fonts.append({'family': family, 'file': name, 'weight': 'normal'})
    return fonts


def write_pack(path, files):
    index = json.dumps([[name, os.path.getsize(src)] for name, src in files], separators=(',', ':')).encode()
    with open(path, 'wb') as f:
        f.write(struct.pack('<I', len(index)))
        f.write(index)
        for _, src in files:
            with open(src, 'rb') as g:
                shutil.copyfileobj(g, f)


def packs(assets, out):
    every = []
    for d, dirs, files in os.walk(assets):
        rel = os.path.relpath(d, assets)
        dirs[:] = sorted(x for x in dirs if not (rel == '.' and x in SKIP_DIRS) and not x.startswith('.'))
        for f in sorted(files):
            if f.startswith('.') or f.endswith('.argb'):
                continue
            name = os.path.normpath(os.path.join(rel, f))
            every.append(name)
    names = set(every)
    common, x1, x2 = [], [], []
    for name in every:
        base, ext = os.path.splitext(name)
        src = os.path.join(assets, name)
        if ext not in ('.png', '.jpg'):
            common.append((name, src))
        elif base.endswith('@2x') and base[:-3] + ext in names:
            x2.append((name, src))
        elif base + '@2x' + ext in names:
            x1.append((name, src))
        else:
            common.append((name, src))
    result = {}
    for key, files in (('common', common), ('x1', x1), ('x2', x2)):
        name = 'assets-%s.pack' % key
        write_pack(os.path.join(out, name), files)
        result[key] = name
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--src', required=True)
    ap.add_argument('--assets', required=True)
    ap.add_argument('--code', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--version', required=True)
    a = ap.parse_args()
    shell = os.path.join(a.src, 'src', 'backend', 'web', 'shell')
    os.makedirs(a.out, exist_ok=True)
    for f in ('gravelpup.js', 'gravelpup.wasm'):
        shutil.copyfile(os.path.join(a.code, f), os.path.join(a.out, f))
    with open(os.path.join(a.assets, 'translations.json'), encoding='utf-8') as f:
        translations = json.load(f)
    site = {'packs': packs(a.assets, a.out), 'fonts': subset_fonts(translations, a.out), 'code': 'gravelpup.js'}
    os.makedirs(os.path.join(a.out, 'icons'), exist_ok=True)
    for s in ICON_SIZES:
        shutil.copyfile(os.path.join(a.assets, 'icons', '%d.png' % s), os.path.join(a.out, 'icons', '%d.png' % s))
    manifest = {
        'name': 'Gravelpup', 'short_name': 'Gravelpup',
        'description': 'Shape puzzles with construction machines for small children',
        'start_url': './', 'scope': './', 'display': 'standalone', 'orientation': 'landscape',
        'background_color': '#000000', 'theme_color': '#000000',
        'icons': [{'src': 'icons/%d.png' % s, 'sizes': '%dx%d' % (s, s), 'type': 'image/png', 'purpose': 'any'}
                  for s in ICON_SIZES],
    }
    with open(os.path.join(a.out, 'manifest.webmanifest'), 'w') as f:
        json.dump(manifest, f, indent=1)
    shutil.copyfile(os.path.join(shell, 'index.html'), os.path.join(a.out, 'index.html'))
    with open(os.path.join(shell, 'gravelpup-page.js'), encoding='utf-8') as f:
        page = f.read().replace('/*SITE*/null', json.dumps(site))
    with open(os.path.join(a.out, 'gravelpup-page.js'), 'w', encoding='utf-8') as f:
        f.write(page)
    # The service worker: what the first visit caches, under a name that
    # changes with any byte of the site. The picture packages are cached as
    # they are fetched, so only the density's own is kept.
    core = ['./', 'index.html', 'gravelpup-page.js', 'gravelpup.js', 'gravelpup.wasm', 'manifest.webmanifest',
            site['packs']['common']] + [x['file'] for x in site['fonts']] + ['icons/%d.png' % s for s in ICON_SIZES]
    h = hashlib.sha256(a.version.encode())
    for f in core[1:] + [site['packs']['x1'], site['packs']['x2']]:
        with open(os.path.join(a.out, f), 'rb') as g:
            h.update(hashlib.sha256(g.read()).digest())
    with open(os.path.join(shell, 'sw.js'), encoding='utf-8') as f:
        sw = f.read().replace('/*CACHE*/""', json.dumps('gravelpup-' + a.version + '-' + h.hexdigest()[:12]))
        sw = sw.replace('/*CORE*/[]', json.dumps(core))
    with open(os.path.join(a.out, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(sw)


if __name__ == '__main__':
    main()
