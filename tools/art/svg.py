"""Small helpers for writing SVG text by hand: number formatting, elements,
smooth outlines and a seedable random source that gives the same numbers on
every Python version.

Every picture is authored in world units with the origin at its centre
(x to the right, y downwards as SVG has it); the document's pixel size is the
unit size times the picture's pixels per unit.
"""
import math


def num(v):
    """A number with at most three decimals, no trailing zeros and no "-0"."""
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    """Attribute text; a trailing underscore is dropped and "_" becomes "-" (stroke_width)."""
    parts = []
    for key, value in kw.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        text = num(value) if isinstance(value, (int, float)) and not isinstance(value, bool) else str(value)
        parts.append('%s="%s"' % (name, text))
    return " ".join(parts)


def el(tag, children=None, **kw):
    a = attrs(**kw)
    head = "<%s%s" % (tag, " " + a if a else "")
    if not children:
        return head + "/>"
    return head + ">\n" + "\n".join(children) + "\n</%s>" % tag


def group(children, **kw):
    return el("g", children, **kw)


def points(pts):
    return " ".join("%s,%s" % (num(x), num(y)) for x, y in pts)


def polygon(pts, **kw):
    return el("polygon", points=points(pts), **kw)


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def path(d, **kw):
    return el("path", d=d, **kw)


def stops(*items):
    """Gradient stops from (offset, colour, opacity) triples."""
    return [el("stop", offset=o, stop_color=c, stop_opacity=a) for o, c, a in items]


def linear_gradient(gid, x1, y1, x2, y2, stop_items, units="objectBoundingBox"):
    return el("linearGradient", stops(*stop_items), id=gid, x1=x1, y1=y1, x2=x2, y2=y2, gradientUnits=units)


def radial_gradient(gid, stop_items, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
    return el("radialGradient", stops(*stop_items), id=gid, cx=cx, cy=cy, r=r, fx=fx, fy=fy, gradientUnits=units)


def blur_filter(fid, deviation, margin=0.5):
    """A Gaussian blur; `deviation` in world units, `margin` the region's growth as a fraction of the box."""
    return el("filter", [el("feGaussianBlur", stdDeviation=deviation)], id=fid,
              x=-margin, y=-margin, width=1 + 2 * margin, height=1 + 2 * margin)


def arc_path(cx, cy, r, a0, a1):
    """An open circular arc from angle a0 to a1 (degrees, clockwise on screen since y points down)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return "M%s %s A%s %s 0 %d %d %s %s" % (num(x0), num(y0), num(r), num(r), large, sweep, num(x1), num(y1))


def smooth_closed(pts, tension=1.0):
    """A closed path through every point, with Catmull-Rom curves between them."""
    n = len(pts)
    d = ["M%s %s" % (num(pts[0][0]), num(pts[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = pts[(i - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        d.append("C%s %s %s %s %s %s" % (num(c1[0]), num(c1[1]), num(c2[0]), num(c2[1]), num(p2[0]), num(p2[1])))
    return " ".join(d) + " Z"


def document(width_units, height_units, ppu, body, defs=()):
    """The whole SVG text of a picture centred on its origin."""
    w, h = round(width_units * ppu), round(height_units * ppu)
    head = el("svg", None, xmlns="http://www.w3.org/2000/svg", width=w, height=h,
              viewBox="%s %s %s %s" % (num(-width_units / 2), num(-height_units / 2), num(width_units), num(height_units)))
    parts = [head[:-2] + ">"]
    if defs:
        parts.append(el("defs", list(defs)))
    parts.extend(body)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


class Rng:
    """A 64-bit linear congruential source: the same sequence everywhere, unlike library generators."""

    def __init__(self, seed):
        self.state = (seed * 2862933555777941757 + 3037000493) % (1 << 64)

    def random(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.random()


class Sprite:
    """One picture: its name, size in world units, pixels per unit and SVG content."""

    def __init__(self, name, width, height, body, defs=(), ppu=100, tiles=False, note=None):
        self.name, self.width, self.height = name, width, height
        self.body, self.defs, self.ppu, self.tiles, self.note = list(body), list(defs), ppu, tiles, note

    def pixel_size(self):
        return round(self.width * self.ppu), round(self.height * self.ppu)

    def svg(self):
        return document(self.width, self.height, self.ppu, self.body, self.defs)
