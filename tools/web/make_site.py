#!/usr/bin/env python3
"""Lays out the browser edition's site: code, page, asset packages (one shared,
one per picture resolution), font subsets, icons, manifest and service worker."""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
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
        fonts.append({'family': family, 'file': name, 'weight': 'normal', 'langs': langs})
    return fonts


def write_pack(path, files):
    index = json.dumps([[name, os.path.getsize(src)] for name, src in files], separators=(',', ':')).encode()
    with open(path, 'wb') as f:
        f.write(struct.pack('<I', len(index)))
        f.write(index)
        for _, src in files:
            with open(src, 'rb') as g:
                shutil.copyfileobj(g, f)


# What the splash and the title read whatever the run: the names their code
# spells out, and every language's twin of the localized pictures it names.
START_CODE = ['app', 'title', 'kit', 'scenes']
ASSET_NAME = re.compile(r'"([A-Za-z0-9_\-]+(?:@2x)?\.(?:png|jpg|wav))"')


def start_names(src, languages):
    prefixes = {}
    with open(os.path.join(src, 'src', 'text', 'keys.h'), encoding='utf-8') as f:
        for m in re.finditer(r'(k\w+Prefix)\s*=\s*"([^"]+)"', f.read()):
            prefixes[m.group(1)] = m.group(2)
    names = set()
    for d in START_CODE:
        for root, _, files in os.walk(os.path.join(src, 'src', d)):
            for fn in files:
                with open(os.path.join(root, fn), encoding='utf-8') as f:
                    text = f.read()
                names.update(ASSET_NAME.findall(text))
                for ident, prefix in prefixes.items():
                    if ident in text:
                        names.update(prefix + lang + '.png' for lang in languages)
    return names


def scene_of(script):
    name = script[:-len('.txt')]
    if name.startswith('puzzle') and name.endswith('_complete'):
        return name[:-len('_complete')]
    if name.startswith('credits2_'):
        return 'credits2'
    return 'title'


def read_by_scene(replay, replays, work):
    """Which scenes open which assets: every checked-in replay and a long look
    at the title, each with the replay tool's asset log (as the page runs)."""
    runs = [('title-idle', 'title', None, 4000)]
    for s in sorted(os.listdir(replays)):
        if s.endswith('.txt'):
            with open(os.path.join(replays, s)) as f:
                last = max([int(w.split()[0]) for w in f if w.split() and not w.startswith('#')] or [0])
            runs.append((s[:-4], scene_of(s), os.path.join(replays, s), last + 300))
    os.makedirs(work, exist_ok=True)

    def one(run):
        name, scene, script, frames = run
        log = os.path.join(work, name + '.log')
        args = [replay, '--platform', 'Web', '--store-flag', 'freeapp', '--locale', 'en_US', '--scene', scene,
                '--frames', str(frames), '--asset-log', log]
        if script:
            args += ['--script', script]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        with open(log, encoding='utf-8') as f:
            return [line.rstrip('\n').split('\t', 1) for line in f if '\t' in line]
    seen = {}
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for pairs in pool.map(one, runs):
            for scene, name in pairs:
                seen.setdefault(name, set()).add(scene or 'title')
    return seen


def groups_of(assets, src, replay, replays, work, languages):
    """Each asset's group: "start" (the splash and the title), one scene's own,
    or "shared" (read by several scenes, or by no run at all)."""
    every = []
    for d, dirs, files in os.walk(assets):
        rel = os.path.relpath(d, assets)
        dirs[:] = sorted(x for x in dirs if not (rel == '.' and x in SKIP_DIRS) and not x.startswith('.'))
        for f in sorted(files):
            if f.startswith('.') or f.endswith('.argb'):
                continue
            every.append(os.path.normpath(os.path.join(rel, f)))
    seen = read_by_scene(replay, replays, work)
    start = start_names(src, languages)
    lang_re = re.compile(r'^(.*-)(%s)(\.png)$' % '|'.join(re.escape(l) for l in sorted(languages, key=len, reverse=True)))

    def base(name):  # a twin and the 1x picture go together
        b, ext = os.path.splitext(name)
        return (b[:-3] if b.endswith('@2x') else b) + ext
    scenes_of = {}
    for name, scenes in seen.items():
        scenes_of.setdefault(base(name), set()).update(scenes)
    # The title decodes a tapped puzzle's pictures ahead, while it is still on
    # screen: a picture that the build's own scene lists give to other scenes
    # alone is theirs, not the title's.
    lists = os.path.join(assets, 'scenepictures.json')
    if os.path.exists(lists):
        with open(lists, encoding='utf-8') as f:
            owners = {}
            for scene, files in json.load(f).items():
                for name in files:
                    owners.setdefault(base(name), set()).add(scene)
        for b, scenes in scenes_of.items():
            if 'title' in scenes and b in owners and 'title' not in owners[b]:
                scenes.discard('title')
                scenes.update(owners[b])
    # A localized picture's languages go where the one seen goes.
    for b in list(scenes_of):
        m = lang_re.match(b)
        if m:
            for lang in languages:
                scenes_of.setdefault(m.group(1) + lang + m.group(3), set()).update(scenes_of[b])
    group = {}
    for name in every:
        b = base(name)
        scenes = scenes_of.get(b, set())
        if b in start or name in start or 'title' in scenes or name == 'translations.json':
            group[name] = 'start'
        elif len(scenes) == 1:
            group[name] = next(iter(scenes))
        else:
            group[name] = 'shared'
    return every, group


def packs(assets, out, every, group, order):
    """Per group one package per density: its own files and the density's pictures."""
    names = set(every)
    parts = {}
    for name in every:
        b, ext = os.path.splitext(name)
        src = os.path.join(assets, name)
        if ext in ('.png', '.jpg') and b.endswith('@2x') and b[:-3] + ext in names:
            keys = ['x2']
        elif ext in ('.png', '.jpg') and b + '@2x' + ext in names:
            keys = ['x1']
        else:
            keys = ['x1', 'x2']
        for k in keys:
            parts.setdefault((group[name], k), []).append((name, src))
    result = []
    for g in order:
        entry = {'name': g}
        for k in ('x1', 'x2'):
            files = parts.get((g, k), [])
            if files:
                entry[k] = 'assets-%s-%s.pack' % (g, k)
                write_pack(os.path.join(out, entry[k]), files)
        if len(entry) > 1:
            result.append(entry)
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--src', required=True)
    ap.add_argument('--assets', required=True)
    ap.add_argument('--code', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--version', required=True)
    ap.add_argument('--replay', required=True)
    ap.add_argument('--replays', required=True)
    ap.add_argument('--work', required=True)
    a = ap.parse_args()
    shell = os.path.join(a.src, 'src', 'backend', 'web', 'shell')
    os.makedirs(a.out, exist_ok=True)
    for f in ('gravelpup.js', 'gravelpup.wasm'):
        shutil.copyfile(os.path.join(a.code, f), os.path.join(a.out, f))
    with open(os.path.join(a.assets, 'translations.json'), encoding='utf-8') as f:
        translations = json.load(f)
    languages = sorted({lang for entry in translations.values() for lang in entry})
    every, group = groups_of(a.assets, a.src, a.replay, a.replays, a.work, languages)
    scenes = sorted({g for g in group.values() if g not in ('start', 'shared')},
                    key=lambda g: (g != 'credits2', int(g[6:]) if g.startswith('puzzle') else 0))
    scenes = [g for g in scenes if g.startswith('puzzle')] + [g for g in scenes if not g.startswith('puzzle')]
    for f in os.listdir(a.out):
        if f.endswith('.pack'):
            os.remove(os.path.join(a.out, f))
    site = {'packs': packs(a.assets, a.out, every, group, ['start', 'shared'] + scenes),
            'fonts': subset_fonts(translations, a.out), 'code': 'gravelpup.js'}
    # Each scene's group; the page takes a scene not named here to need only "shared".
    site['scenes'] = {'title': 'start'}
    site['scenes'].update({p['name']: p['name'] for p in site['packs'] if p['name'] not in ('start', 'shared')})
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
    # The service worker: what the first visit caches, under a name that
    # changes with any byte of the site. The page puts the packages into the
    # same cache as they arrive, so only the density's own are kept.
    core = ['./', 'index.html', 'gravelpup-page.js', 'gravelpup.js', 'gravelpup.wasm', 'manifest.webmanifest'] + \
        [x['file'] for x in site['fonts']] + ['icons/%d.png' % s for s in ICON_SIZES]
    with open(os.path.join(shell, 'gravelpup-page.js'), encoding='utf-8') as f:
        page = f.read()
    h = hashlib.sha256(a.version.encode())
    h.update(hashlib.sha256((page + json.dumps(site)).encode()).digest())
    for f in core[3:] + [p[k] for p in site['packs'] for k in ('x1', 'x2') if k in p]:
        with open(os.path.join(a.out, f), 'rb') as g:
            h.update(hashlib.sha256(g.read()).digest())
    site['cache'] = 'gravelpup-' + a.version + '-' + h.hexdigest()[:12]
    with open(os.path.join(a.out, 'gravelpup-page.js'), 'w', encoding='utf-8') as f:
        f.write(page.replace('/*SITE*/null', json.dumps(site)))
    with open(os.path.join(shell, 'sw.js'), encoding='utf-8') as f:
        sw = f.read().replace('/*CACHE*/""', json.dumps(site['cache']))
        sw = sw.replace('/*CORE*/[]', json.dumps(core))
    with open(os.path.join(a.out, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(sw)


if __name__ == '__main__':
    main()
