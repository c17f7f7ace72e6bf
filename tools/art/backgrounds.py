"""The fight's backdrop: three skies, a strip of distant hills and the ground, each tiling
horizontally (shapes that cross one edge are drawn again across the other)."""
import math

from svg import Rng, Sprite, circle, el, ellipse, group, linear_gradient, num, path, radial_gradient

SKY_W, SKY_H, SKY_PPU = 32.0, 10.0, 64
HILLS_W, HILLS_H, HILLS_PPU = 32.0, 3.0, 64
# Every strip is 2048 pixels wide at most: the texture limit of many phone GPUs.
GROUND_W, GROUND_H, GROUND_PPU = 32.0, 3.25, 64
# Transparent room above the ground's top edge for the grass.
GROUND_LIP = 0.25
# Where the fighters' feet stand, below the ground picture's top edge: the shadows and range markers
# lie on the walking band between the edge and the front of the ground.
FEET_BELOW_TOP = 0.375

# Sky colours from the top down, the sun's glow and the clouds: all light, as the figures are dark.
SKIES = [
    {"stops": ["#bfcfd6", "#dfe2d8", "#f1e8d4"], "glow": "#fff6df", "sun": (-6.0, 2.2), "cloud": "#fbf7ee",
     "shade": "#e6e1d6"},
    {"stops": ["#94bcd8", "#c6dce6", "#e6eff0"], "glow": "#ffffff", "sun": (8.0, 1.0), "cloud": "#ffffff",
     "shade": "#dbe7ee"},
    {"stops": ["#b7a6c6", "#e3bfb5", "#f5dcbc"], "glow": "#fff0d2", "sun": (3.0, 3.2), "cloud": "#fbebe0",
     "shade": "#ecd2cc"},
]

CLOUDS = [(-13.0, -3.0, 0.8), (-7.6, -1.5, 0.55), (-2.6, -3.5, 0.7), (3.4, -2.1, 0.95), (8.8, -3.7, 0.6),
          (12.2, -0.9, 0.5), (15.4, -2.9, 0.75)]


def wrapped(x, half_width, span):
    """The x positions at which a shape must be drawn so it tiles: itself, plus a copy across an edge."""
    xs = [x]
    if x - half_width < -span / 2:
        xs.append(x + span)
    if x + half_width > span / 2:
        xs.append(x - span)
    return xs


CLOUD_PUFFS = [(-1.1, 0.0, 0.55), (-0.45, -0.35, 0.75), (0.35, -0.5, 0.9), (1.1, -0.15, 0.65), (1.6, 0.05, 0.45)]


def cloud_shapes(fill=None):
    shapes = [circle(px, py - 0.1, r, fill=fill) for px, py, r in CLOUD_PUFFS]
    shapes.append(el("rect", x=-1.65, y=-0.2, width=3.7, height=0.65, rx=0.3, fill=fill))
    return shapes


def cloud(x, y, s, fill, shade):
    # Flat puffs on a flat base; the underside is a darker band inside the same outline.
    lit = group([group(cloud_shapes(fill), transform="translate(0 -0.16)")], clip_path="url(#cloud)")
    return group(cloud_shapes(shade) + [lit], transform="translate(%.3f %.3f) scale(%.3f)" % (x, y, s))


def sky(index, colours):
    top, mid, low = colours["stops"]
    defs = [
        linear_gradient("air", 0, 0, 0, 1, [(0, top, 1), (0.55, mid, 1), (1, low, 1)]),
        radial_gradient("sun", [(0, colours["glow"], 0.9), (0.3, colours["glow"], 0.45), (1, colours["glow"], 0)],
                        units="userSpaceOnUse", cx=colours["sun"][0], cy=colours["sun"][1], r=6.0),
        el("clipPath", cloud_shapes(), id="cloud"),
    ]
    body = [el("rect", x=-SKY_W / 2, y=-SKY_H / 2, width=SKY_W, height=SKY_H, fill="url(#air)")]
    for sx in wrapped(colours["sun"][0], 6.0, SKY_W):
        body.append(circle(colours["sun"][0], colours["sun"][1], 6.0, fill="url(#sun)",
                           transform="translate(%.3f 0)" % (sx - colours["sun"][0])))
    for x, y, s in CLOUDS:
        for cx in wrapped(x, 2.1 * s, SKY_W):
            body.append(cloud(cx, y, s, colours["cloud"], colours["shade"]))
    return Sprite("BackgroundSky%d" % index, SKY_W, SKY_H, body, defs, ppu=SKY_PPU, tiles=True)


def ridge(waves, base, step, span):
    """Points of a skyline made of whole-period waves over `span`, so its ends meet."""
    pts = []
    n = int(round(span / step))
    for i in range(n + 1):
        x = -span / 2 + i * step
        y = base + sum(a * math.sin(2 * math.pi * k * (x + span / 2) / span + ph) for k, a, ph in waves)
        pts.append((x, y))
    return pts


def filled_ridge(pts, bottom, **kw):
    d = "M%.3f %.3f " % (pts[0][0], bottom) + " ".join("L%.3f %.3f" % p for p in pts)
    return path(d + " L%.3f %.3f Z" % (pts[-1][0], bottom), **kw)


def trees(pts, rng, spots, colour):
    out = []
    for x0, count in spots:
        for j in range(count):
            x = x0 + j * 0.22 + rng.uniform(-0.05, 0.05)
            i = min(range(len(pts)), key=lambda k: abs(pts[k][0] - x))
            y = pts[i][1] + 0.06
            h, w = rng.uniform(0.35, 0.6), rng.uniform(0.14, 0.2)
            d = "M%.3f %.3f L%.3f %.3f L%.3f %.3f Z" % (x - w, y, x, y - h, x + w, y)
            out.append(path(d, fill=colour))
    return out


def hills():
    # Dark and translucent, so the hills take on the hue of whichever sky is behind them.
    ink = "#2c3a45"
    bottom = HILLS_H / 2
    far = ridge([(1, 0.35, 0.4), (3, 0.22, 1.7), (5, 0.12, 0.2), (9, 0.05, 2.4)], -0.35, 0.1, HILLS_W)
    near = ridge([(2, 0.3, 2.1), (4, 0.16, 0.9), (7, 0.08, 2.9), (13, 0.03, 0.6)], 0.55, 0.1, HILLS_W)
    rng = Rng(5)
    # One opacity per range, so trees and slopes that overlap do not darken each other.
    groves = [(-12.5, 4), (-3.2, 3), (5.6, 5), (12.0, 2)]
    near_range = [filled_ridge(near, bottom, fill=ink)] + trees(near, rng, groves, ink)
    body = [filled_ridge(far, bottom, fill=ink, fill_opacity=0.13), group(near_range, opacity=0.2)]
    return Sprite("BackgroundHills", HILLS_W, HILLS_H, body, ppu=HILLS_PPU, tiles=True,
                  note="the bottom edge must stay behind the ground, whose top edge is %s units above the feet: "
                       "centre the hills about 1.7 units above the fighters' feet" % num(FEET_BELOW_TOP))


def ground():
    top = -GROUND_H / 2 + GROUND_LIP
    rng = Rng(9)
    defs = [
        linear_gradient("earth", 0, 0, 0, 1, [(0, "#cbbfa6", 1), (1, "#b3a68b", 1)]),
        linear_gradient("floor", 0, 0, 0, 1, [(0, "#ddd3bf", 1), (1, "#d3c8b1", 1)]),
    ]
    band = FEET_BELOW_TOP + 0.35
    body = [
        el("rect", x=-GROUND_W / 2, y=top, width=GROUND_W, height=GROUND_H / 2 - top, fill="url(#earth)"),
        el("rect", x=-GROUND_W / 2, y=top, width=GROUND_W, height=band, fill="url(#floor)"),
        el("rect", x=-GROUND_W / 2, y=top + band, width=GROUND_W, height=0.05, fill="#a39579"),
        el("rect", x=-GROUND_W / 2, y=top, width=GROUND_W, height=0.045, fill="#7b6f5b"),
    ]
    marks = []
    for _ in range(45):
        x, y = rng.uniform(-GROUND_W / 2, GROUND_W / 2), rng.uniform(top + band + 0.2, GROUND_H / 2 - 0.15)
        w = rng.uniform(0.05, 0.16)
        for cx in wrapped(x, w, GROUND_W):
            marks.append(ellipse(cx, y, w, w * 0.32, fill="#a2947a", fill_opacity=0.6))
    for _ in range(55):
        x, y = rng.uniform(-GROUND_W / 2, GROUND_W / 2), rng.uniform(top + band + 0.25, GROUND_H / 2 - 0.1)
        w = rng.uniform(0.4, 1.4)
        for cx in wrapped(x, w / 2, GROUND_W):
            marks.append(path("M%.3f %.3f L%.3f %.3f" % (cx - w / 2, y, cx + w / 2, y), stroke="#a99b80",
                              stroke_width=0.03, stroke_linecap="round", stroke_opacity=0.55))
    for _ in range(35):
        x, y = rng.uniform(-GROUND_W / 2, GROUND_W / 2), rng.uniform(top + 0.12, top + band - 0.08)
        w = rng.uniform(0.25, 0.7)
        for cx in wrapped(x, w, GROUND_W):
            marks.append(path("M%.3f %.3f L%.3f %.3f" % (cx - w / 2, y, cx + w / 2, y), stroke="#c3b79e",
                              stroke_width=0.025, stroke_linecap="round"))
    tufts = []
    for _ in range(30):
        x = rng.uniform(-GROUND_W / 2, GROUND_W / 2)
        h = rng.uniform(0.1, 0.18)
        for cx in wrapped(x, 0.12, GROUND_W):
            y = top + 0.04
            d = "M%.3f %.3f L%.3f %.3f L%.3f %.3f L%.3f %.3f L%.3f %.3f L%.3f %.3f Z" % (
                cx - 0.1, y, cx - 0.07, y - h * 0.7, cx - 0.03, y, cx, y - h, cx + 0.04, y, cx + 0.08, y - h * 0.6)
            tufts.append(path(d, fill="#6d6f52"))
    body += marks + tufts
    centre = GROUND_H / 2 - GROUND_LIP - FEET_BELOW_TOP
    return Sprite("Ground", GROUND_W, GROUND_H, body, defs, ppu=GROUND_PPU, tiles=True,
                  note="the top edge is %s units below the picture's top (grass above it); feet stand %s units "
                       "below the edge, so centre the ground %s unit%s below the fighters' feet" %
                       (num(GROUND_LIP), num(FEET_BELOW_TOP), num(centre), "" if centre == 1 else "s"))


def sprites():
    return [sky(i, c) for i, c in enumerate(SKIES)] + [hills(), ground()]
