"""The menus' icons, loaded by resource path: item categories (plain and selected, and their tab
backgrounds), stats, stones
(large and small), reward and pack pictures, the duel's outcome and score frames and rating arrows,
and the logo. Drawn like the gear: flat colours, a thin dark edge, one highlight; the gear's own
shapes (tools/skeletons/gear.py) stand for their categories, so an icon looks like what it sells.

Sizes are in interface units / 100 at two picture pixels per interface unit (as the panels), so a
picture shown at its own size is sharp on a phone held sideways."""
import json
import math
import os

from effects import polar, sparkle, star
from interface import UI_PPU, title_parts
from items import piece_parts
from svg import Sprite, circle, el, ellipse, group, num, path, polygon, radial_gradient

import accessories
import gear

INK = "#22252c"
PAPER = "#f4efe4"
RED = "#c4312b"
GOLD = "#e8bb3c"
GOLD_DARK = "#a87a18"
SOUL = "#a98be0"
SOUL_DARK = "#5b3fa0"
JADE = "#3cc489"
JADE_DARK = "#1d7a4f"
EDGE = 0.03
CONFIG = os.path.join(gear.ROOT, "assets", "Data", "Config.json")


def configured():
    """(category ids, stat ids, stone ids) the configuration names, each of which needs its icon."""
    with open(CONFIG, encoding="utf-8") as f:
        config = json.load(f)
    cats = [str(c.get("id", "")) for c in config.get("itemCategories", []) or []]
    stats = []
    for c in config.get("itemCategories", []) or []:
        stats += [str(x) for x in c.get("stats", []) or [] if str(x) not in stats]
    stones = [str(p.get("id", "")) for p in config.get("packItems", []) or []]
    return cats, stats, stones


def designs_for(kind, wanted, designs):
    """The designs of every id the configuration names, in its order; an id without one stops the run."""
    missing = [i for i in wanted if i not in designs]
    if missing:
        raise SystemExit("art: no %s icon is designed for %s (tools/art/icons.py)" % (kind, ", ".join(missing)))
    return [(i, designs[i]) for i in wanted]


def ink(**kw):
    return dict(stroke=INK, stroke_width=EDGE, stroke_linejoin="round", **kw)


def piece_icon(piece, size, rotate=0.0):
    """A gear piece scaled to fit `size` and centred (y up in the piece, down in the picture)."""
    x0, y0, x1, y1 = piece.bounds(0)
    c, s = abs(math.cos(math.radians(rotate))), abs(math.sin(math.radians(rotate)))
    w, h = (x1 - x0) * c + (y1 - y0) * s, (x1 - x0) * s + (y1 - y0) * c
    k = size / max(w, h)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return group(piece_parts(piece, edge=EDGE / k),
                 transform="rotate(%s) scale(%s %s) translate(%s %s)" % (num(rotate), num(k), num(-k), num(-cx), num(-cy)))


# --- symbols, each in a box of about -0.4 to 0.4 -------------------------------------------------

def cape_symbol():
    return [path("M-0.16 -0.34 L0.16 -0.34 L0.3 0.3 Q0.15 0.38 0.05 0.3 Q-0.08 0.4 -0.18 0.3 Q-0.27 0.36 -0.33 0.3 Z",
                 fill="#6b3fa0", **ink()),
            path("M0.1 -0.3 L0.22 0.28", stroke="#ffffff", stroke_width=0.04, stroke_opacity=0.3),
            path("M-0.18 -0.36 L0.18 -0.36 L0.14 -0.26 L-0.14 -0.26 Z", fill=GOLD, **ink())]


def tunic_symbol():
    return [path("M-0.12 -0.34 L0.12 -0.34 L0.34 -0.2 L0.26 -0.04 L0.18 -0.1 L0.18 0.34 L-0.18 0.34 L-0.18 -0.1 "
                 "L-0.26 -0.04 L-0.34 -0.2 Z", fill="#1f4e8c", **ink()),
            path("M-0.18 0.08 L0.18 0.08 L0.18 0.15 L-0.18 0.15 Z", fill=GOLD),
            path("M-0.08 -0.34 L0 -0.22 L0.08 -0.34", fill="none", stroke=PAPER, stroke_width=0.03)]


def pose_symbol():
    """A figure with its arms up under a star."""
    limbs = "M-0.06 -0.03 L-0.2 -0.26 M0.06 -0.03 L0.2 -0.26 M-0.04 0.15 L-0.1 0.36 M0.04 0.15 L0.1 0.36"
    body = [path(limbs, stroke=INK, stroke_width=0.1, stroke_linecap="round"),
            path(limbs, stroke=PAPER, stroke_width=0.05, stroke_linecap="round"),
            path("M-0.07 -0.05 L0.07 -0.05 L0.06 0.16 L-0.06 0.16 Z", fill=PAPER, **ink()),
            path("M-0.065 0.08 L0.065 0.08", stroke=RED, stroke_width=0.04),
            circle(0, -0.14, 0.075, fill="#e9b48c", **ink())]
    return body + [polygon(star(0, -0.33, [0.1, 0.04] * 5), fill=GOLD, **ink())]


def bracelet_symbol():
    return [ellipse(0, 0, 0.3, 0.3, fill="none", stroke=INK, stroke_width=0.15),
            ellipse(0, 0, 0.3, 0.3, fill="none", stroke=GOLD, stroke_width=0.1),
            ellipse(-0.05, -0.05, 0.3, 0.3, fill="none", stroke="#fff0b0", stroke_width=0.025, stroke_dasharray="0.2 0.6"),
            circle(0, -0.3, 0.09, fill="#2f6bff", **ink()), circle(-0.03, -0.33, 0.025, fill="#ffffff")]


def range_symbol():
    return [path("M-0.36 0 L-0.16 -0.16 L-0.16 -0.06 L0.16 -0.06 L0.16 -0.16 L0.36 0 L0.16 0.16 L0.16 0.06 L-0.16 0.06 "
                 "L-0.16 0.16 Z", fill=PAPER, **ink()),
            ellipse(0, 0.26, 0.28, 0.06, fill="none", stroke=RED, stroke_width=0.04)]


def soul_flame(cx=0.0, cy=0.0, k=1.0, fill=SOUL, core="#e6dcff"):
    outer = ("M{0} {1} C{2} {3} {4} {5} {6} {7} C{8} {9} {10} {11} {0} {1} Z").format(
        *[num(v) for v in (cx, cy - 0.38 * k, cx + 0.3 * k, cy - 0.05 * k, cx + 0.3 * k, cy + 0.3 * k, cx, cy + 0.32 * k,
                           cx - 0.3 * k, cy + 0.3 * k, cx - 0.22 * k, cy - 0.1 * k)])
    return [path(outer, fill=fill, **ink()), ellipse(cx, cy + 0.14 * k, 0.12 * k, 0.14 * k, fill=core),
            circle(cx - 0.04 * k, cy + 0.12 * k, 0.03 * k, fill=SOUL_DARK), circle(cx + 0.05 * k, cy + 0.12 * k, 0.03 * k, fill=SOUL_DARK)]


def soul_factor_symbol():
    return soul_flame(-0.06, 0.02, 0.95) + [
        path("M0.18 0.12 L0.36 0.3 M0.36 0.12 L0.18 0.3", stroke=INK, stroke_width=0.1, stroke_linecap="round"),
        path("M0.18 0.12 L0.36 0.3 M0.36 0.12 L0.18 0.3", stroke=GOLD, stroke_width=0.05, stroke_linecap="round")]


def bolt_symbol(fill="#ffd23a"):
    return [polygon([(0.06, -0.4), (-0.22, 0.04), (-0.02, 0.04), (-0.1, 0.4), (0.22, -0.06), (0.02, -0.06), (0.12, -0.4)],
                    fill=fill, **ink())]


def hourglass_symbol():
    return [path("M-0.24 -0.36 L0.24 -0.36 L0.24 -0.3 L-0.24 -0.3 Z M-0.24 0.3 L0.24 0.3 L0.24 0.36 L-0.24 0.36 Z",
                 fill="#8c5a2b", **ink()),
            path("M-0.18 -0.3 L0.18 -0.3 Q0.18 -0.1 0.04 0 Q0.18 0.1 0.18 0.3 L-0.18 0.3 Q-0.18 0.1 -0.04 0 "
                 "Q-0.18 -0.1 -0.18 -0.3 Z", fill="#cfe6f5", **ink()),
            path("M-0.12 -0.2 L0.12 -0.2 L0 -0.05 Z M0 0.08 L0.13 0.27 L-0.13 0.27 Z", fill=GOLD)]


def shield_symbol(fill="#1f4e8c"):
    return [path("M0 -0.38 L0.3 -0.28 Q0.3 0.18 0 0.38 Q-0.3 0.18 -0.3 -0.28 Z", fill=fill, **ink()),
            path("M0 -0.28 L0.2 -0.21 Q0.2 0.12 0 0.27 Z", fill="#ffffff", fill_opacity=0.25),
            path("M0 -0.3 L0 0.3 M-0.22 -0.06 L0.22 -0.06", stroke=GOLD, stroke_width=0.05)]


def heart_symbol():
    return [path("M0 0.34 C-0.5 0 -0.34 -0.4 0 -0.16 C0.34 -0.4 0.5 0 0 0.34 Z", fill=RED, **ink()),
            path("M-0.14 -0.16 Q-0.2 -0.06 -0.12 0.02", fill="none", stroke="#ffffff", stroke_width=0.04, stroke_opacity=0.6),
            path("M0.02 -0.02 L0.26 -0.02 M0.14 -0.14 L0.14 0.1", stroke=PAPER, stroke_width=0.08, stroke_linecap="round")]


def clover_symbol():
    leaves = []
    for a in (0, 90, 180, 270):
        x, y = polar(0, -0.04, 0.15, a - 45)
        leaves.append(circle(x, y, 0.14, fill="#3f9d3a", **ink()))
    return [path("M0 0 Q0.04 0.22 0.16 0.36", fill="none", stroke=INK, stroke_width=0.07, stroke_linecap="round")] + leaves + [
        circle(0, -0.04, 0.06, fill="#7cd16b")]


def fang_symbol():
    return [path("M-0.16 -0.2 Q0 -0.28 0.16 -0.2 Q0.1 0.1 0 0.3 Q-0.1 0.1 -0.16 -0.2 Z", fill=PAPER, **ink())]


def arrow_up_symbol(fill=GOLD):
    return [path("M0 -0.34 L0.28 -0.02 L0.1 -0.02 L0.1 0.3 L-0.1 0.3 L-0.1 -0.02 L-0.28 -0.02 Z", fill=fill, **ink())]


def sun_symbol():
    rays = polygon(star(0, 0, [0.34, 0.2] * 8), fill="#ffd23a", **ink())
    return [rays, circle(0, 0, 0.17, fill="#ff9a2e", **ink())]


def moon_symbol():
    return [path("M0.08 -0.32 A0.32 0.32 0 1 0 0.3 0.16 A0.25 0.25 0 1 1 0.08 -0.32 Z", fill="#eef4ff", **ink())]


def chevrons_symbol():
    return [path("M-0.24 0.02 L0 -0.2 L0.24 0.02 M-0.24 0.26 L0 0.04 L0.24 0.26", fill="none", stroke=PAPER,
                 stroke_width=0.1, stroke_linecap="round", stroke_linejoin="round")]


def anvil_symbol():
    return [path("M-0.3 -0.12 L0.3 -0.12 L0.22 0.02 L0.08 0.04 L0.12 0.2 L0.2 0.22 L0.2 0.28 L-0.2 0.28 L-0.2 0.22 "
                 "L-0.12 0.2 L-0.08 0.04 L-0.24 0.0 Z", fill="#3a3f4c", **ink())]


def star_symbol(fill=GOLD):
    return [polygon(star(0, 0.02, [0.34, 0.14] * 5), fill=fill, **ink()), circle(-0.08, -0.04, 0.04, fill="#ffffff")]


# --- framed pictures ------------------------------------------------------------------------------

def disc(r, fill, ring):
    return [circle(0, 0.03, r, fill=INK, fill_opacity=0.35), circle(0, 0, r, fill=fill, stroke=ring, stroke_width=0.05)]


def scaled(parts, k, dx=0.0, dy=0.0):
    return group(parts, transform="translate(%s %s) scale(%s)" % (num(dx), num(dy), num(k)))


def category_icons():
    """Each category's sign, plain (a little dimmed) and selected (full colour, a size larger, with a
    glint), over the tab backgrounds: a dark disc, and the accent red with a gold ring."""
    symbols = {
        "weapons": [piece_icon(gear.sword(3), 0.72, rotate=45)],
        "hats": [piece_icon(dict(accessories.hats())["hat1"], 0.68)],
        "bracelets": bracelet_symbol(),
        "capes": cape_symbol(),
        "skins": tunic_symbol(),
        "victoryPoses": pose_symbol(),
    }
    out = [Sprite("Graphics/Menu/CategoryTab", 0.9, 0.9, disc(0.4, "#2f2c35", "#5a5663"), ppu=UI_PPU),
           Sprite("Graphics/Menu/CategoryTabS", 0.9, 0.9, disc(0.4, RED, GOLD), ppu=UI_PPU)]
    for cid, sym in designs_for("category", configured()[0], symbols):
        base = "Graphics/Menu/InventoryCategories/" + cid
        out.append(Sprite(base, 0.8, 0.8, [group([scaled(sym, 0.85)], opacity=0.8)], ppu=UI_PPU))
        lit = [scaled(sym, 0.95), sparkle(0.27, -0.27, 0.09, fill="#ffffff")]
        out.append(Sprite(base + "S", 0.8, 0.8, lit, ppu=UI_PPU))
    return out


def stat_icons():
    symbols = {"range": range_symbol(), "soulFactor": soul_factor_symbol(), "shock": bolt_symbol(),
               "slowTime": hourglass_symbol(), "block": shield_symbol(), "recovery": heart_symbol(),
               "luck": clover_symbol()}
    return [Sprite("Graphics/Menu/StatIcons/" + sid, 0.5, 0.5, [scaled(sym, 0.58)], ppu=UI_PPU)
            for sid, sym in designs_for("stat", configured()[1], symbols)]


# A stone: a cut gem in its colour, with its sign on the table facet.
STONES = {
    "soulStone": ("#8e6ad8", "#4a2f8c", lambda: soul_flame(0, 0.02, 0.6, fill="#e6dcff", core=SOUL)),
    "scoreStone": ("#e8a83c", "#8c5a12", lambda: [scaled(star_symbol("#fff0b0"), 0.65)]),
    "moonStone": ("#9ab8e8", "#3f5f9e", lambda: [scaled(moon_symbol(), 0.6)]),
    "sunStone": ("#f07a2a", "#8c3410", lambda: [scaled(sun_symbol(), 0.62)]),
    "progressStone": ("#4cae5a", "#1f5e2a", lambda: [scaled(arrow_up_symbol(PAPER), 0.6)]),
    "ironStone": ("#8e949c", "#4a4f56", lambda: [scaled(anvil_symbol(), 0.75)]),
    "fangStone": ("#d8d0c0", "#7a6e5a", lambda: [scaled(fang_symbol(), 0.75)]),
    "steelStone": ("#5f8fc4", "#274a78", lambda: [scaled(shield_symbol("#cfe0f2"), 0.55)]),
    "thunderStone": ("#e8d23c", "#8c7412", lambda: [scaled(bolt_symbol("#ffffff"), 0.6)]),
    "ascensionStone": ("#c05ad8", "#5e1f78", lambda: [scaled(chevrons_symbol(), 0.65)]),
}


def gem(colour, dark, sign):
    """A cushion-cut stone about 0.8 across: crown facets light, pavilion dark, the sign on the table."""
    rim = [polar(0, 0, 0.4, a) for a in range(-90, 270, 45)]
    table = [polar(0, -0.02, 0.22, a) for a in range(-90, 270, 45)]
    parts = [polygon([(x, y + 0.03) for x, y in rim], fill=INK, fill_opacity=0.35),
             polygon(rim, fill=colour, **ink())]
    for i in range(8):  # facets between the rim and the table, lighter towards the top left
        a, b = rim[i], rim[(i + 1) % 8]
        c, d = table[(i + 1) % 8], table[i]
        shade_ = "#ffffff" if i in (6, 7, 0) else dark
        parts.append(polygon([a, b, c, d], fill=shade_, fill_opacity=0.28 if i in (6, 7, 0) else 0.35))
    parts.append(polygon(table, fill=colour, stroke=dark, stroke_width=0.015))
    parts += sign
    parts.append(sparkle(-0.2, -0.22, 0.08, fill="#ffffff"))
    return parts


def stones():
    out = []
    for sid, (colour, dark, sign) in designs_for("stone", configured()[2], STONES):
        out.append(Sprite("Graphics/Stones/" + sid, 0.9, 0.9, gem(colour, dark, sign()), ppu=UI_PPU))
        out.append(Sprite("Graphics/Stones/" + sid + "Small", 0.45, 0.45, [scaled(gem(colour, dark, sign()), 0.5)],
                          ppu=UI_PPU))
    return out


PACKS = [  # wrapping, band, seal: wooden, iron, golden, and the royal pack
    ("#8c5a2b", "#5a3b22", "#c9a66b"),
    ("#8e949c", "#4a4f56", "#e4f0fb"),
    ("#e8bb3c", "#a87a18", "#d3263a"),
    ("#5b2a86", "#d4af37", "#2f6bff"),
]


def pack(i):
    body, band, seal = PACKS[i]
    parts = [path("M-0.5 -0.18 L0.5 -0.18 L0.46 0.46 L-0.46 0.46 Z", fill=INK, fill_opacity=0.3, transform="translate(0 0.04)"),
             path("M-0.5 -0.18 L0.5 -0.18 L0.46 0.46 L-0.46 0.46 Z", fill=body, **ink()),
             path("M-0.56 -0.36 L0.56 -0.36 L0.56 -0.14 L-0.56 -0.14 Z", fill=body, **ink()),
             path("M-0.09 -0.36 L0.09 -0.36 L0.09 0.46 L-0.09 0.46 Z", fill=band, **ink()),
             path("M-0.46 -0.1 L0.46 -0.1", stroke="#ffffff", stroke_width=0.03, stroke_opacity=0.35),
             circle(0, -0.12, 0.13, fill=seal, **ink()),
             polygon(star(0, -0.12, [0.08, 0.035] * 5), fill="#ffffff", fill_opacity=0.85)]
    for k in range(i + 1):  # one stud more for each grander pack
        x = -0.32 + 0.64 * k / max(1, i) if i else -0.3
        parts.append(circle(x, 0.3, 0.04, fill=band, **ink()))
    if i >= 2:
        parts += [sparkle(0.42, -0.46, 0.1, fill="#fff6c8"), sparkle(-0.46, 0.1, 0.07, fill="#fff6c8")]
    return prize("Graphics/Packs/Pack%d" % i, 1.3, 1.1, [scaled(parts, 0.8)])


def halo(r):
    """A soft warm light behind a prize, so it stands out on the popups' dark cards."""
    grad = radial_gradient("halo", [(0, "#fff6d8", 0.7), (0.55, "#ffe6a0", 0.3), (1, "#ffe6a0", 0)])
    return [circle(0, 0, r, fill="url(#halo)")], [grad]


def prize(name, w, h, parts):
    light, defs = halo(min(w, h) / 2)
    return Sprite(name, w, h, light + parts, defs, ppu=UI_PPU)


def souls_reward():
    parts = soul_flame(-0.24, 0.08, 0.7) + soul_flame(0.26, 0.1, 0.7) + soul_flame(0, -0.06, 1.0)
    return prize("Graphics/Rewards/Souls", 1.1, 1.1, [scaled(parts, 1.0)])


def jade_coin(x, y, r):
    return [ellipse(x, y + 0.04, r, r * 0.45, fill=JADE_DARK, **ink()), ellipse(x, y, r, r * 0.45, fill=JADE, **ink()),
            ellipse(x, y, r * 0.35, r * 0.16, fill=JADE_DARK)]


def jades_reward():
    parts = []
    for k in range(4):
        parts += jade_coin(-0.18, 0.3 - 0.09 * k, 0.24)
    for k in range(3):
        parts += jade_coin(0.2, 0.34 - 0.09 * k, 0.22)
    parts += [path("M0 -0.42 L0.16 -0.26 L0 -0.02 L-0.16 -0.26 Z", fill="#5fd39a", **ink()),
              path("M0 -0.42 L0.16 -0.26 L0 -0.26 Z", fill="#ffffff", fill_opacity=0.4),
              sparkle(0.3, -0.3, 0.08, fill="#ffffff")]
    return prize("Graphics/Rewards/Jades", 1.1, 1.1, [scaled(parts, 1.0)])


OUTCOMES = {"Win": (GOLD, GOLD_DARK, "#fff0b0"), "Lose": ("#6b2b2b", "#3a1414", "#b35a5a"),
            "Draw": ("#8e9cb0", "#4a5568", "#dfe6ee")}


def banner(name, w, h, colours, ribbons):
    face, dark, light = colours
    x, y = w / 2 - 0.12, h / 2 - 0.1
    parts = []
    if ribbons:
        for s in (-1, 1):
            parts.append(path("M{0} {1} L{2} {1} L{3} {4} L{2} {5} L{0} {5} Z".format(
                num(s * (x - 0.3)), num(-y * 0.5 + 0.12), num(s * (x + 0.1)), num(s * (x - 0.05)), num(0.12 + y * 0.1),
                num(y * 0.7 + 0.12)), fill=dark, **ink()))
    parts += [el("rect", x=-x, y=-y + 0.05, width=2 * x, height=2 * y, rx=0.12, fill=INK, fill_opacity=0.35),
              el("rect", x=-x, y=-y, width=2 * x, height=2 * y, rx=0.12, fill=face, **ink()),
              el("rect", x=-x + 0.08, y=-y + 0.08, width=2 * x - 0.16, height=2 * y - 0.16, rx=0.07, fill="none",
                 stroke=light, stroke_width=0.03),
              el("rect", x=-x + 0.14, y=-y + 0.12, width=2 * x - 0.28, height=0.3 * y, rx=0.05, fill="#ffffff",
                 fill_opacity=0.18)]
    return Sprite(name, w, h, parts, ppu=UI_PPU)


def duel_pictures():
    out = [banner("Graphics/Duel/RankContainer" + k, 4.6, 1.2, c, True) for k, c in OUTCOMES.items()]
    out += [banner("Graphics/Duel/ScoreContainer" + k, 2.6, 1.0, OUTCOMES[k], False) for k in ("Win", "Lose")]
    out.append(Sprite("Graphics/Duel/ArrowWin", 0.6, 0.7, [scaled(arrow_up_symbol("#4cae5a"), 0.95)], ppu=UI_PPU))
    down = group([scaled(arrow_up_symbol("#d8453a"), 0.95)], transform="rotate(180)")
    out.append(Sprite("Graphics/Duel/ArrowLose", 0.6, 0.7, [down], ppu=UI_PPU))
    return out


def logo():
    """The title over two crossed swords: the same letters as the title screen."""
    arms = [piece_icon(gear.sword(4), 2.4, rotate=52), piece_icon(gear.sword(3), 2.4, rotate=-52)]
    return Sprite("Graphics/Menu/Logo", 6.0, 2.6, [group(arms, transform="translate(0 -0.2)"),
                                                  group(title_parts(), transform="translate(0 0.45)")], ppu=UI_PPU)


def lock():
    """A padlock: what a locked tier button shows."""
    shackle = path("M-0.13 -0.02 L-0.13 -0.14 A0.13 0.13 0 0 1 0.13 -0.14 L0.13 -0.02", fill="none", stroke=INK,
                   stroke_width=0.09, stroke_linecap="round")
    inner = path("M-0.13 -0.02 L-0.13 -0.14 A0.13 0.13 0 0 1 0.13 -0.14 L0.13 -0.02", fill="none", stroke="#c9ced6",
                 stroke_width=0.045, stroke_linecap="round")
    body = [el("rect", x=-0.2, y=-0.04, width=0.4, height=0.3, rx=0.05, fill=GOLD, **ink()),
            el("rect", x=-0.16, y=0.0, width=0.32, height=0.07, rx=0.03, fill="#ffffff", fill_opacity=0.3),
            circle(0, 0.1, 0.045, fill=INK), el("rect", x=-0.018, y=0.1, width=0.036, height=0.09, fill=INK)]
    return Sprite("Graphics/Menu/Lock", 0.5, 0.6, [group([shackle, inner] + body, transform="translate(0 0.02)")],
                  ppu=UI_PPU)


def sprites():
    return ([lock()] + category_icons() + stat_icons() + stones() + [pack(i) for i in range(4)] + [souls_reward(), jades_reward()] +
            duel_pictures() + [logo()])
