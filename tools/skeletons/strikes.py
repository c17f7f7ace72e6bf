"""Guards, idles and the four combo strikes of every weapon type.

Every strike starts in its wind-up, reaches its hit pose at HIT (the dash lands there: 0.05 s
of dash at 1.2x playback is 0.06 s of animation), follows through and settles back into the
weapon's guard, which is also the first pose of its idle.
"""
from pose import Anim, P, arm, body, grounded, leg

HIT = 0.05
FOLLOW = 0.14
SETTLE = 0.45
END = 0.5

STANCE = P(leg("R", -70, -102), leg("L", -114, -94))
LUNGE = P(leg("R", -55, -105), leg("L", -125, -112, -15))
CROUCH = P(leg("R", -40, -110), leg("L", -130, -95, -10))
RISE = P(leg("R", -80, -95), leg("L", -105, -92, -10))

GUARDS = {
    "Fist": P(STANCE, body(86, 88), arm("R", -55, 60), arm("L", -70, 75)),
    "Dagger": P(STANCE, body(86, 88), arm("R", -45, 15, 60), arm("L", -75, 40, 110)),
    "Sword": P(STANCE, body(88, 90), arm("R", -60, -5, 55), arm("L", -68, -2, 55)),
    "Axe": P(STANCE, body(88, 90), arm("R", -25, 75, 150), arm("L", -45, 55, 150)),
    "Polearm": P(STANCE, body(86, 88), arm("R", -65, -15, 20), arm("L", -95, 5, 20)),
}

# (wind-up, hit, follow-through) overrides of the guard, per weapon, strikes 0 to 3.
STRIKES = {
    "Fist": [  # jab, cross, uppercut, hammer fist
        (P(body(88), arm("R", -60, 70)), P(LUNGE, body(80, 84), arm("R", 2, 0)), P(LUNGE, body(80), arm("R", 6, 4))),
        (P(body(94), arm("L", -85, 65)), P(LUNGE, body(74, 80), arm("L", 4, 0), arm("R", -75, 80)),
         P(LUNGE, body(72), arm("L", 8, 6), arm("R", -75, 80))),
        (P(CROUCH, body(80), arm("R", -95, -20)), P(RISE, body(96, 100), arm("R", 60, 95)), P(RISE, body(98, 105), arm("R", 75, 110))),
        (P(RISE, body(102, 105), arm("R", 150, 125), arm("L", 140, 120)),
         P(CROUCH, body(62, 70), arm("R", -25, -55), arm("L", -35, -60)),
         P(CROUCH, body(58, 64), arm("R", -40, -75), arm("L", -45, -80))),
    ],
    "Dagger": [  # rising slash, downward stab, thrust, double stab
        (P(CROUCH, body(82), arm("R", -110, -80, -40)), P(RISE, body(96, 100), arm("R", 55, 80, 140)),
         P(RISE, body(98), arm("R", 75, 100, 160))),
        (P(RISE, body(100), arm("L", 130, 150, 175), arm("R", -70, 30, 60)),
         P(CROUCH, body(68, 74), arm("L", -5, -40, -70), arm("R", -80, 40, 80)),
         P(CROUCH, body(64), arm("L", -20, -60, -85), arm("R", -80, 40, 80))),
        (P(body(90), arm("R", -75, 40, 30)), P(LUNGE, body(78, 82), arm("R", 0, 0, 10)), P(LUNGE, body(76), arm("R", 4, 2, 8))),
        (P(RISE, body(102), arm("R", 140, 160, 175), arm("L", 130, 150, 175)),
         P(CROUCH, body(62, 70), arm("R", -10, -45, -75), arm("L", -20, -50, -80)),
         P(CROUCH, body(58), arm("R", -25, -65, -90), arm("L", -30, -70, -95))),
    ],
    "Sword": [  # overhead cut, rising cut, rising thrust, horizontal slash
        (P(RISE, body(100), arm("R", 125, 150, 160), arm("L", 115, 140, 160)),
         P(LUNGE, body(70, 76), arm("R", -20, -20, -5), arm("L", -30, -25, -5)),
         P(LUNGE, body(66), arm("R", -45, -50, -50), arm("L", -50, -55, -50))),
        (P(CROUCH, body(80), arm("R", -110, -130, -150), arm("L", -115, -130, -150)),
         P(RISE, body(96, 100), arm("R", 60, 85, 110), arm("L", 50, 80, 110)),
         P(RISE, body(100), arm("R", 85, 110, 135), arm("L", 75, 105, 135))),
        (P(CROUCH, body(84), arm("R", -70, -75, -40), arm("L", -80, -75, -40)),
         P(LUNGE, body(88, 94), arm("R", 25, 35, 60), arm("L", 15, 30, 60)),
         P(LUNGE, body(90), arm("R", 35, 45, 70), arm("L", 25, 40, 70))),
        (P(body(94), arm("R", -20, 120, 175), arm("L", -35, 110, 175)),
         P(LUNGE, body(80, 84), arm("R", -5, 0, 5), arm("L", -15, -5, 5)),
         P(LUNGE, body(76), arm("R", -30, -50, -60), arm("L", -40, -55, -60))),
    ],
    "Axe": [  # overhead chop, rising swing, wide swing, rising uppercut
        (P(RISE, body(104), arm("R", 140, 160, 190), arm("L", 130, 150, 190)),
         P(CROUCH, body(62, 70), arm("R", -25, -30, -30), arm("L", -35, -35, -30)),
         P(CROUCH, body(58), arm("R", -45, -65, -80), arm("L", -50, -70, -80))),
        (P(CROUCH, body(78), arm("R", -120, -140, -170), arm("L", -125, -140, -170)),
         P(RISE, body(98, 102), arm("R", 55, 80, 100), arm("L", 45, 75, 100)),
         P(RISE, body(102), arm("R", 85, 115, 140), arm("L", 75, 110, 140))),
        (P(body(96), arm("R", 10, 120, 200), arm("L", 0, 110, 200)),
         P(LUNGE, body(78, 82), arm("R", -5, 5, 20), arm("L", -15, 0, 20)),
         P(LUNGE, body(74), arm("R", -40, -60, -60), arm("L", -50, -65, -60))),
        (P(CROUCH, body(80), arm("R", -100, -120, -120), arm("L", -105, -125, -120)),
         P(RISE, body(96, 100), arm("R", 50, 70, 80), arm("L", 40, 65, 80)),
         P(RISE, body(100), arm("R", 80, 100, 120), arm("L", 70, 95, 120))),
    ],
    "Polearm": [  # lunge thrust, second thrust, overhead slam, rising sweep
        (P(body(94), arm("R", -85, -40, 25), arm("L", -110, -20, 25)),
         P(LUNGE, body(78, 82), arm("R", -8, 0, 5), arm("L", -30, 5, 5)),
         P(LUNGE, body(76), arm("R", -4, 2, 3), arm("L", -25, 8, 3))),
        (P(body(92), arm("R", -80, -35, 40), arm("L", -105, -10, 40)),
         P(LUNGE, body(80, 84), arm("R", -5, 5, -5), arm("L", -25, 10, -5)),
         P(LUNGE, body(78), arm("R", 0, 8, -10), arm("L", -20, 12, -10))),
        (P(RISE, body(102), arm("R", 115, 130, 120), arm("L", 100, 120, 120)),
         P(CROUCH, body(66, 72), arm("R", -15, -20, -15), arm("L", -35, -15, -15)),
         P(CROUCH, body(62), arm("R", -30, -40, -35), arm("L", -45, -30, -35))),
        (P(CROUCH, body(80), arm("R", -100, -80, -50), arm("L", -120, -60, -50)),
         P(RISE, body(96, 100), arm("R", 20, 40, 60), arm("L", -10, 50, 60)),
         P(RISE, body(100), arm("R", 40, 60, 80), arm("L", 10, 70, 80))),
    ],
}


def guard(weapon):
    return grounded(GUARDS[weapon])


def strike(weapon, n):
    g = GUARDS[weapon]
    wind, hit, follow = STRIKES[weapon][n]
    lunge = (0.1, 0.0)
    return Anim([
        (0.0, grounded(P(g, wind)), "in"),
        (HIT, _moved(grounded(P(g, hit)), lunge), None),
        (HIT + 0.03, _moved(grounded(P(g, hit)), lunge), "out"),
        (FOLLOW, _moved(grounded(P(g, follow)), lunge), "inout"),
        (SETTLE, guard(weapon), None),
        (END, guard(weapon), None),
    ])


def idle(weapon):
    g = GUARDS[weapon]
    breathe = P(g, {k: v + (3 if k.startswith(("UpperArm", "Forearm")) else 0) for k, v in g.items()
                    if k.startswith(("UpperArm", "Forearm"))})
    low = grounded(P(breathe, leg("R", g["ThighR"] + 4, g["ShinR"] - 3), leg("L", g["ThighL"] - 3, g["ShinL"] - 2)))
    return Anim([(0.0, guard(weapon), "inout"), (0.6, low, "inout"), (1.2, guard(weapon), None)])


def _moved(pose, delta):
    out = dict(pose)
    x, y = out.get("hip", (0.0, 0.0))
    out["hip"] = (x + delta[0], y + delta[1])
    return out
