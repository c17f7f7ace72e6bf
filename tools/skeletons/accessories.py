"""Hats and bracelets: each shape the look of an item in tools/content/gear_table.py may name,
as a silhouette and the details painted over it (gear.Piece). Hats are drawn upright around the
setup pose's head (centre 0.01, 1.52, about 0.12 across the middle, facing +x); bracelets around
the near forearm just above the wrist (x 0, y 0.71 to 0.97)."""
import math

from gear import Piece, arc, gem, gear_table, mix

HEAD = (0.01, 1.52)


def straw_hat(look):
    """A farmer's hat of woven straw: a wide soft brim, a round crown and a cloth band."""
    crown = arc(0.01, 1.625, 0.125, 0.13, 0, 180, 12)
    outline = [(-0.27, 1.585), (0.29, 1.585), (0.3, 1.603), (0.135, 1.625)] + crown + [(-0.115, 1.625), (-0.265, 1.605)]
    weave = mix(look.colour, "#6b4a12", 0.45)
    details = [("poly", [(-0.117, 1.625), (0.137, 1.625), (0.134, 1.665), (-0.114, 1.665)], look.accent)]
    for y in (1.69, 1.72):
        half = 0.125 * math.sqrt(max(0.0, 1 - ((y - 1.625) / 0.13) ** 2))
        details.append(("line", [(0.01 - half + 0.01, y), (0.01 + half - 0.01, y)], weave, 0.007))
    for x in (-0.22, -0.17, 0.18, 0.23):
        details.append(("line", [(x, 1.59), (x + 0.02, 1.605)], weave, 0.006))
    return Piece(outline, look.colour, details)


def leather_cap(look):
    """A close cap of boiled leather: a dome of panels sewn together, a rolled rim and a short peak."""
    dome = arc(0.01, 1.54, 0.135, 0.135, 0, 180, 12)
    outline = [(0.2, 1.545), (0.2, 1.56), (0.145, 1.565)] + dome[1:] + [(-0.125, 1.49), (-0.09, 1.5)]
    seam = mix(look.colour, "#000000", 0.45)
    details = [("poly", [(-0.128, 1.535), (0.148, 1.535), (0.146, 1.57), (-0.126, 1.57)], seam),
               ("line", arc(0.01, 1.555, 0.07, 0.118, 15, 90, 6), seam, 0.008),
               ("line", arc(0.01, 1.555, 0.07, 0.118, 90, 165, 6), seam, 0.008)]
    for k in range(7):  # stitches along the rim
        x = -0.11 + 0.04 * k
        details.append(("line", [(x, 1.552), (x + 0.018, 1.552)], look.accent, 0.006))
    details.append(("circle", (0.01, 1.676, 0.014), seam))
    return Piece(outline, look.colour, details)


def kasa(look):
    """A wide, flat cone of split bamboo with a knob on top and rings of binding."""
    outline = [(-0.33, 1.585), (0.35, 1.585), (0.355, 1.6), (0.03, 1.75), (0.01, 1.765), (-0.01, 1.75), (-0.335, 1.6)]
    weave = mix(look.colour, "#3a2a10", 0.4)
    details = []
    for k in range(1, 8):  # splits running up to the point
        x = -0.3 + 0.085 * k
        details.append(("line", [(x, 1.6), (0.01 + (x - 0.01) * 0.2, 1.72)], weave, 0.006))
    for f in (0.3, 0.62):  # binding rings
        details.append(("line", [(-0.335 + 0.345 * f, 1.6 + 0.15 * f), (0.355 - 0.345 * f, 1.6 + 0.15 * f)], look.accent, 0.012))
    details.append(("poly", [(-0.335, 1.585), (0.35, 1.585), (0.354, 1.6), (-0.334, 1.6)], look.accent))
    details.append(("circle", (0.01, 1.765, 0.018), look.accent))
    return Piece(outline, look.colour, details)


def helmet(look):
    """A plain iron helm: a riveted dome, a rim, a nose guard and a guard over the nape."""
    dome = arc(0.01, 1.52, 0.15, 0.165, 0, 180, 12)
    outline = [(0.17, 1.49), (0.165, 1.52)] + dome + [(-0.15, 1.42), (-0.2, 1.38), (-0.12, 1.46)]
    light = mix(look.colour, "#ffffff", 0.45)
    details = [("poly", [(-0.14, 1.52), (0.165, 1.52), (0.165, 1.55), (-0.14, 1.55)], look.accent),
               ("poly", [(0.12, 1.52), (0.15, 1.52), (0.15, 1.43), (0.13, 1.43)], look.accent),
               ("line", arc(0.01, 1.52, 0.1, 0.12, 40, 110, 6), light, 0.016),
               ("line", [(0.01, 1.55), (0.01, 1.685)], look.accent, 0.012)]
    for x in (-0.11, -0.05, 0.07, 0.13):
        details.append(("circle", (x, 1.535, 0.009), light))
    return Piece(outline, look.colour, details)


def hood(look):
    """A monk's hood of plain cloth, its folds falling over the nape and the shoulders."""
    outline = [(0.145, 1.63), (0.07, 1.705), (-0.07, 1.705), (-0.165, 1.62), (-0.2, 1.46), (-0.23, 1.3), (-0.02, 1.3),
               (0.0, 1.4), (0.05, 1.5), (0.11, 1.6)]
    details = [("line", [(0.14, 1.625), (0.1, 1.595), (0.045, 1.5), (0.0, 1.4), (-0.015, 1.31)], look.accent, 0.018),
               ("line", [(-0.12, 1.64), (-0.17, 1.34)], look.accent, 0.012),
               ("line", [(-0.04, 1.68), (-0.1, 1.42)], look.accent, 0.009)]
    return Piece(outline, look.colour, details)


def horned_helmet(look):
    """A warlord's helmet: a lacquered bowl, a flared neck guard of lames, and two tall horns of
    gilded metal rising from the brow."""
    dome = arc(0.01, 1.55, 0.14, 0.13, 0, 180, 10)
    outline = ([(0.16, 1.53)] + dome + [(-0.14, 1.53), (-0.2, 1.47), (-0.26, 1.4), (-0.2, 1.39), (-0.14, 1.43),
                                       (-0.1, 1.48)])
    horn = look.accent
    details = [("poly", [(0.08, 1.62), (0.11, 1.64), (0.2, 1.78), (0.21, 1.9), (0.16, 1.79), (0.08, 1.67)], horn),
               ("poly", [(0.06, 1.63), (0.09, 1.65), (0.1, 1.8), (0.06, 1.91), (0.05, 1.79), (0.04, 1.66)], horn),
               ("circle", (0.09, 1.625, 0.028), horn),
               ("circle", (0.09, 1.625, 0.013), "#b3282d"),
               ("poly", [(-0.145, 1.53), (0.165, 1.53), (0.16, 1.565), (-0.14, 1.565)], horn)]
    for k in range(3):  # the lames of the neck guard
        y = 1.5 - 0.035 * k
        details.append(("line", [(-0.13 - 0.03 * k, y), (-0.19 - 0.03 * k, y - 0.045)], horn, 0.01))
    for x in (-0.09, -0.03, 0.03):
        details.append(("circle", (x, 1.548, 0.008), horn))
    return Piece(outline, look.colour, details)


def crown(look):
    """An emperor's crown of gold, its points tipped with pearls and a great gem at the front."""
    outline = [(-0.13, 1.585), (0.14, 1.585), (0.15, 1.64), (0.16, 1.74), (0.1, 1.67), (0.06, 1.77), (0.01, 1.68),
               (-0.04, 1.77), (-0.08, 1.67), (-0.14, 1.74), (-0.135, 1.64)]
    details = [("poly", [(-0.13, 1.585), (0.14, 1.585), (0.145, 1.615), (-0.132, 1.615)], mix(look.colour, "#5a3a08", 0.4))]
    for x, y in ((0.06, 1.77), (-0.04, 1.77), (0.16, 1.74), (-0.14, 1.74)):
        details.append(("circle", (x, y, 0.016), "#fff0b0"))
    details += gem(0.01, 1.64, 0.02, look.accent)
    return Piece(outline, look.colour, details)


HAT_SHAPES = {f.__name__: f for f in (straw_hat, leather_cap, kasa, helmet, hood, horned_helmet, crown)}


def _band(y0, y1, w0, w1):
    return [(-w0, y0), (w0, y0), (w1, y1), (-w1, y1)]


def cord(look):
    """A braided cord tied round the wrist, its knot hanging loose."""
    outline = _band(0.755, 0.79, 0.058, 0.059) + [(-0.059, 0.79), (-0.075, 0.745), (-0.06, 0.74)]
    details = [("line", [(-0.05 + 0.02 * k, 0.757), (-0.04 + 0.02 * k, 0.788)], look.accent, 0.007) for k in range(6)]
    details.append(("circle", (-0.062, 0.772, 0.013), look.accent))
    return Piece(outline, look.colour, details)


def band(look):
    """A plain band of beaten metal with darker rolled edges and a bright streak."""
    outline = _band(0.735, 0.815, 0.06, 0.063)
    details = [("poly", _band(0.735, 0.75, 0.061, 0.0615), look.accent), ("poly", _band(0.8, 0.815, 0.0625, 0.063), look.accent),
               ("poly", _band(0.762, 0.776, 0.061, 0.0615), mix(look.colour, "#ffffff", 0.45))]
    return Piece(outline, look.colour, details)


def beads(look):
    """Round beads threaded on a dark string."""
    outline = _band(0.745, 0.8, 0.06, 0.06)
    details = [("line", [(-0.06, 0.772), (0.06, 0.772)], look.accent, 0.01)]
    for x in (-0.045, -0.015, 0.015, 0.045):
        details += [("circle", (x, 0.772, 0.02), look.colour), ("circle", (x - 0.006, 0.779, 0.006), "#ffffff")]
    return Piece(outline, look.colour, details)


def cuff(look):
    """A broad, polished cuff with an engraved line and a shine across it."""
    outline = _band(0.72, 0.84, 0.062, 0.066)
    details = [("poly", _band(0.72, 0.735, 0.063, 0.0635), look.accent), ("poly", _band(0.825, 0.84, 0.0655, 0.066), look.accent),
               ("line", [(-0.055, 0.78), (0.056, 0.78)], look.accent, 0.006),
               ("poly", [(0.01, 0.74), (0.03, 0.74), (0.0, 0.82), (-0.02, 0.82)], "#ffffff")]
    return Piece(outline, look.colour, details)


def bangle(look):
    """A smooth, rounded ring cut from one stone, lit along its edge."""
    outline = [(-0.062, 0.752), (-0.05, 0.74), (0.05, 0.74), (0.064, 0.752), (0.066, 0.78), (0.052, 0.794), (-0.05, 0.794),
               (-0.064, 0.78)]
    details = [("line", [(-0.042, 0.785), (0.045, 0.785)], look.accent, 0.008),
               ("circle", (0.03, 0.776, 0.006), "#ffffff")]
    return Piece(outline, look.colour, details)


def bracer(look):
    """A long bracer of metal plates with raised edges and a set gem."""
    outline = _band(0.71, 0.87, 0.062, 0.07)
    details = [("poly", _band(0.71, 0.73, 0.063, 0.064), look.accent), ("poly", _band(0.85, 0.87, 0.069, 0.07), look.accent),
               ("line", [(-0.055, 0.79), (0.06, 0.79)], look.accent, 0.008)]
    details += gem(0.0, 0.79, 0.018, look.gem)
    return Piece(outline, look.colour, details)


def feathers(look):
    """A golden bracer with flame-coloured feathers fanning out from it."""
    plumes = []
    for k, (dx, dy) in enumerate(((-0.13, 0.74), (-0.14, 0.79), (-0.12, 0.84))):
        plumes.append(("poly", [(-0.05, dy - 0.015), (dx, dy - 0.02 + 0.01 * k), (dx - 0.03, dy + 0.01), (-0.05, dy + 0.015)],
                       look.accent))
    outline = _band(0.72, 0.86, 0.062, 0.068)
    details = plumes + [("poly", _band(0.72, 0.74, 0.063, 0.064), mix(look.colour, "#5a3a08", 0.4)),
                        ("poly", _band(0.84, 0.86, 0.067, 0.068), mix(look.colour, "#5a3a08", 0.4))]
    details += gem(0.0, 0.79, 0.02, look.gem)
    return Piece(outline, look.colour, details)


BRACELET_SHAPES = {f.__name__: f for f in (cord, band, beads, cuff, bangle, bracer, feathers)}


def worn(shapes, item_id, look):
    """The piece an item's look describes; a shape this file lacks stops the generator."""
    if look.shape not in shapes:
        raise SystemExit("gear: %s's look names the shape '%s', which gear.py does not draw" % (item_id, look.shape))
    return shapes[look.shape](look)


def hats():
    """(item id, piece) of every hat with a look, in the table's order."""
    return [(i, worn(HAT_SHAPES, i, look)) for i, look in gear_table.looks(gear_table.HATS).items()]


def bracelets():
    """(item id, piece) of every bracelet with a look, in the table's order."""
    return [(i, worn(BRACELET_SHAPES, i, look)) for i, look in gear_table.looks(gear_table.BRACELETS).items()]
