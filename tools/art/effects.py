"""Ground marks and combat effects: shadow, range marker, hit spark, blood, blink smoke and the
special moves' lightning, block flash and slow-time ring."""
import math

from svg import (Rng, Sprite, arc_path, blur_filter, circle, el, ellipse, group, linear_gradient, path, polygon,
                 radial_gradient, smooth_closed)

WHITE = "#ffffff"


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def star(cx, cy, radii, start_deg=-90):
    """A star outline: one point per entry of `radii`, evenly spaced in angle."""
    n = len(radii)
    return [polar(cx, cy, r, start_deg + 360.0 * i / n) for i, r in enumerate(radii)]


def sparkle(cx, cy, r, **kw):
    """A four-pointed glint."""
    t = r * 0.22
    pts = [(cx, cy - r), (cx + t, cy - t), (cx + r, cy), (cx + t, cy + t),
           (cx, cy + r), (cx - t, cy + t), (cx - r, cy), (cx - t, cy - t)]
    return polygon(pts, **kw)


def shadow():
    grad = radial_gradient("shade", [(0, "#17140f", 0.55), (0.55, "#17140f", 0.38), (1, "#17140f", 0)])
    return Sprite("Shadow", 1.2, 0.25, [ellipse(0, 0, 0.59, 0.12, fill="url(#shade)")], [grad])


def range_marker():
    # White, so the game's tint (black, red, green, white) is the colour seen.
    rx, ry = 0.46, 0.11
    body = [
        ellipse(0, 0, rx, ry, fill=WHITE, fill_opacity=0.12),
        ellipse(0, 0, rx, ry, fill="none", stroke=WHITE, stroke_width=0.022, stroke_opacity=0.8),
    ]
    for end in (0, 180):
        a0, a1 = end - 38, end + 38
        pts = [polar(0, 0, 1, a0 + (a1 - a0) * i / 12) for i in range(13)]
        d = "M" + " L".join("%.4f %.4f" % (x * rx, y * ry) for x, y in pts)
        body.append(path(d, fill="none", stroke=WHITE, stroke_width=0.05, stroke_linecap="round",
                         stroke_linejoin="round"))
    return Sprite("RangeMarker", 1.0, 0.3, body)


# The colour-blind markers tell the kinds apart by outline alone, so that even in grey they read:
# the plain enemy keeps the round ring, the brute gets a heavy diamond and the blinker a broken ring
# of short dashes. White, like the ring, for the game's tint.
def range_marker_brute():
    # Four heavy corner brackets of a box: square corners where the plain ring is round.
    rx, ry, arm_x, arm_y = 0.45, 0.12, 0.17, 0.075
    body = [el("rect", x=-rx, y=-ry, width=2 * rx, height=2 * ry, fill=WHITE, fill_opacity=0.12)]
    for sx in (-1, 1):
        for sy in (-1, 1):
            pts = [(sx * (rx - arm_x), sy * ry), (sx * rx, sy * ry), (sx * rx, sy * (ry - arm_y))]
            d = "M" + " L".join("%.4f %.4f" % p for p in pts)
            body.append(path(d, fill="none", stroke=WHITE, stroke_width=0.05, stroke_linecap="square",
                             stroke_linejoin="miter"))
    return Sprite("RangeMarkerBrute", 1.0, 0.3, body)


def range_marker_blinker():
    rx, ry = 0.46, 0.11
    body = [ellipse(0, 0, rx, ry, fill=WHITE, fill_opacity=0.08)]
    dashes = 12
    for i in range(dashes):
        a0 = 360.0 * i / dashes + 6
        a1 = a0 + 360.0 / dashes * 0.5
        pts = [polar(0, 0, 1, a0 + (a1 - a0) * k / 4) for k in range(5)]
        d = "M" + " L".join("%.4f %.4f" % (x * rx, y * ry) for x, y in pts)
        body.append(path(d, fill="none", stroke=WHITE, stroke_width=0.045, stroke_linecap="round"))
    return Sprite("RangeMarkerBlinker", 1.0, 0.3, body)


def hit_effect():
    radii = [0.5, 0.2, 0.34, 0.18, 0.44, 0.2, 0.3, 0.17, 0.48, 0.19, 0.33, 0.18, 0.42, 0.2, 0.28, 0.17]
    burst = star(0, 0, radii, start_deg=-80)
    inner = star(0, 0, [r * 0.55 for r in radii], start_deg=-80)
    slash = [(-0.5, 0.2), (-0.05, -0.02), (0.5, -0.22), (0.04, 0.03)]
    defs = [
        radial_gradient("burst", [(0, WHITE, 1), (0.35, "#fff6b0", 1), (0.75, "#ffd23a", 1), (1, "#ff9e1c", 1)]),
        blur_filter("glow", 0.035),
    ]
    body = [
        polygon(burst, fill="#ff8a10", fill_opacity=0.55, filter="url(#glow)"),
        polygon(burst, fill="url(#burst)", stroke="#e8780e", stroke_width=0.014, stroke_linejoin="round"),
        polygon(inner, fill="#fffbe0"),
        polygon(slash, fill=WHITE, stroke="#ffc933", stroke_width=0.012, stroke_linejoin="round"),
        circle(0, 0, 0.07, fill=WHITE),
    ]
    return Sprite("HitEffect", 1.2, 1.2, body, defs)


def angle_gap(a, b):
    return (a - b + 180) % 360 - 180


def blood():
    # White with alpha: the game tints it dark red or black.
    rng = Rng(7)
    centre = (0, 0.02)
    throws = []
    for k in range(9):
        throws.append((-90 + 360.0 * k / 9 + rng.uniform(-12, 12), rng.uniform(0.42, 0.62), rng.uniform(0.035, 0.06)))
    # The splat: a round core that reaches out in tapering arms towards some of the thrown drops.
    arms = [(ang, rng.uniform(0.06, 0.13)) for ang, _, _ in throws[::2]]
    outline = []
    for i in range(72):
        ang = 5.0 * i
        r = 0.17 + 0.012 * math.sin(math.radians(ang * 5))
        r += sum(a * math.exp(-(angle_gap(ang, at) / 11.0) ** 2) for at, a in arms)
        outline.append(polar(centre[0], centre[1], r, ang))
    body = [path(smooth_closed(outline), fill=WHITE)]
    # Drops thrown outwards: a round head far out, a tail tapering back towards the centre.
    for ang, dist, head in throws:
        hx, hy = polar(centre[0], centre[1], dist, ang)
        tx, ty = polar(centre[0], centre[1], dist - rng.uniform(0.16, 0.24), ang)
        nx, ny = math.cos(math.radians(ang + 90)) * head, math.sin(math.radians(ang + 90)) * head
        d = "M%.4f %.4f L%.4f %.4f A%.4f %.4f 0 0 0 %.4f %.4f Z" % (
            tx, ty, hx + nx, hy + ny, head, head, hx - nx, hy - ny)
        body.append(path(d, fill=WHITE))
    for _ in range(24):
        ang = rng.uniform(0, 360)
        dist = rng.uniform(0.3, 0.7)
        r = rng.uniform(0.012, 0.04) * (1.2 - dist)
        x, y = polar(centre[0], centre[1], dist, ang)
        body.append(circle(x, y, max(r, 0.012), fill=WHITE, fill_opacity=0.92))
    return Sprite("Blood", 1.5, 1.5, body)


def blink_particles():
    rng = Rng(11)
    defs = [blur_filter("soft", 0.008, 0.2)]
    puffs = [(-0.28, 0.12, 0.2), (0.26, 0.1, 0.21), (0.0, -0.04, 0.27), (-0.12, 0.26, 0.17), (0.16, 0.28, 0.16),
             (-0.42, -0.12, 0.12), (0.43, -0.16, 0.12), (-0.1, -0.32, 0.15), (0.2, -0.3, 0.13), (0.5, 0.3, 0.08),
             (-0.52, 0.3, 0.08)]
    # Flat two-tone smoke: the puffs merge into one cloud, lit along its upper left rims.
    outline = [circle(x, y, r) for x, y, r in puffs]
    defs.append(el("clipPath", outline, id="cloud"))
    light = [circle(x, y, r, fill="#6d9c76") for x, y, r in puffs]
    dark = [circle(x, y, r, fill="#24512f") for x, y, r in puffs]
    core = [circle(x, y, r * 0.55, fill="#1a3d23") for x, y, r in puffs]
    cloud = group(light + [group([group(dark, transform="translate(0.035 0.05)"),
                                  group(core, transform="translate(0.07 0.1)", opacity=0.35)],
                                 clip_path="url(#cloud)")], filter="url(#soft)", opacity=0.92)
    sparks = []
    spots = [(-0.5, -0.38, 0.1), (0.55, -0.45, 0.08), (0.05, -0.6, 0.11), (-0.62, 0.05, 0.07), (0.62, 0.05, 0.09),
             (0.3, 0.52, 0.07), (-0.32, 0.55, 0.08), (0.08, 0.12, 0.07), (-0.2, -0.1, 0.05)]
    for x, y, r in spots:
        sparks.append(sparkle(x, y, r, fill=WHITE, stroke="#2d5e38", stroke_width=0.012, stroke_linejoin="round"))
    for _ in range(14):
        x, y = rng.uniform(-0.65, 0.65), rng.uniform(-0.65, 0.65)
        sparks.append(circle(x, y, rng.uniform(0.014, 0.026), fill="#e8fbe9", stroke="#2d5e38", stroke_width=0.008))
    body = [cloud] + sparks
    return Sprite("BlinkParticles", 1.5, 1.5, body, defs)


def bolt_points(rng, start, end, roughness, limit=0.62):
    """A jagged line from start to end: at each level every midpoint is pushed sideways by up to
    that level's share of its segment's length; x stays within +-limit."""
    pts = [start, end]
    for level in roughness:
        out = [pts[0]]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            push = rng.uniform(-level, level) * length
            x = max(-limit, min(limit, (x0 + x1) / 2 - (y1 - y0) / length * push))
            out.append((x, (y0 + y1) / 2 + (x1 - x0) / length * push))
            out.append((x1, y1))
        pts = out
    return pts


def ribbon(pts, w0, w1):
    """A filled outline around a polyline whose width runs from w0 to w1, with mitred corners."""
    n = len(pts)
    left, right = [], []
    for i, (x, y) in enumerate(pts):
        normals = []
        for a, b in ((i - 1, i), (i, i + 1)):
            if 0 <= a and b < n:
                dx, dy = pts[b][0] - pts[a][0], pts[b][1] - pts[a][1]
                length = math.hypot(dx, dy)
                normals.append((-dy / length, dx / length))
        nx, ny = sum(v[0] for v in normals), sum(v[1] for v in normals)
        length = math.hypot(nx, ny)
        nx, ny = nx / length, ny / length
        miter = min(2.0, 1.0 / max(0.5, nx * normals[0][0] + ny * normals[0][1]))
        h = (w0 + (w1 - w0) * i / (n - 1)) / 2 * miter
        left.append((x + nx * h, y + ny * h))
        right.append((x - nx * h, y - ny * h))
    return left + right[::-1]


def lightning():
    rng = Rng(4)
    main = bolt_points(rng, (0.1, -4.0), (-0.05, 3.55), [0.04, 0.07, 0.12, 0.2, 0.28], limit=0.45)
    forks = [(6, 0.55, 1.3), (13, -0.5, 1.1), (19, 0.45, 0.9), (24, -0.3, 0.6)]
    branches = []
    for i, dx, dy in forks:
        x, y = main[i]
        branches.append(bolt_points(rng, (x, y), (x + dx, y + dy), [0.15, 0.22, 0.28]))
    defs = [blur_filter("glow", 0.06, 0.6), blur_filter("halo", 0.14, 0.6),
            radial_gradient("impact", [(0, WHITE, 1), (0.35, "#cfe4ff", 0.85), (1, "#6aa4ff", 0)]),
            # The bolt comes out of nothing at the top instead of ending on a cut.
            linear_gradient("fade", 0, -4, 0, -3.2, [(0, WHITE, 0), (1, WHITE, 1)], units="userSpaceOnUse"),
            el("mask", [el("rect", x=-0.9, y=-4, width=1.8, height=8, fill="url(#fade)")], id="top",
               maskUnits="userSpaceOnUse", x=-0.9, y=-4, width=1.8, height=8)]
    shapes = [(main, 0.14, 0.09)] + [(b, 0.085, 0.02) for b in branches]
    body = [group([polygon(ribbon(p, w0 * 3.5, w1 * 3.5), fill="#4f86ff") for p, w0, w1 in shapes],
                  filter="url(#halo)", opacity=0.55),
            group([polygon(ribbon(p, w0 * 1.7, w1 * 1.7), fill="#8fbcff") for p, w0, w1 in shapes],
                  filter="url(#glow)")]
    for pts, w0, w1 in shapes:
        body.append(polygon(ribbon(pts, w0, w1), fill="#dcebff", stroke="#7aaeff", stroke_width=0.01,
                            stroke_linejoin="round"))
    for pts, w0, w1 in shapes:
        body.append(polygon(ribbon(pts, w0 * 0.45, w1 * 0.45), fill=WHITE))
    body.append(ellipse(-0.05, 3.6, 0.6, 0.3, fill="url(#impact)"))
    return Sprite("Lightning", 1.8, 8.0, [group(body, mask="url(#top)")], defs)


def block_shield():
    r = 1.1
    defs = [
        radial_gradient("flash", [(0, "#e8f4ff", 0), (0.5, "#bfe0ff", 0.14), (0.8, "#9fd0ff", 0.42),
                                  (0.93, "#d9eeff", 0.85), (1, "#d9eeff", 0)], r=0.5),
        blur_filter("glow", 0.05, 0.3),
    ]
    body = [circle(0, 0, r * 1.08, fill="url(#flash)"),
            group([circle(0, 0, r, fill="none", stroke="#6fb2ff", stroke_width=0.14)], filter="url(#glow)",
                  opacity=0.8)]
    rays = []
    for i in range(12):
        ang = i * 30 + 15
        long = 0.24 if i % 2 == 0 else 0.14
        base, tip = r + 0.09, r + 0.09 + long
        mid = base + long * 0.35
        rays.append([polar(0, 0, base, ang), polar(0, 0, mid, ang - 2.6), polar(0, 0, tip, ang),
                     polar(0, 0, mid, ang + 2.6)])
    body.append(group([polygon(p, fill="#5ea6ff", stroke="#5ea6ff", stroke_width=0.05, stroke_linejoin="round")
                       for p in rays], filter="url(#glow)", opacity=0.8))
    body += [polygon(p, fill=WHITE) for p in rays]
    body.append(circle(0, 0, r, fill="none", stroke="#8cc4ff", stroke_width=0.07))
    body.append(circle(0, 0, r, fill="none", stroke=WHITE, stroke_width=0.032))
    body.append(circle(0, 0, r - 0.1, fill="none", stroke=WHITE, stroke_width=0.014, stroke_opacity=0.7))
    # A glint on the upper left, as on a polished dome.
    body.append(path(arc_path(0, 0, r - 0.2, 200, 250), fill="none", stroke=WHITE, stroke_width=0.05,
                     stroke_linecap="round", stroke_opacity=0.8))
    return Sprite("BlockShield", 3.1, 3.1, body, defs)


def line(a, b, colour, width, **kw):
    return path("M%.4f %.4f L%.4f %.4f" % (a + b), stroke=colour, stroke_width=width, stroke_linecap="round", **kw)


def slow_time():
    ring, rim, r = "#ddd4ff", "#6f5ccf", 1.4
    defs = [blur_filter("glow", 0.06, 0.2),
            radial_gradient("sweep", [(0, ring, 0), (0.7, ring, 0.1), (1, ring, 0.4)], units="userSpaceOnUse",
                            cx=0, cy=0, r=r)]
    body = [group([circle(0, 0, r, fill="none", stroke="#a193ff", stroke_width=0.16)], filter="url(#glow)",
                  opacity=0.75)]
    # A translucent wedge from twelve to four o'clock: time held back.
    e = polar(0, 0, r - 0.05, 30)
    body.append(path("M0 0 L0 %.3f A%.3f %.3f 0 0 1 %.3f %.3f Z" % (-(r - 0.05), r - 0.05, r - 0.05, e[0], e[1]),
                     fill="url(#sweep)"))
    body.append(circle(0, 0, r, fill="none", stroke=rim, stroke_width=0.1))
    body.append(circle(0, 0, r, fill="none", stroke=ring, stroke_width=0.055))
    body.append(circle(0, 0, r - 0.1, fill="none", stroke=ring, stroke_width=0.016, stroke_opacity=0.75))
    ticks, dots = [], []
    for i in range(60):
        ang = i * 6 - 90
        if i % 5:
            dots.append(circle(*polar(0, 0, r - 0.16, ang), 0.013, fill=ring))
            continue
        major = i % 15 == 0
        ticks.append((polar(0, 0, r - 0.14, ang), polar(0, 0, r - (0.38 if major else 0.27), ang), 0.07 if major else 0.045))
    body += [line(a, b, rim, w + 0.035, stroke_opacity=0.8) for a, b, w in ticks]
    body += [line(a, b, ring, w) for a, b, w in ticks] + dots
    # Hands as pointed bars in the ring's inner band, clear of the figure in the middle.
    for ang, inner, outer, half in ((-90, 0.45, 1.0, 0.035), (30, 0.5, 0.85, 0.045)):
        dx, dy = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        nx, ny = -dy * half, dx * half
        neck = outer - 3 * half
        pts = [(dx * inner + nx, dy * inner + ny), (dx * neck + nx * 1.9, dy * neck + ny * 1.9), (dx * outer, dy * outer),
               (dx * neck - nx * 1.9, dy * neck - ny * 1.9), (dx * inner - nx, dy * inner - ny)]
        body.append(polygon(pts, fill=WHITE, stroke=rim, stroke_width=0.03, stroke_linejoin="round"))
    return Sprite("SlowTime", 3.4, 3.4, body, defs)


def overlay():
    # A plain white square: the fight's darkening overlay, tinted and stretched over the view.
    return Sprite("Overlay", 0.16, 0.16, [el("rect", x=-0.08, y=-0.08, width=0.16, height=0.16, fill=WHITE)])


def cloak_collar():
    # White and greys: the cape's first colour tints it. Drawn at a fifth of its size over the neck.
    body = [
        ellipse(0, 0, 0.33, 0.25, fill="#e6e6e6", stroke="#7a7a7a", stroke_width=0.045),
        ellipse(-0.05, 0.07, 0.22, 0.1, fill=WHITE),
        circle(0.1, -0.02, 0.09, fill=WHITE, stroke="#7a7a7a", stroke_width=0.035),
    ]
    return Sprite("CloakCollar", 0.72, 0.56, body, note="tinted by the cape's first colour")


def sprites():
    return [shadow(), range_marker(), range_marker_brute(), range_marker_blinker(), hit_effect(), blood(), blink_particles(), lightning(), block_shield(), slow_time(),
            overlay(), cloak_collar()]
