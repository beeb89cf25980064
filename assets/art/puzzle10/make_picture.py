#!/usr/bin/env python3
"""Writes picture.svg for puzzle 10: ten children in two rows of five in front
of a building site, and the small telehandler of the completion show.

Each child is drawn in its own 78 x 160 place (the piece rectangle around its
snap position) from a few parts: skin, hair, clothes, pose and one extra
(hard hat, cap, glasses, toy), so that every child is clearly itself even at
the tray's scale of 0.3. Run it after changing a child; the SVG is the source
the asset tool reads.
"""
import os

OUT = "#2B1D14"
SKIN = {"light": "#FAD9C1", "fair": "#F3C9A0", "tan": "#E0A877", "olive": "#C98E5A",
        "brown": "#9A6238", "deep": "#6B4126"}
HAIR = {"black": "#2A1B12", "dark": "#4A2C17", "brown": "#7B4A24", "auburn": "#A0461F",
        "blonde": "#EDC05A", "ginger": "#DB7A2E"}

# Snap positions (content units); picture x = content x - 96.5.
TOP = [136, 213.5, 290.95, 368.25, 445]
BOTTOM = [136, 213.5, 291.5, 368.5, 446]

KIDS = [
    # id, row, column, look
    dict(id="kids1", place=(TOP[0], 81), skin="light", hair="blonde", style="pigtails", s=0.86,
         top="dress", shirt="#E2412F", pattern="dots", legs="skin", shoes="#8E5BD6", pose="wave_r", extra="bow"),
    dict(id="kids2", place=(TOP[1], 81), skin="deep", hair="black", style="short_curly", s=0.92,
         top="vest", shirt="#4DA3E0", legs="#3C5A8A", shoes="#2B1D14", pose="hips", extra="hardhat"),
    dict(id="kids3", place=(TOP[2], 81), skin="tan", hair="brown", style="bob", s=0.6,
         top="overalls", shirt="#F6B91A", overall="#6CBF4A", legs="overall", shoes="#E2412F", pose="shovel",
         extra=None),
    dict(id="kids4", place=(TOP[3], 81), skin="brown", hair="black", style="long", s=0.9,
         top="shirt", shirt="#8E5BD6", pattern="stars", legs="skirt", skirt="#F2701D", shoes="#2B1D14",
         pose="down", extra="glasses"),
    dict(id="kids5", place=(TOP[4], 81), skin="fair", hair="ginger", style="spiky", s=0.84,
         top="shirt", shirt="#FFFFFF", pattern="stripes", stripe="#4DA3E0", legs="#E2412F", shorts=True,
         shoes="#6CBF4A", pose="cheer", extra="freckles"),
    dict(id="kids6", place=(BOTTOM[0], 241), skin="deep", hair="black", style="bun", s=0.88,
         top="shirt", shirt="#F27BA8", pattern="dots", legs="skirt", skirt="#F6B91A", shoes="#E2412F",
         pose="wave_l", extra="headband"),
    dict(id="kids7", place=(BOTTOM[1], 241), skin="olive", hair="dark", style="short", s=0.9,
         top="shirt", shirt="#6CBF4A", legs="#8A5A32", shoes="#2B1D14", pose="truck", extra="cap"),
    dict(id="kids8", place=(BOTTOM[2], 241), skin="light", hair="brown", style="curly", s=0.8,
         top="overalls", shirt="#E2412F", overall="#3F7FC4", legs="overall", shoes="#F6B91A", pose="hips",
         extra="hardhat_o"),
    dict(id="kids9", place=(BOTTOM[3], 241), skin="brown", hair="black", style="puffs", s=0.86,
         top="dress", shirt="#2FB3A4", pattern="flower", legs="skin", shoes="#F6B91A", pose="cheer", extra=None),
    dict(id="kids10", place=(BOTTOM[4], 241), skin="fair", hair="blonde", style="short", s=0.93,
         top="coat", shirt="#F6B91A", legs="#3C5A8A", shoes="#E2412F", boots=True, pose="wave_r",
         extra="glasses"),
]


def limb(points, colour, width, hand=None, skin=None):
    """A sleeve or leg as a thick rounded stroke with an outline; `hand` adds a hand."""
    d = "M " + " L ".join(f"{x:g} {y:g}" for x, y in points)
    out = [f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{width + 3.2:g}" stroke-linecap="round" '
           f'stroke-linejoin="round"/>',
           f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:g}" stroke-linecap="round" '
           f'stroke-linejoin="round"/>']
    if hand:
        hx, hy = points[-1]
        out.append(f'<circle cx="{hx:g}" cy="{hy:g}" r="6" fill="{skin}" stroke="{OUT}" stroke-width="2"/>')
    return out


def arms(k, skin):
    pose = k["pose"]
    sleeve = k["shirt"] if k["top"] != "coat" else k["shirt"]
    L, R = (-19, -105), (19, -105)
    poses = {
        "down": ([L, (-25, -86), (-26, -68)], [R, (25, -86), (26, -68)]),
        "wave_r": ([L, (-25, -86), (-26, -68)], [R, (29, -118), (27, -143)]),
        "wave_l": ([L, (-29, -118), (-27, -143)], [R, (25, -86), (26, -68)]),
        "hips": ([L, (-31, -90), (-19, -72)], [R, (31, -90), (19, -72)]),
        "cheer": ([L, (-30, -122), (-28, -146)], [R, (30, -122), (28, -146)]),
        "shovel": ([L, (-25, -86), (-26, -68)], [R, (24, -90), (22, -74)]),
        "truck": ([L, (-22, -88), (-10, -76)], [R, (22, -88), (10, -76)]),
    }
    left, right = poses[pose]
    return limb(left, sleeve, 10, True, skin) + limb(right, sleeve, 10, True, skin)


def legs(k, skin):
    out = []
    lc = k["legs"]
    if lc in ("skin", "skirt") or k.get("shorts"):
        colour = skin
    elif lc == "overall":
        colour = k["overall"]
    else:
        colour = lc
    out += limb([(-8, -62), (-8, -10)], colour, 11)
    out += limb([(8, -62), (8, -10)], colour, 11)
    if k.get("shorts"):
        out.append(f'<path d="M -16 -66 H 16 L 17 -38 H 2 L 0 -46 L -2 -38 H -17 Z" fill="{lc}" stroke="{OUT}" '
                   f'stroke-width="2.2" stroke-linejoin="round"/>')
    if lc in ("skin", "skirt") or k.get("shorts"):
        # socks
        out.append(f'<path d="M -13 -16 H -3 M 3 -16 H 13" stroke="#FFFFFF" stroke-width="5"/>')
    shoe = k["shoes"]
    if k.get("boots"):
        for x in (-9, 9):
            out.append(f'<path d="M {x - 7} -24 H {x + 6} V -6 C {x + 12} -6 {x + 13} 0 {x + 10} 0 H {x - 7} Z" '
                       f'fill="{shoe}" stroke="{OUT}" stroke-width="2" stroke-linejoin="round"/>')
    else:
        for x, dx in ((-9, -3), (9, 3)):
            out.append(f'<ellipse cx="{x + dx}" cy="-4" rx="10" ry="5.5" fill="{shoe}" stroke="{OUT}" '
                       f'stroke-width="2"/>')
            out.append(f'<ellipse cx="{x + dx - 3}" cy="-6" rx="3.5" ry="1.5" fill="#FFFFFF" opacity="0.5"/>')
    return out


def torso(k, uid):
    out = []
    c = k["shirt"]
    top = k["top"]
    shape = "M -21 -106 C -21 -112 -14 -114 -8 -114 H 8 C 14 -114 21 -112 21 -106 L 22 -62 H -22 Z"
    if top == "dress":
        shape = "M -19 -106 C -19 -112 -13 -114 -8 -114 H 8 C 13 -114 19 -112 19 -106 L 30 -50 H -30 Z"
    if top == "coat":
        shape = "M -21 -106 C -21 -112 -14 -114 -8 -114 H 8 C 14 -114 21 -112 21 -106 L 25 -52 H -25 Z"
    if k["legs"] == "skirt":
        out.append(f'<path d="M -21 -66 H 21 L 28 -46 H -28 Z" fill="{k["skirt"]}" stroke="{OUT}" '
                   f'stroke-width="2.2" stroke-linejoin="round"/>')
    out.append(f'<clipPath id="{uid}T"><path d="{shape}"/></clipPath>')
    out.append(f'<path d="{shape}" fill="{c}"/>')
    pat = k.get("pattern")
    g = [f'<g clip-path="url(#{uid}T)">']
    if pat == "stripes":
        for y in range(-110, -50, 9):
            g.append(f'<rect x="-30" y="{y}" width="60" height="4.5" fill="{k["stripe"]}"/>')
    elif pat == "dots":
        for i, (x, y) in enumerate([(-12, -100), (4, -104), (14, -92), (-6, -88), (8, -78), (-16, -74),
                                    (-2, -66), (18, -64), (-22, -58), (10, -56)]):
            g.append(f'<circle cx="{x}" cy="{y}" r="3" fill="#FFFFFF" opacity="0.85"/>')
    elif pat == "stars":
        g.append('<path d="M 0 -98 l 3.5 7 l 7.5 1 l -5.5 5 l 1.5 7.5 l -7 -3.7 l -7 3.7 l 1.5 -7.5 '
                 'l -5.5 -5 l 7.5 -1 Z" fill="#F6B91A" stroke="#2B1D14" stroke-width="1.2" '
                 'stroke-linejoin="round"/>')
    elif pat == "flower":
        for (x, y) in [(-10, -82), (10, -70), (-14, -60), (14, -94)]:
            g.append(f'<g transform="translate({x} {y})"><circle cx="0" cy="-3" r="2.6" fill="#FFFFFF"/>'
                     '<circle cx="3" cy="0" r="2.6" fill="#FFFFFF"/><circle cx="0" cy="3" r="2.6" fill="#FFFFFF"/>'
                     '<circle cx="-3" cy="0" r="2.6" fill="#FFFFFF"/><circle r="1.8" fill="#F6B91A"/></g>')
    if top == "vest":
        g.append('<path d="M -24 -116 H -6 L -2 -50 H -24 Z M 24 -116 H 6 L 2 -50 H 24 Z" fill="#F2701D"/>')
        g.append('<path d="M -24 -84 H -3 M 3 -84 H 24 M -24 -74 H -3 M 3 -74 H 24" stroke="#E9F2F5" '
                 'stroke-width="3.5"/>')
    if top == "overalls":
        g.append(f'<path d="M -13 -96 H 13 V -50 H -13 Z" fill="{k["overall"]}"/>')
        g.append(f'<path d="M -22 -60 H 22 V -50 H -22 Z" fill="{k["overall"]}"/>')
        g.append(f'<path d="M -15 -114 L -11 -96 M 15 -114 L 11 -96" stroke="{k["overall"]}" stroke-width="4"/>')
        g.append('<circle cx="-9" cy="-93" r="1.8" fill="#F6B91A"/><circle cx="9" cy="-93" r="1.8" fill="#F6B91A"/>')
        g.append('<rect x="-6" y="-86" width="12" height="9" rx="2" fill="none" stroke="#2B1D14" '
                 'stroke-opacity="0.35" stroke-width="1.2"/>')
    if top == "coat":
        g.append('<path d="M 0 -114 V -52" stroke="#2B1D14" stroke-width="1.4"/>')
        g.append('<circle cx="-4" cy="-100" r="1.8" fill="#2B1D14"/><circle cx="-4" cy="-86" r="1.8" '
                 'fill="#2B1D14"/><circle cx="-4" cy="-72" r="1.8" fill="#2B1D14"/>')
        g.append('<path d="M -25 -72 H 25 M -25 -66 H 25" stroke="#E9F2F5" stroke-width="3"/>')
    # soft shade on the right, light from the upper left
    g.append('<path d="M 10 -114 C 22 -100 24 -70 22 -48 H 40 V -120 Z" fill="#2B1D14" opacity="0.12"/>')
    g.append('</g>')
    out += g
    out.append(f'<path d="{shape}" fill="none" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>')
    # collar
    out.append(f'<path d="M -7 -114 Q 0 -106 7 -114" fill="none" stroke="{OUT}" stroke-width="1.6"/>')
    return out


def hair_back(k, hc):
    st = k["style"]
    if st == "long":
        return [f'<path d="M -23 -130 C -25 -112 -24 -98 -20 -92 H 20 C 24 -98 25 -112 23 -130 Z" fill="{hc}" '
                f'stroke="{OUT}" stroke-width="2.2" stroke-linejoin="round"/>']
    if st == "bob":
        return [f'<path d="M -24 -130 C -26 -116 -24 -108 -18 -106 H 18 C 24 -108 26 -116 24 -130 Z" fill="{hc}" '
                f'stroke="{OUT}" stroke-width="2.2"/>']
    if st == "pigtails":
        return [f'<ellipse cx="-26" cy="-120" rx="7" ry="11" fill="{hc}" stroke="{OUT}" stroke-width="2" '
                f'transform="rotate(20 -26 -120)"/>',
                f'<ellipse cx="26" cy="-120" rx="7" ry="11" fill="{hc}" stroke="{OUT}" stroke-width="2" '
                f'transform="rotate(-20 26 -120)"/>']
    if st == "puffs":
        return [f'<circle cx="-19" cy="-148" r="10" fill="{hc}" stroke="{OUT}" stroke-width="2"/>',
                f'<circle cx="19" cy="-148" r="10" fill="{hc}" stroke="{OUT}" stroke-width="2"/>']
    if st == "bun":
        return [f'<circle cx="0" cy="-152" r="9" fill="{hc}" stroke="{OUT}" stroke-width="2"/>']
    return []


def hair_front(k, hc):
    st = k["style"]
    cap = (f'<path d="M -21 -128 C -22 -146 -10 -151 0 -151 C 10 -151 22 -146 21 -128 C 14 -136 4 -139 -4 -134 '
           f'C -10 -138 -17 -134 -21 -128 Z" fill="{hc}" stroke="{OUT}" stroke-width="2.2" stroke-linejoin="round"/>')
    if st in ("short", "long", "bob", "pigtails", "bun"):
        return [cap]
    if st == "spiky":
        return [f'<path d="M -21 -128 L -24 -142 L -14 -140 L -12 -154 L -4 -144 L 2 -157 L 8 -145 L 16 -153 '
                f'L 16 -140 L 25 -141 L 21 -128 C 12 -135 -12 -135 -21 -128 Z" fill="{hc}" stroke="{OUT}" '
                f'stroke-width="2.2" stroke-linejoin="round"/>']
    if st in ("curly", "short_curly", "puffs"):
        pts = [(-19, -134), (-16, -143), (-8, -148), (2, -150), (11, -147), (18, -141), (20, -133)]
        r = 7 if st == "curly" else 6
        out = [f'<circle cx="{x}" cy="{y}" r="{r}" fill="{hc}" stroke="{OUT}" stroke-width="2"/>' for x, y in pts]
        out.append(f'<path d="M -18 -136 C -10 -148 10 -148 19 -135 L 19 -131 C 10 -139 -10 -139 -18 -131 Z" '
                   f'fill="{hc}"/>')
        return out
    return [cap]


def head(k, skin, hc):
    out = hair_back(k, hc)
    out.append(f'<rect x="-5" y="-116" width="10" height="8" fill="{skin}" stroke="{OUT}" stroke-width="1.6"/>')
    for x in (-21, 21):
        out.append(f'<circle cx="{x}" cy="-126" r="5" fill="{skin}" stroke="{OUT}" stroke-width="2"/>')
    out.append(f'<circle cx="0" cy="-128" r="21" fill="{skin}" stroke="{OUT}" stroke-width="2.4"/>')
    out.append('<path d="M 8 -146 C 20 -140 22 -124 14 -112 C 22 -118 24 -132 16 -144 Z" fill="#2B1D14" '
               'opacity="0.1"/>')
    # face
    for x in (-8, 8):
        out.append(f'<ellipse cx="{x}" cy="-127" rx="3" ry="3.6" fill="{OUT}"/>')
        out.append(f'<circle cx="{x - 1}" cy="-128.5" r="1.1" fill="#FFFFFF"/>')
    out.append('<circle cx="-13" cy="-119" r="3.6" fill="#F26D6D" opacity="0.45"/>')
    out.append('<circle cx="13" cy="-119" r="3.6" fill="#F26D6D" opacity="0.45"/>')
    if k["pose"] in ("cheer", "wave_l", "wave_r"):
        out.append(f'<path d="M -7 -119 Q 0 -109 7 -119 Z" fill="#B5302A" stroke="{OUT}" stroke-width="1.6" '
                   f'stroke-linejoin="round"/>')
    else:
        out.append(f'<path d="M -7 -118 Q 0 -112 7 -118" fill="none" stroke="{OUT}" stroke-width="1.8" '
                   f'stroke-linecap="round"/>')
    out += hair_front(k, hc)
    ex = k.get("extra")
    if ex == "freckles":
        for x, y in ((-12, -122), (-15, -124), (-10, -124), (12, -122), (15, -124), (10, -124)):
            out.append(f'<circle cx="{x}" cy="{y}" r="0.9" fill="#A0461F"/>')
    if ex == "glasses":
        out.append(f'<circle cx="-8" cy="-127" r="6" fill="#FFFFFF" fill-opacity="0.25" stroke="{OUT}" '
                   f'stroke-width="2"/><circle cx="8" cy="-127" r="6" fill="#FFFFFF" fill-opacity="0.25" '
                   f'stroke="{OUT}" stroke-width="2"/><path d="M -2 -127 H 2" stroke="{OUT}" stroke-width="2"/>')
    if ex in ("hardhat", "hardhat_o"):
        col = "#F6B91A" if ex == "hardhat" else "#F2701D"
        out.append(f'<path d="M -20 -136 C -20 -152 -10 -158 0 -158 C 10 -158 20 -152 20 -136 Z" fill="{col}" '
                   f'stroke="{OUT}" stroke-width="2.2" stroke-linejoin="round"/>')
        out.append(f'<rect x="-26" y="-138" width="52" height="6" rx="3" fill="{col}" stroke="{OUT}" '
                   f'stroke-width="2.2"/>')
        out.append(f'<path d="M 0 -158 V -139" stroke="{OUT}" stroke-width="1.4" opacity="0.5"/>')
        out.append('<path d="M -13 -150 C -10 -154 -6 -155 -3 -155" stroke="#FFFFFF" stroke-width="2.2" '
                   'fill="none" opacity="0.7" stroke-linecap="round"/>')
    if ex == "cap":
        out.append(f'<path d="M -21 -134 C -21 -150 -10 -154 0 -154 C 10 -154 21 -150 21 -134 Z" fill="#E2412F" '
                   f'stroke="{OUT}" stroke-width="2.2"/>')
        out.append(f'<path d="M 8 -136 H 33 C 33 -131 28 -130 20 -130 H 8 Z" fill="#E2412F" stroke="{OUT}" '
                   f'stroke-width="2.2" stroke-linejoin="round"/>')
        out.append('<circle cx="0" cy="-154" r="2.5" fill="#FFFFFF" stroke="#2B1D14" stroke-width="1.2"/>')
    if ex == "bow":
        out.append(f'<path d="M 14 -148 L 26 -154 L 26 -142 Z M 14 -148 L 4 -156 L 4 -142 Z" fill="#F27BA8" '
                   f'stroke="{OUT}" stroke-width="1.8" stroke-linejoin="round"/>')
        out.append(f'<circle cx="14" cy="-148" r="3" fill="#F27BA8" stroke="{OUT}" stroke-width="1.6"/>')
    if ex == "headband":
        out.append(f'<path d="M -20 -138 C -10 -148 10 -148 20 -138" fill="none" stroke="#6CBF4A" '
                   f'stroke-width="4.5" stroke-linecap="round"/>')
    return out


def toy(k):
    if k["pose"] == "shovel":
        return [f'<path d="M 22 -74 L 30 -22" stroke="{OUT}" stroke-width="5.5" stroke-linecap="round"/>',
                '<path d="M 22 -74 L 30 -22" stroke="#A8703A" stroke-width="3" stroke-linecap="round"/>',
                f'<path d="M 24 -24 L 36 -26 L 38 -10 C 34 -4 27 -4 24 -8 Z" fill="#E2412F" stroke="{OUT}" '
                f'stroke-width="2" stroke-linejoin="round"/>']
    if k["pose"] == "truck":
        return [f'<rect x="-20" y="-84" width="24" height="12" rx="2" fill="#F6B91A" stroke="{OUT}" '
                f'stroke-width="2"/>',
                f'<rect x="4" y="-90" width="13" height="18" rx="2" fill="#F6B91A" stroke="{OUT}" stroke-width="2"/>',
                '<rect x="7" y="-87" width="7" height="6" fill="#BDE8FA"/>',
                f'<circle cx="-13" cy="-70" r="4.5" fill="#5B6167" stroke="{OUT}" stroke-width="1.8"/>',
                f'<circle cx="10" cy="-70" r="4.5" fill="#5B6167" stroke="{OUT}" stroke-width="1.8"/>']
    return []


def kid(k):
    uid = k["id"]
    skin = SKIN[k["skin"]]
    hc = HAIR[k["hair"]]
    cx, cy = k["place"]
    bx, by = cx - 96.5 - 39, cy - 80
    s = k["s"]
    parts = []
    parts += legs(k, skin)
    parts += torso(k, uid)
    parts += head(k, skin, hc)
    parts += arms(k, skin)
    parts += toy(k)
    inner = "\n      ".join(parts)
    return (f'  <g id="{uid}">\n    <g transform="translate({bx + 39:g} {by + 156:g}) scale({s:g})">\n      '
            f'{inner}\n    </g>\n  </g>\n')


def background():
    return """  <g id="background">
    <rect x="-20" y="-20" width="425" height="360" fill="url(#skyG)"/>
    <use xlink:href="#cloud" transform="translate(60 22) scale(0.8)"/>
    <use xlink:href="#cloud" transform="translate(330 14) scale(0.7)"/>
    <!-- site hut behind the top row; its stovepipe top is the smoke point (content 273, 66) -->
    <rect x="124" y="86" width="110" height="80" fill="#E9A23B" stroke="#2B1D14" stroke-width="2.5"/>
    <path d="M 118 88 H 240 L 234 78 H 124 Z" fill="#8E959B" stroke="#2B1D14" stroke-width="2.5"
          stroke-linejoin="round"/>
    <rect x="172" y="66" width="9" height="14" fill="#5B6167" stroke="#2B1D14" stroke-width="2"/>
    <rect x="170" y="64" width="13" height="5" rx="1.5" fill="#737A80" stroke="#2B1D14" stroke-width="2"/>
    <!-- crane in the distance -->
    <path d="M 318 166 V 40 M 330 166 V 40 M 318 60 L 330 48 M 318 84 L 330 72 M 318 108 L 330 96
             M 318 132 L 330 120 M 318 156 L 330 144" stroke="#E2A51A" stroke-width="3"/>
    <path d="M 270 40 H 400 M 290 40 L 324 24 L 380 40" fill="none" stroke="#E2A51A" stroke-width="3"
          stroke-linejoin="round"/>
    <path d="M 370 40 V 70" stroke="#5B6167" stroke-width="1.5"/>
    <rect x="364" y="70" width="12" height="8" fill="#8E959B" stroke="#2B1D14" stroke-width="1.5"/>
    <!-- the bank the top row stands on -->
    <path d="M -20 150 C 60 142 140 146 200 150 C 270 154 330 144 405 148 V 175 H -20 Z" fill="url(#bankG)"
          stroke="#2B1D14" stroke-width="2.5"/>
    <!-- fence between the rows -->
    <rect x="-20" y="174" width="425" height="12" fill="#F2701D" stroke="#2B1D14" stroke-width="2"/>
    <path d="M -20 180 H 405" stroke="#FFFFFF" stroke-width="3" stroke-dasharray="14 14"/>
    <!-- the ground of the bottom row -->
    <path d="M -20 186 H 405 V 340 H -20 Z" fill="url(#earthG)"/>
    <path d="M -20 186 H 405" stroke="#2B1D14" stroke-width="2"/>
    <ellipse cx="40" cy="316" rx="24" ry="5" fill="#2B1D14" fill-opacity="0.15"/>
    <ellipse cx="117" cy="316" rx="24" ry="5" fill="#2B1D14" fill-opacity="0.15"/>
    <ellipse cx="195" cy="316" rx="24" ry="5" fill="#2B1D14" fill-opacity="0.15"/>
    <ellipse cx="272" cy="316" rx="24" ry="5" fill="#2B1D14" fill-opacity="0.15"/>
    <ellipse cx="349.5" cy="316" rx="24" ry="5" fill="#2B1D14" fill-opacity="0.15"/>
    <path d="M 20 240 l 4 -3 l 4 3 M 160 270 l 4 -3 l 4 3 M 300 250 l 4 -3 l 4 3 M 90 210 l 3 -2 l 3 2"
          fill="none" stroke="#8A5A32" stroke-width="1.6" stroke-linecap="round"/>
  </g>
"""


def main():
    head_defs = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Puzzle 10: ten children in two rows of five in front of a building site.
     Written by make_picture.py (edit that, then run it).
     Picture coordinates: the 385 x 320 puzzle picture (content x - 96.5).
     Pieces: kids1 .. kids5 left to right in the top row, kids6 .. kids10 in the
     bottom row, each inside its 78 x 160 place. The stovepipe of the site hut
     is where the show's smoke rises. The telehandler of the show is drawn in
     puzzle 11's picture. -->
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="385" height="320" viewBox="0 0 385 320" overflow="visible">
  <defs>
    <linearGradient id="skyG" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="160">
      <stop offset="0" stop-color="#6EC6F0"/>
      <stop offset="1" stop-color="#CDEEFB"/>
    </linearGradient>
    <linearGradient id="bankG" gradientUnits="userSpaceOnUse" x1="0" y1="144" x2="0" y2="176">
      <stop offset="0" stop-color="#8AD465"/>
      <stop offset="1" stop-color="#5BAE3C"/>
    </linearGradient>
    <linearGradient id="earthG" gradientUnits="userSpaceOnUse" x1="0" y1="186" x2="0" y2="330">
      <stop offset="0" stop-color="#D9A868"/>
      <stop offset="1" stop-color="#B07A40"/>
    </linearGradient>
    <g id="cloud">
      <path d="M -26 8 C -32 8 -33 -1 -26 -2 C -26 -10 -15 -13 -10 -7 C -7 -16 8 -17 11 -7
               C 17 -11 27 -7 25 0 C 32 0 32 8 25 8 Z" fill="#FFFFFF"/>
      <path d="M -26 8 C -30 8 -32 5 -31 3 C -22 6 15 6 31 3 C 31 6 29 8 25 8 Z" fill="#DCEFF9"/>
    </g>
  </defs>

"""
    body = background() + "\n" + "".join(kid(k) for k in KIDS)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "picture.svg")
    with open(path, "w") as f:
        f.write(head_defs + body + "</svg>\n")


if __name__ == "__main__":
    main()
