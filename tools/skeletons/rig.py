"""The fighter rig: bone hierarchy, setup pose and draw order.

Coordinates are skeleton space in game units, origin between the feet, the fighter facing +x.
"R" limbs are the near side (drawn in front), "L" limbs the far side.
"""
import math

# name, parent, x, y, rotation (degrees, local), length
BONES = [
    ("root", None, 0.0, 0.0, 0.0, 0.0),
    ("Hip", "root", 0.0, 0.82, 0.0, 0.05),
    ("Torso", "Hip", 0.0, 0.02, 90.0, 0.45),
    ("Neck", "Torso", 0.45, 0.0, 0.0, 0.08),
    ("Head", "Neck", 0.10, 0.0, 0.0, 0.26),
    ("UpperArmL", "Torso", 0.40, 0.03, 180.0, 0.28),
    ("ForearmL", "UpperArmL", 0.28, 0.0, 0.0, 0.26),
    ("HandL", "ForearmL", 0.26, 0.0, 0.0, 0.08),
    ("LeftHandWeapon", "HandL", 0.04, 0.0, 0.0, 0.0),
    ("UpperArmR", "Torso", 0.40, -0.01, 180.0, 0.28),
    ("ForearmR", "UpperArmR", 0.28, 0.0, 0.0, 0.26),
    ("HandR", "ForearmR", 0.26, 0.0, 0.0, 0.08),
    ("RightHandWeapon", "HandR", 0.04, 0.0, 0.0, 0.0),
    ("LowerHandle", "HandR", 0.04, -0.10, 0.0, 0.0),
    ("ThighL", "Hip", -0.02, -0.02, -90.0, 0.38),
    ("ShinL", "ThighL", 0.38, 0.0, 0.0, 0.38),
    ("FootL", "ShinL", 0.38, 0.0, 90.0, 0.14),
    ("ThighR", "Hip", 0.02, -0.02, -90.0, 0.38),
    ("ShinR", "ThighR", 0.38, 0.0, 0.0, 0.38),
    ("FootR", "ShinR", 0.38, 0.0, 90.0, 0.14),
]

BONE_INDEX = {b[0]: i for i, b in enumerate(BONES)}
PARENT = {b[0]: b[1] for b in BONES}
SETUP_ROT = {b[0]: b[4] for b in BONES}

# Slots back to front: name, bone, setup attachment (or None).
SLOTS = [
    ("UpperArmL", "UpperArmL", "UpperArmL"),
    ("ForearmL", "ForearmL", "ForearmL"),
    ("InnerLeftHandWeapon", "LeftHandWeapon", "InnerLeftHandWeapon"),
    ("InnerLeftHandWeaponArt", "LeftHandWeapon", "InnerLeftHandWeaponArt"),
    ("HandL", "HandL", "HandL"),
    ("OuterLeftHandWeapon", "LeftHandWeapon", "OuterLeftHandWeapon"),
    ("OuterLeftHandWeaponArt", "LeftHandWeapon", "OuterLeftHandWeaponArt"),
    ("ThighL", "ThighL", "ThighL"),
    ("ShinL", "ShinL", "ShinL"),
    ("FootL", "FootL", "FootL"),
    ("Cape", "Neck", None),
    ("ThighR", "ThighR", "ThighR"),
    ("ShinR", "ShinR", "ShinR"),
    ("FootR", "FootR", "FootR"),
    ("Pelvis", "Hip", "Pelvis"),
    ("Torso", "Torso", "Torso"),
    ("Belt", "Torso", "Belt"),
    ("Neck", "Neck", "Neck"),
    ("Head", "Head", "Head"),
    ("Face", "Head", "Face"),
    ("Hat", "Head", None),
    ("Weapon", "LowerHandle", "Weapon"),
    ("WeaponArt", "LowerHandle", "WeaponArt"),
    ("UpperArmR", "UpperArmR", "UpperArmR"),
    ("ForearmR", "ForearmR", "ForearmR"),
    ("Bracer", "ForearmR", None),
    ("InnerRightHandWeapon", "RightHandWeapon", "InnerRightHandWeapon"),
    ("InnerRightHandWeaponArt", "RightHandWeapon", "InnerRightHandWeaponArt"),
    ("HandR", "HandR", "HandR"),
    ("OuterRightHandWeapon", "RightHandWeapon", "OuterRightHandWeapon"),
    ("OuterRightHandWeaponArt", "RightHandWeapon", "OuterRightHandWeaponArt"),
]

SLOT_BONE = {s[0]: s[1] for s in SLOTS}


def _setup_world():
    """Affine (a, b, c, d, x, y) of every bone in the setup pose."""
    world = {}
    for name, parent, x, y, rot, _ in BONES:
        r = math.radians(rot)
        la, lb, lc, ld = math.cos(r), -math.sin(r), math.sin(r), math.cos(r)
        pa, pb, pc, pd, px, py = world[parent] if parent else (1, 0, 0, 1, 0, 0)
        world[name] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                       pa * x + pb * y + px, pc * x + pd * y + py)
    return world


SETUP_WORLD = _setup_world()


def to_bone_space(bone, points):
    """Setup-pose skeleton-space points, expressed in `bone`'s own space."""
    a, b, c, d, x, y = SETUP_WORLD[bone]
    det = a * d - b * c
    out = []
    for px, py in points:
        dx, dy = px - x, py - y
        out.append(((d * dx - b * dy) / det, (-c * dx + a * dy) / det))
    return out


def body_frame_angles(pose):
    """Angle of every bone in the body frame (the hip's), the pose's entries overriding."""
    frame = {}
    for name, parent, *_ in BONES:
        if name in ("root", "Hip"):
            frame[name] = 0.0
        elif name in pose:
            frame[name] = float(pose[name])
        else:
            frame[name] = frame[parent] + SETUP_ROT[name]
    return frame


def rotation_offsets(pose):
    """Per bone, the local rotation of `pose` minus the setup rotation (degrees, unwrapped later)."""
    frame = body_frame_angles(pose)
    out = {}
    for name, parent, *_ in BONES:
        if name == "root":
            out[name] = 0.0
        elif name == "Hip":
            out[name] = float(pose.get("Hip", 0.0))
        else:
            local = frame[name] - (frame[parent] if parent != "Hip" else 0.0)
            off = local - SETUP_ROT[name]
            out[name] = (off + 180.0) % 360.0 - 180.0
    return out
