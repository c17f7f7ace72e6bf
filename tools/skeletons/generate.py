#!/usr/bin/env python3
"""Writes the fighter and enemy skeletons to assets/Skeletons/.

    generate.py            write Fighter.json and Enemy.json, and the skin masks in assets/Textures/
    generate.py --check    exit 1 when the committed files differ from what would be written

Hat and bracelet attachments ("Items/" + id) and the skin masks come from the looks of
tools/content/gear_table.py.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessories  # noqa: E402
import bones  # noqa: E402
import enemy  # noqa: E402
import gear  # noqa: E402
import masks  # noqa: E402
import moves  # noqa: E402
import shapes  # noqa: E402
import strikes  # noqa: E402
from rig import BONES, SLOT_BONE, SLOTS  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "Skeletons")
MASK_DIR = os.path.join(ROOT, "assets", "Textures")
WEAPONS = ["Fist", "Dagger", "Sword", "Axe", "Polearm"]
EVENTS = [("lightningStrike", 0), ("stopTime", 0), ("block", 0)]

FIGHTER_COLORS = {"skin": "e9b48cff", "top": "2b2f3aff", "legs": "3a3f4cff", "feet": "1b1b1fff", "belt": "b3282dff", "eye": "1a1a1aff"}
PLAIN_COLORS = {"skin": "c9c2b8ff", "top": "6d6a66ff", "legs": "4d4b49ff", "feet": "2a2928ff", "belt": "8a8580ff", "eye": "101010ff"}
BRUTE_COLORS = {"skin": "c29a7aff", "top": "7a2b24ff", "legs": "4a2b22ff", "feet": "241612ff", "belt": "2a2a2aff", "eye": "101010ff"}
BLINKER_COLORS = {"skin": "d8dcd0ff", "top": "e8ece0ff", "legs": "c8ccc0ff", "feet": "8a8e84ff", "belt": "a0a498ff", "eye": "101010ff"}


def skeleton_head(name, gear_art=True):
    bones = []
    for bname, parent, x, y, rot, length in BONES:
        b = {"name": bname}
        if parent:
            b["parent"] = parent
        for k, v in (("x", x), ("y", y), ("rotation", rot), ("length", length)):
            if v:
                b[k] = v
        bones.append(b)
    slots = []
    for sname, bone, att in SLOTS:
        s = {"name": sname, "bone": bone}
        # An enemy holds no two-handed weapon and its gear has no pictures.
        if att and (gear_art or (sname != "Weapon" and not sname.endswith("Art"))):
            s["attachment"] = att
        slots.append(s)
    return {"skeleton": {"name": name, "format": 1}, "bones": bones, "slots": slots,
            "events": [{"name": n, "int": i} for n, i in EVENTS]}


def body_skin(colors, bulk=1.0):
    out = {}
    for slot, (att, shape) in shapes.body(colors, bulk).items():
        out.setdefault(slot, {})[att] = shape
    return out


def default_skin(colors, items=True):
    atts = body_skin(colors)
    if items:
        atts["Hat"] = {"Items/" + i: shapes.piece_region(piece, i, "Head") for i, piece in accessories.hats()}
        atts["Bracer"] = {"Items/" + i: shapes.piece_region(piece, i, "ForearmR") for i, piece in accessories.bracelets()}
        for slot, variants in skin_shapes().items():
            atts[slot].update(variants)
    return {"name": "default", "attachments": atts}


def skin_shapes():
    """Slot -> the attachments that skins whose look is a skeleton show in place of the flesh, named
    "Skins/<skin id>/<slot>" (the Dresser swaps them in and out)."""
    out = {}
    for skin_id, slot, piece in bones.pieces():
        far = slot.endswith("L")
        out.setdefault(slot, {})["Skins/%s/%s" % (skin_id, slot)] = shapes.piece_region(
            piece, "%s/%s" % (skin_id, slot), SLOT_BONE[slot], shapes.FAR_BONE if far else "ffffffff")
    for skin_id in sorted({p[0] for p in bones.pieces()}):
        out.setdefault("Face", {})["Skins/%s/Face" % skin_id] = shapes.poly("Head", bones.eyes(), bones.RAGE.lstrip("#") + "ff")
    return out


def weapon_skins(art=True):
    return [{"name": "%s%d" % (kind, tier), "attachments": shapes.weapon_skin(kind, tier, art)}
            for kind in ("fist", "dagger", "sword", "axe", "polearm") for tier in range(1, 5)]


def fill_constant_tracks(animations):
    """Every animation keys what any animation of the file keys, so nothing leaks between them."""
    colored = sorted({s for a in animations.values() for s in a.get("slots", {})})
    for a in animations.values():
        slots = a.setdefault("slots", {})
        for s in colored:
            slots.setdefault(s, {"color": [{"time": 0.0, "color": "ffffffff"}]})
        if not slots:
            del a["slots"]
    return animations


def common_animations():
    anims = {}
    anims.update(moves.got_hit())
    anims["GeneralIdle"] = moves.general_idle()
    anims["Run2"] = moves.run(0.5, lean=80, reach=0.9)
    return anims


def fighter():
    doc = skeleton_head("Fighter")
    doc["skins"] = [default_skin(FIGHTER_COLORS)] + weapon_skins()
    anims = common_animations()
    for w in WEAPONS:
        anims[w + "Idle0"] = strikes.idle(w)
        for n in range(4):
            anims["%sAttack0_%d" % (w, n)] = strikes.strike(w, n)
    anims.update(moves.specials())
    anims.update(moves.victory_poses())
    doc["animations"] = fill_constant_tracks({k: v.timelines() for k, v in sorted(anims.items())})
    return doc


def enemies():
    doc = skeleton_head("Enemy", gear_art=False)
    skins = [default_skin(PLAIN_COLORS, items=False)]
    skins.append({"name": "plain", "attachments": body_skin(PLAIN_COLORS)})
    brute = body_skin(BRUTE_COLORS, bulk=1.35)
    brute.update(shapes.weapon_skin("fist", 1, art=False, piece=gear.gauntlet(1)))  # the brute keeps iron fists
    marks = enemy.kind_marks()
    brute.update(marks["brute"])
    skins.append({"name": "brute", "attachments": brute})
    blinker = body_skin(BLINKER_COLORS)
    blinker.update(shapes.weapon_skin("dagger", 1, art=False))
    blinker.update(marks["blinker"])
    skins.append({"name": "blinker", "attachments": blinker})
    skins += [s for s in weapon_skins(art=False) if s["name"] in ("dagger1", "fist1")]
    doc["skins"] = skins
    anims = common_animations()
    for n in range(4):
        anims["FistAttack0_%d" % n] = strikes.strike("Fist", n)
    anims["FistIdle0"] = strikes.idle("Fist")
    anims["DaggerAttack0_1"] = strikes.strike("Dagger", 1)
    anims["DaggerIdle0"] = strikes.idle("Dagger")
    own = enemy.enemy_only()
    own["BlinkerRun"] = moves.run(0.4, lean=72, reach=1.1)
    own["BruteRun"] = moves.run(0.6, lean=70, reach=0.8, arms=(-120, -40, -50, 20), heavy=True)
    anims.update(own)
    doc["animations"] = fill_constant_tracks({k: v.timelines() for k, v in sorted(anims.items())})
    return doc


def write_masks(folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in masks.masks().items():
        path = os.path.join(folder, name)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    print("wrote %d skin masks in %s" % (len(masks.masks()), folder))
    return []


def check_masks(folder):
    stale = []
    for name, data in masks.masks().items():
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                same = masks.pixels(f.read()) == masks.pixels(data)
        except OSError:
            same = False
        if not same:
            stale.append(path)
    return stale


def render(doc):
    return json.dumps(doc, indent=1, sort_keys=False, ensure_ascii=True) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    parser.add_argument("--out", default=OUT_DIR, help="output folder (default: assets/Skeletons)")
    parser.add_argument("--masks", default=MASK_DIR, help="skin mask folder (default: assets/Textures)")
    args = parser.parse_args()
    stale = check_masks(args.masks) if args.check else write_masks(args.masks)
    outputs = {"Fighter.json": render(fighter()), "Enemy.json": render(enemies())}
    for name, text in outputs.items():
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
        else:
            os.makedirs(args.out, exist_ok=True)
            tmp = path + ".tmp"
            with open(tmp, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
            os.replace(tmp, path)
            print("wrote %s (%d bytes)" % (path, len(text)))
    if stale:
        for p in stale:
            print("out of date: %s (run tools/skeletons/generate.py)" % p, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
