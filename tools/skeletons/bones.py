"""A skin that turns the fighter into a skeleton: for each body slot, the bones that replace its
flesh, drawn in setup space over the same bone as the body part (see shapes.body) so that they
move exactly as the flesh would. The Dresser shows them in place of the body's own attachments
while the skin is worn; the attachment of slot S is named "Skins/<skin id>/S"."""
import gear
from shapes import circle

INK = gear.INK
SOCKET = "#2a2228"
RAGE = "#ff3b1f"


def _long_bone(x, top, bottom, width, knob):
    """A limb bone standing upright from `bottom` to `top`, its shaft `width` across, knobbed at both ends."""
    h = width / 2
    return [(x + h, bottom + knob), (x + knob, bottom + knob * 0.2), (x + knob * 0.7, bottom - knob * 0.6), (x, bottom - knob * 0.3),
            (x - knob * 0.7, bottom - knob * 0.6), (x - knob, bottom + knob * 0.2), (x - h, bottom + knob),
            (x - h, top - knob), (x - knob, top - knob * 0.2), (x - knob * 0.7, top + knob * 0.6), (x, top + knob * 0.3),
            (x + knob * 0.7, top + knob * 0.6), (x + knob, top - knob * 0.2), (x + h, top - knob)]


def _pair(x, top, bottom, width, knob, gap, colour):
    """Two bones side by side (forearm, shin): the front one the outline, the back one a detail."""
    return gear.Piece(_long_bone(x + gap, top, bottom, width, knob), colour,
                      [("poly", _long_bone(x - gap, top - knob, bottom + knob, width * 0.8, knob * 0.8), colour)])


def skull(colour):
    cranium = gear.arc(0.0, 1.535, 0.115, 0.12, -20, 200, 14)
    jaw = [(-0.07, 1.45), (0.0, 1.41), (0.09, 1.415), (0.118, 1.455)]
    details = [("circle", (0.065, 1.54, 0.032), SOCKET),
               ("poly", [(0.1, 1.5), (0.112, 1.478), (0.09, 1.478)], SOCKET)]
    for k in range(4):  # teeth
        x = 0.04 + 0.02 * k
        details.append(("line", [(x, 1.455), (x, 1.43)], SOCKET, 0.006))
    details.append(("line", [(-0.05, 1.46), (0.11, 1.45)], SOCKET, 0.006))
    return gear.Piece(cranium + jaw, colour, details)


def _inked(points, colour, width):
    """A bone drawn as a stroke, edged in ink as the outlines of the other bones are."""
    return [("line", points, INK, width + 0.012), ("line", points, colour, width)]


def ribcage(colour):
    spine = [(-0.09, 0.86), (-0.06, 0.86), (-0.055, 1.3), (-0.085, 1.3)]
    details = _inked([(-0.06, 1.27), (0.02, 1.295), (0.1, 1.28)], colour, 0.03)  # the collarbone
    for k in range(5):  # ribs, from the spine round to the breastbone
        y = 1.22 - 0.055 * k
        details += _inked([(-0.07, y), (0.0, y + 0.02), (0.09, y - 0.025), (0.1, y - 0.04)], colour, 0.026)
    details += _inked([(0.1, 1.25), (0.095, 1.02)], colour, 0.03)  # the breastbone
    for k in range(8):
        details.append(("line", [(-0.09, 0.89 + 0.055 * k), (-0.055, 0.89 + 0.055 * k)], SOCKET, 0.006))
    return gear.Piece(spine, colour, details)


def pelvis(colour):
    outline = [(-0.11, 0.9), (0.1, 0.9), (0.085, 0.8), (0.03, 0.745), (-0.03, 0.745), (-0.09, 0.8)]
    return gear.Piece(outline, colour, [("circle", (-0.04, 0.82, 0.022), SOCKET), ("circle", (0.04, 0.82, 0.022), SOCKET)])


def lower_spine(colour):
    outline = [(-0.092, 0.86), (-0.058, 0.86), (-0.056, 0.94), (-0.09, 0.94)]
    return gear.Piece(outline, colour, [("line", [(-0.09, 0.9), (-0.058, 0.9)], SOCKET, 0.006)])


def neck(colour):
    outline = [(-0.02, 1.28), (0.025, 1.28), (0.025, 1.43), (-0.02, 1.43)]
    return gear.Piece(outline, colour, [("line", [(-0.02, 1.31 + 0.035 * k), (0.025, 1.31 + 0.035 * k)], SOCKET, 0.006)
                                        for k in range(4)])


def hand(x, colour):
    details = [d for k in range(3) for d in _inked([(x - 0.02 + 0.02 * k, 0.645), (x - 0.024 + 0.022 * k, 0.6)], colour, 0.014)]
    return gear.Piece(circle(x, 0.665, 0.03, 10), colour, details)


def foot(x, colour):
    outline = [(x - 0.04, 0.005), (x + 0.15, 0.005), (x + 0.15, 0.03), (x + 0.05, 0.06), (x - 0.03, 0.075)]
    return gear.Piece(outline, colour, [("line", [(x + 0.06, 0.01), (x + 0.06, 0.045)], SOCKET, 0.006),
                                        ("line", [(x + 0.1, 0.01), (x + 0.1, 0.03)], SOCKET, 0.006)])


def skeleton(colour):
    """Slot name -> (bone, piece) of the whole figure in bones."""
    out = {}
    for side in ("L", "R"):
        dx = -0.03 if side == "L" else 0.0
        lx = -0.02 if side == "L" else 0.02
        out["UpperArm" + side] = gear.Piece(_long_bone(dx, 1.25, 0.98, 0.032, 0.026), colour)
        out["Forearm" + side] = _pair(dx, 0.96, 0.72, 0.024, 0.02, 0.014, colour)
        out["Hand" + side] = hand(dx, colour)
        out["Thigh" + side] = gear.Piece(_long_bone(lx, 0.8, 0.45, 0.038, 0.032), colour)
        out["Shin" + side] = _pair(lx, 0.42, 0.08, 0.03, 0.026, 0.016, colour)
        out["Foot" + side] = foot(lx, colour)
    out.update({"Pelvis": pelvis(colour), "Torso": ribcage(colour), "Belt": lower_spine(colour), "Neck": neck(colour),
                "Head": skull(colour)})
    return out


def eyes():
    """The Face slot's glowing eye, a plain polygon in the socket."""
    return circle(0.07, 1.54, 0.013, 8)


def pieces():
    """(skin id, slot, piece) of every skin whose look is bones, in the table's order."""
    return [(skin_id, slot, piece) for skin_id, look in gear.gear_table.looks(gear.gear_table.SKINS).items() if look.bones
            for slot, piece in skeleton(look.bones).items()]
