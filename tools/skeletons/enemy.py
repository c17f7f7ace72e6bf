"""Animations only the enemies play."""
from moves import BRACED, LYING_BACK, UPRIGHT, got_hit
from pose import Anim, P, arm, body, grounded, leg

BODY_SLOTS = ["UpperArmL", "ForearmL", "HandL", "ThighL", "ShinL", "FootL", "ThighR", "ShinR", "FootR", "Pelvis",
              "Torso", "Belt", "Neck", "Head", "Face", "UpperArmR", "ForearmR", "HandR",
              "InnerLeftHandWeapon", "InnerRightHandWeapon", "OuterLeftHandWeapon", "OuterRightHandWeapon", "Weapon"]


def brute_block():
    cover = grounded(P(leg("R", -50, -108), leg("L", -125, -95, -10), body(92, 84), arm("R", 35, 150), arm("L", 45, 145)))
    return Anim([(0.0, grounded(BRACED), "out"), (0.08, cover, None), (0.5, cover, None)])


def brute_hit():
    wind = grounded(P(leg("R", -80, -95), leg("L", -105, -92), body(102, 108), arm("R", 150, 115), arm("L", 140, 110)))
    smash = grounded(P(leg("R", -45, -110), leg("L", -128, -95, -10), body(60, 68), arm("R", -15, -45), arm("L", -25, -50)))
    after = grounded(P(leg("R", -45, -110), leg("L", -128, -95, -10), body(56, 62), arm("R", -35, -70), arm("L", -45, -75)))
    stand = grounded(P(BRACED, body(86, 90), arm("R", -55, 10), arm("L", -70, 0)))
    return Anim([(0.0, wind, "in"), (0.06, smash, None), (0.09, smash, "out"), (0.2, after, "inout"), (0.6, stand, None)])


def brute_got_hit():
    base = got_hit()["GotHitSide0"]
    heavy = [(t * 1.2, dict(p), c) for t, p, c in base.keys]
    return Anim(heavy)


def blink():
    crouch = grounded(P(leg("R", -40, -112), leg("L", -132, -96, -10), body(70, 60), arm("R", -100, -60), arm("L", -110, -70)))
    rise = grounded(P(BRACED, body(84, 88), arm("R", -45, 15, 60), arm("L", -75, 40, 110)))
    fade = [(0.0, "ffffffff", "in"), (0.06, "ffffff10", None), (0.14, "ffffff10", "out"), (0.24, "ffffffff", None)]
    return Anim([(0.0, grounded(BRACED), "out"), (0.06, crouch, None), (0.14, crouch, "out"), (0.3, rise, None)],
                colors={s: fade for s in BODY_SLOTS})


def blink_hit():
    wind = grounded(P(BRACED, body(92), arm("R", -80, 60, 40), arm("L", -70, 50, 100)))
    hit = grounded(P(leg("R", -55, -105), leg("L", -125, -112, -15), body(76, 80), arm("R", 0, 0, 5), arm("L", -60, 40, 90)))
    return Anim([(0.0, wind, "in"), (0.05, hit, None), (0.08, hit, "out"), (0.2, P(hit, arm("R", 5, 3, 0)), "inout"),
                 (0.5, grounded(P(BRACED, body(86, 88), arm("R", -45, 15, 60), arm("L", -75, 40, 110))), None)])


def lightning_struct():
    a = P(UPRIGHT, body(100, 120), arm("R", 60, 100), arm("L", 130, 160), leg("R", -80, -100), leg("L", -100, -85))
    b = P(UPRIGHT, body(82, 70), arm("R", 120, 150), arm("L", 50, 80), leg("R", -95, -85), leg("L", -85, -100))
    keys = []
    for i in range(8):
        keys.append((i * 0.06, grounded(a if i % 2 == 0 else b), "stepped"))
    keys.append((0.48, grounded(a), "in"))
    keys.append((0.85, LYING_BACK, None))
    keys.append((1.0, LYING_BACK, None))
    flash = [(0.0, "ffffffff", None)]
    for i in range(8):
        flash.append((0.03 + i * 0.06, "bfe6ffff" if i % 2 == 0 else "ffffffff", None))
    flash += [(0.5, "ffffffff", None), (0.85, "3a3a3aff", None)]
    return Anim(keys, colors={s: flash for s in BODY_SLOTS})


def enemy_only():
    return {"BruteRun": None, "BlinkerRun": None, "BruteBlock": brute_block(), "BruteHit": brute_hit(),
            "BruteGotHit": brute_got_hit(), "Blink": blink(), "BlinkHit": blink_hit(),
            "LightningStruct": lightning_struct()}


def kind_marks():
    """Head pieces that colour-blind mode puts on the brute and the blinker, so that the three kinds
    differ by silhouette as well as by colour: the plain enemy stays bare-headed, the brute wears
    a broad helmet with two heavy horns, the blinker a tall hood drawn to a point. Keyed by skin."""
    from shapes import poly
    brute = [(-0.17, 1.5), (-0.19, 1.6), (-0.3, 1.66), (-0.36, 1.84), (-0.25, 1.72), (-0.13, 1.69), (0.01, 1.71),
             (0.15, 1.69), (0.27, 1.72), (0.38, 1.84), (0.32, 1.66), (0.21, 1.6), (0.19, 1.5)]
    hood = [(0.15, 1.56), (0.12, 1.66), (0.02, 1.96), (-0.1, 1.68), (-0.19, 1.55), (-0.2, 1.36), (-0.1, 1.38),
            (-0.12, 1.52), (-0.03, 1.64), (0.08, 1.6)]
    return {"brute": {"Hat": {"Kinds/brute": poly("Head", brute, "2e2a28ff")}},
            "blinker": {"Hat": {"Kinds/blinker": poly("Head", hood, "1d2420ff")}}}
