"""Struck reactions, special moves, runs, menu idles and the victory and defeat poses."""
from pose import Anim, P, arm, body, grounded, leg

UPRIGHT = P(leg("R", -88, -92), leg("L", -93, -90), body(90), arm("R", -85, -75), arm("L", -95, -85))
LYING_BACK = P(leg("R", -80, -95), leg("L", -100, -90), body(90, 100), arm("R", -20, 10), arm("L", 30, 60),
               Hip=92, hip=(-0.75, -0.72))
LYING_FRONT = P(leg("R", -95, -70), leg("L", -85, -80), body(90, 80), arm("R", 150, 170), arm("L", -60, -20),
                Hip=-90, hip=(0.35, -0.72))
BRACED = P(leg("R", -70, -100), leg("L", -115, -95), body(88))


def _at(pose, **kw):
    out = dict(pose)
    out.update(kw)
    return out


def got_hit():
    """Struck reactions by name: each is thrown by the blow and ends on the ground."""
    fling = P(arm("R", 40, 70), arm("L", 60, 100))
    out = {}
    out["GotHitSide0"] = Anim([  # knocked back onto the back
        (0.0, grounded(P(BRACED, arm("R", -60, 40), arm("L", -70, 60))), "out"),
        (0.1, _at(P(BRACED, fling, body(110, 120)), Hip=20, hip=(-0.25, -0.02)), None),
        (0.32, _at(P(LYING_BACK, fling), Hip=70, hip=(-0.6, -0.4)), "in"),
        (0.5, LYING_BACK, None), (0.6, LYING_BACK, None)])
    out["GotHitSide1"] = Anim([  # spun round, falls forward
        (0.0, grounded(BRACED), "out"),
        (0.12, _at(P(BRACED, body(60, 40), arm("R", -150, -120), arm("L", 160, 170)), Hip=-15, hip=(-0.2, -0.05)), None),
        (0.35, _at(P(LYING_FRONT, body(70)), Hip=-60, hip=(-0.05, -0.45)), "in"),
        (0.55, _at(LYING_FRONT, hip=(0.05, -0.72)), None), (0.65, _at(LYING_FRONT, hip=(0.05, -0.72)), None)])
    out["GotHitSide2"] = Anim([  # knees buckle, topples back
        (0.0, grounded(BRACED), "out"),
        (0.1, P(leg("R", -20, -120), leg("L", -140, -100), body(105, 120), fling, hip=(-0.15, -0.3)), None),
        (0.3, P(leg("R", 0, -110), leg("L", -20, -120), body(120, 130), fling, Hip=30, hip=(-0.3, -0.55)), "in"),
        (0.55, LYING_BACK, None), (0.65, LYING_BACK, None)])
    out["GotHitUp0"] = Anim([  # launched up and back
        (0.0, grounded(BRACED), "out"),
        (0.15, P(leg("R", -60, -120), leg("L", -100, -140), body(110, 125), arm("R", 90, 120), arm("L", 110, 140),
                 Hip=40, hip=(-0.25, 0.5)), None),
        (0.36, _at(P(LYING_BACK, arm("R", 120, 150)), Hip=110, hip=(-0.55, 0.1)), "in"),
        (0.55, LYING_BACK, None), (0.65, LYING_BACK, None)])
    out["GotHitUp1"] = Anim([  # flipped over, lands face down
        (0.0, grounded(BRACED), "out"),
        (0.15, P(leg("R", -40, -90), leg("L", -60, -120), body(100, 120), arm("R", 100, 140), arm("L", 80, 120),
                 Hip=100, hip=(-0.2, 0.55)), None),
        (0.35, P(leg("R", -60, -100), leg("L", -70, -110), body(90), arm("R", 160, 170), arm("L", 140, 160),
                 Hip=210, hip=(-0.4, 0.25)), "in"),
        (0.55, _at(LYING_FRONT, Hip=270, hip=(-0.35, -0.72)), None),
        (0.65, _at(LYING_FRONT, Hip=270, hip=(-0.35, -0.72)), None)])
    out["GotHitDown0"] = Anim([  # smashed into the ground face first
        (0.0, grounded(BRACED), "out"),
        (0.08, P(leg("R", -20, -130), leg("L", -150, -110), body(40, 10), arm("R", -100, -120), arm("L", -110, -130),
                 hip=(0.0, -0.38)), None),
        (0.3, _at(LYING_FRONT, Hip=-55, hip=(0.15, -0.55)), "in"),
        (0.48, LYING_FRONT, None), (0.6, LYING_FRONT, None)])
    out["GotHitDown1"] = Anim([  # crumples to the knees, then falls back
        (0.0, grounded(BRACED), "out"),
        (0.12, P(leg("R", -5, -90), leg("L", -90, -175, -90), body(70, 40), arm("R", -90, -90), arm("L", -95, -95),
                 hip=(0.0, -0.4)), None),
        (0.3, P(leg("R", -5, -90), leg("L", -90, -175, -90), body(100, 120), arm("R", -60, -30), arm("L", -70, -40),
                Hip=10, hip=(-0.05, -0.42)), "in"),
        (0.55, LYING_BACK, None), (0.65, LYING_BACK, None)])
    return out


def specials():
    arms_up = P(arm("R", 95, 100), arm("L", 80, 85))
    lightning = Anim([
        (0.0, grounded(UPRIGHT), "inout"),
        (0.3, grounded(P(UPRIGHT, body(95, 110), arms_up, leg("R", -75, -100), leg("L", -110, -95))), None),
        (0.6, grounded(P(UPRIGHT, body(98, 115), arm("R", 100, 95), arm("L", 85, 80), leg("R", -70, -102), leg("L", -114, -94))), None),
        (1.4, grounded(P(UPRIGHT, body(96, 110), arms_up, leg("R", -75, -100), leg("L", -110, -95))), "inout"),
        (1.6, grounded(UPRIGHT), None)],
        events=[(0.6, "lightningStrike", 1), (1.4, "lightningStrike", 0)])
    stop = Anim([
        (0.0, grounded(UPRIGHT), "inout"),
        (0.3, grounded(P(UPRIGHT, arm("R", 5, 20, 110), arm("L", 120, 100), leg("R", -70, -100), leg("L", -112, -95))), None),
        (0.5, grounded(P(UPRIGHT, arm("R", 0, 10, 100), arm("L", 125, 110), leg("R", -70, -100), leg("L", -112, -95))), None),
        (1.2, grounded(P(UPRIGHT, arm("R", 0, 10, 100), arm("L", 125, 110), leg("R", -70, -100), leg("L", -112, -95))), "inout"),
        (1.4, grounded(UPRIGHT), None)],
        events=[(0.5, "stopTime", 1), (1.2, "stopTime", 0)])
    guard = grounded(P(leg("R", -45, -110), leg("L", -128, -95, -10), body(80, 70), arm("R", 40, 155), arm("L", 55, 150)))
    block = Anim([
        (0.0, grounded(UPRIGHT), "out"), (0.15, guard, None),
        (0.3, grounded(P(leg("R", -50, -108), leg("L", -125, -95, -10), body(84, 76), arm("R", 50, 160), arm("L", 60, 155))), None),
        (1.0, guard, "inout"), (1.2, grounded(UPRIGHT), None)],
        events=[(0.3, "block", 1), (1.0, "block", 0)])
    return {"LightningGod": lightning, "StopTime": stop, "Block": block}


def run(period, lean=76, reach=1.0, arms=(-135, -55, -35, 45), heavy=False):
    """A running loop: contact, passing, opposite contact, opposite passing."""
    bu, bf, fu, ff = arms
    def contact(front, back, up):
        return P(leg(front, -90 + 45 * reach, -95 + 20 * reach, 5), leg(back, -90 - 40 * reach, -150, -40),
                 body(lean + (2 if up else 0), lean + 8), arm(front == "R" and "L" or "R", fu, ff), arm(front, bu, bf),
                 hip=(0.0, -0.06 if heavy else -0.03))
    def passing(front, back):
        return P(leg(front, -95, -120, -10), leg(back, -78, -150, -50),
                 body(lean + 3, lean + 10), arm("R", -90, -20), arm("L", -90, -20), hip=(0.0, 0.03 if heavy else 0.05))
    q = period / 4
    return Anim([(0.0, contact("R", "L", False), "out"), (q, passing("L", "R"), "in"),
                 (2 * q, contact("L", "R", False), "out"), (3 * q, passing("R", "L"), "in"),
                 (period, contact("R", "L", False), None)])


def general_idle():
    low = grounded(P(UPRIGHT, body(89, 87), arm("R", -83, -72), arm("L", -93, -82), leg("R", -86, -94)))
    return Anim([(0.0, grounded(UPRIGHT), "inout"), (1.0, low, "inout"), (2.0, grounded(UPRIGHT), None)])


def victory_poses():
    stand = P(UPRIGHT, leg("R", -78, -98), leg("L", -105, -90))
    out = {}
    def loop(a, b, period=1.6):
        return Anim([(0.0, grounded(a), "inout"), (period / 2, grounded(b), "inout"), (period, grounded(a), None)])
    out["VictoryPose0"] = loop(P(stand, arm("R", 70, 110), arm("L", -80, -60)), P(stand, arm("R", 85, 95), arm("L", -80, -60), body(92, 100)), 0.8)
    # A salute: the forearms raised across the chest, a small bow and back.
    out["VictoryPose1"] = loop(P(stand, arm("R", -70, 170), arm("L", -60, 175), body(90, 92)), P(stand, arm("R", -70, 170), arm("L", -60, 175), body(90, 78)), 1.2)
    # Triumph: both arms up to the sky.
    out["VictoryPose2"] = loop(P(stand, arm("R", 120, 110), arm("L", 65, 75), body(88, 100)), P(stand, arm("R", 110, 100), arm("L", 75, 85), body(94, 105)))
    out["VictoryPose3"] = Anim([(0.0, grounded(P(stand, arm("R", -60, 150), arm("L", -95, -85))), "inout"),
                                (0.6, grounded(P(stand, body(35, 20), arm("R", -120, 80), arm("L", -140, -120))), None),
                                (1.2, grounded(P(stand, body(35, 20), arm("R", -120, 80), arm("L", -140, -120))), "inout"),
                                (1.8, grounded(P(stand, arm("R", -60, 150), arm("L", -95, -85))), None)])
    out["VictoryPose4"] = loop(P(stand, arm("R", 0, 95), arm("L", 180, 95), body(90, 95)), P(stand, arm("R", 10, 110), arm("L", 170, 80), body(90, 100)), 1.0)
    out["VictoryPose5"] = Anim([  # taunting dance
        (0.0, grounded(P(stand, arm("R", 130, 160), arm("L", 40, 60), body(84), hip=(-0.05, 0))), "inout"),
        (0.4, grounded(P(stand, arm("R", 40, 60), arm("L", 130, 160), body(96), leg("R", -60, -110), hip=(0.05, 0))), "inout"),
        (0.8, grounded(P(stand, arm("R", 130, 160), arm("L", 40, 60), body(84), hip=(-0.05, 0))), None)])
    kneel = P(leg("R", -5, -90, 0), leg("L", -90, -178, -90), body(70, 35), arm("R", -95, -95), arm("L", -100, -100), hip=(0.0, -0.4))
    out["DefeatPose0"] = Anim([(0.0, kneel, "inout"), (1.0, P(kneel, body(66, 30), hip=(0.0, -0.42)), "inout"), (2.0, kneel, None)])
    sit = P(leg("R", 30, -30, 40), leg("L", 20, -40, 40), body(70, 40), arm("R", -20, 110), arm("L", -30, 100), Hip=0, hip=(-0.05, -0.64))
    out["DefeatPose1"] = Anim([(0.0, sit, "inout"), (0.7, P(sit, body(64, 30), arm("R", -15, 120)), "inout"), (1.4, sit, None)])
    return out
