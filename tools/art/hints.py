"""The tutorial's tap hints: a tapping hand with an arrow towards the side to tap."""
from svg import Sprite, arc_path, circle, el, group, path, polygon

INK = "#22252c"
PAPER = "#ffffff"
ACCENT = "#c4312b"
CUFF = "#2b2f3a"
LINE = 0.035


def capsule(x0, y0, x1, y1, width, **kw):
    return path("M%.3f %.3f L%.3f %.3f" % (x0, y0, x1, y1), stroke_width=width, stroke_linecap="round", **kw)


def hand_parts():
    """The hand's solid shapes as (kind, args): a finger pointing up, three curled fingers, a thumb."""
    return [
        ("capsule", (0.0, -0.34, 0.0, 0.06, 0.15)),       # index finger
        ("capsule", (0.13, -0.06, 0.13, 0.08, 0.135)),    # middle
        ("capsule", (0.25, -0.03, 0.25, 0.1, 0.125)),     # ring
        ("capsule", (0.355, 0.02, 0.355, 0.13, 0.11)),    # little finger
        ("rect", (-0.075, 0.02, 0.485, 0.33, 0.1)),      # palm
        ("capsule", (-0.16, 0.0, -0.04, 0.17, 0.13)),     # thumb
    ]


def draw_parts(parts, paint, grow):
    out = []
    for kind, a in parts:
        if kind == "capsule":
            out.append(capsule(*a[:4], a[4] + grow, stroke=paint, fill="none"))
        else:
            x, y, w, h, r = a
            out.append(el("rect", x=x - grow / 2, y=y - grow / 2, width=w + grow, height=h + grow, rx=r + grow / 2,
                          fill=paint))
    return out


def hand():
    parts = hand_parts()
    # Outline first, fill on top: the overlapping shapes read as one hand with one outer line.
    body = draw_parts(parts, INK, 2 * LINE) + draw_parts(parts, PAPER, 0)
    creases = [
        path("M0.065 -0.04 L0.065 0.12", stroke=INK, stroke_width=0.022, stroke_linecap="round"),
        path("M0.19 0.0 L0.19 0.13", stroke=INK, stroke_width=0.022, stroke_linecap="round"),
        path("M0.305 0.05 L0.305 0.16", stroke=INK, stroke_width=0.022, stroke_linecap="round"),
        path("M-0.11 0.07 Q-0.02 0.16 0.06 0.2", stroke=INK, stroke_width=0.022, stroke_linecap="round", fill="none"),
        path("M-0.035 -0.3 Q0 -0.33 0.035 -0.3", stroke=INK, stroke_width=0.016, stroke_linecap="round",
             fill="none", stroke_opacity=0.5),
    ]
    cuff = [el("rect", x=-0.08, y=0.33, width=0.57, height=0.15, rx=0.03, fill=CUFF, stroke=INK, stroke_width=LINE)]
    return body + creases + cuff


def ripples(cx, cy):
    out = []
    for r, width, alpha in ((0.16, 0.032, 1.0), (0.25, 0.026, 0.6)):
        out.append(path(arc_path(cx, cy, r, 200, 340), fill="none", stroke=ACCENT, stroke_width=width,
                        stroke_linecap="round", stroke_opacity=alpha))
    return out


def arrow():
    pts = [(-0.7, 0.0), (-0.44, -0.24), (-0.44, -0.1), (-0.2, -0.1), (-0.2, 0.1), (-0.44, 0.1), (-0.44, 0.24)]
    return [polygon(pts, fill=ACCENT, stroke=INK, stroke_width=LINE, stroke_linejoin="round")]


def tap_hint(name, mirrored):
    hand_at = (0.22, 0.12)
    picture = arrow() + [group(ripples(0, -0.36) + hand(), transform="translate(%.3f %.3f)" % hand_at)]
    halo = circle(0, 0, 0.72, fill=PAPER, fill_opacity=0.35)
    content = group([halo] + picture, transform="scale(-1 1)" if mirrored else None)
    return Sprite(name, 1.5, 1.5, [content])


def sprites():
    return [tap_hint("TapLeft", False), tap_hint("TapRight", True)]
