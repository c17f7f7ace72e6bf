"""The interface's pictures: buttons, a round button, panels, a reward's medal, the gauges' frame,
the backing of the game-over showcase and the title. Buttons and panels are drawn light and grey
so that the interface tints them (the tint multiplies): a body with a soft top-to-bottom shade, a
darker lip along the bottom edge and a thin highlight along the top. Each is drawn at the
proportions it is shown at, so stretching never bends its corners; two picture pixels per
interface unit keep them sharp on a phone's screen."""
import math

from svg import Sprite, circle, el, group, linear_gradient, polygon

# Picture pixels per interface unit of a 1280 x 720 layout, over 100 world units per unit.
UI_PPU = 200
LIP = "#8d8d8d"


def body_gradient(gid, top="#ffffff", bottom="#dcdcdc"):
    return linear_gradient(gid, 0, 0, 0, 1, [(0, top, 1), (1, bottom, 1)])


def button(name, width, height, roundness=0.32):
    """A rounded bar `width` x `height` units (x 100 interface units), its lip 8 % of the height and
    its corners `roundness` of the height."""
    lip = 0.08 * height
    r = roundness * height
    x0, y0 = -width / 2, -height / 2
    parts = [
        el("rect", x=x0, y=y0 + lip, width=width, height=height - lip, rx=r, fill=LIP),
        el("rect", x=x0, y=y0, width=width, height=height - lip, rx=r, fill="url(#body)"),
        el("rect", x=x0 + 0.06 * height, y=y0 + 0.05 * height, width=width - 0.12 * height, height=0.34 * height,
           rx=0.17 * height, fill="#ffffff", fill_opacity=0.35),
    ]
    return Sprite(name, width, height, parts, [body_gradient("body")], ppu=UI_PPU)


def round_button(name, size):
    lip = 0.07 * size
    r = (size - lip) / 2
    parts = [
        circle(0, lip / 2, r, fill=LIP),
        circle(0, -lip / 2, r, fill="url(#body)"),
        el("ellipse", cx=0, cy=-lip / 2 - 0.42 * r, rx=0.62 * r, ry=0.3 * r, fill="#ffffff", fill_opacity=0.35),
    ]
    return Sprite(name, size, size, parts, [body_gradient("body")], ppu=UI_PPU)


def panel_parts(width, height, r):
    inset = 0.09
    x0, y0 = -width / 2, -height / 2
    return [
        el("rect", x=x0, y=y0, width=width, height=height, rx=r, fill="url(#body)"),
        el("rect", x=x0 + inset, y=y0 + inset, width=width - 2 * inset, height=height - 2 * inset, rx=r - inset,
           fill="none", stroke="#ffffff", stroke_width=0.025, stroke_opacity=0.9),
    ]


def panel_gradient():
    return body_gradient("body", "#d8d8d8", "#c4c4c4")


def panel(name, width, height, r=None):
    """A card with rounded corners (`r` units, by default 8 % of the shorter side) and a light inner
    rule: tinted dark it reads as a framed board."""
    r = 0.08 * min(width, height) if r is None else r
    return Sprite(name, width, height, panel_parts(width, height, r), [panel_gradient()], ppu=UI_PPU)


def showcase_plate():
    """The game-over showcase's backing, a sprite in the world behind the player's figure, which its
    stand stretches over the 380 x 600 unit frame: so the panel is drawn at the frame's proportions
    and squeezed into a square, and the stretch brings its corners back round. World sprites have
    100 pixels per unit."""
    w, h, side = 3.8, 6.0, 6.4
    parts = panel_parts(w, h, 0.3)
    scale = "scale(%.6g %.6g)" % (side / w, side / h)
    return Sprite("UiShowcase", side, side, [group(parts, transform=scale)], [panel_gradient()])


def gauge_frame():
    """The frame of a special-move gauge, 10 : 1 with corners a quarter of its height: flat, as the
    fill and the badge lie over it."""
    w, h = 2.4, 0.24
    parts = [el("rect", x=-w / 2, y=-h / 2, width=w, height=h, rx=0.25 * h, fill="#ffffff")]
    return Sprite("UiGauge", w, h, parts, ppu=UI_PPU)


def medal():
    """A reward's medallion: a disc with a raised rim and a five-pointed star, tinted by the popup."""
    r = 0.5
    star = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        k = 0.3 if i % 2 == 0 else 0.13
        star.append((k * math.cos(a), k * math.sin(a) + 0.01))
    parts = [
        circle(0, 0, r, fill=LIP),
        circle(0, -0.02, r - 0.02, fill="url(#body)"),
        circle(0, -0.02, r - 0.09, fill="none", stroke="#ffffff", stroke_width=0.025, stroke_opacity=0.8),
        polygon(star, fill="#ffffff", fill_opacity=0.75),
    ]
    return Sprite("UiMedal", 1.0, 1.0, parts, [body_gradient("body")], ppu=UI_PPU)


def title_parts():
    """The game's name in heavy letters with a red slash, the fighter's sash, through them."""
    text = dict(x=0, y=0.36, font_family="DejaVu Sans", font_weight="bold", font_size=1.2, text_anchor="middle",
                letter_spacing=0.1)
    parts = [
        el("path", d="M-2.9 0.5 L2.7 -0.28 L2.8 0.02 L-2.8 0.78 Z", fill="#c4312b"),
        el("text", [el("tspan", None)], **text, fill="none", stroke="#f4efe4", stroke_width=0.16,
           stroke_linejoin="round").replace("<tspan/>", "DRAVO"),
        el("text", [el("tspan", None)], **text, fill="#22252c").replace("<tspan/>", "DRAVO"),
    ]
    return parts


def title():
    return Sprite("UiTitle", 6.0, 1.8, [group(title_parts())], ppu=UI_PPU)


def sprites():
    return [
        button("UiButton", 4.0, 1.0),
        round_button("UiRound", 1.0),
        panel("UiPanel", 6.4, 5.2),
        panel("UiCard", 5.6, 2.24),
        button("UiKey", 2.0, 1.0),                # short buttons in a row
        button("UiTile", 1.72, 1.28, 0.2),         # a choice with a symbol and two lines
        panel("UiBanner", 5.6, 1.12, 0.22),        # notices and offers
        panel("UiSheet", 5.8, 6.0, 0.3),           # the game-over card
        showcase_plate(),
        medal(),
        gauge_frame(),
        title(),
    ]
