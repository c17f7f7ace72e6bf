#!/usr/bin/env python3
"""Every weapon, hat, bracelet, cape and skin the game ships is the one its record in
tools/content/gear_table.py describes: its names and texts in every language, the weapon's skin
and picture, the cape's colours and length in the configuration, the hat's and bracelet's
attachment and picture, the skin's mask and, for a skeleton, its bones. Run from the source tree; exit 1 with the list of what
disagrees."""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import gear_table  # noqa: E402

LANGUAGES = {"en": "English", "es": "Spanish", "de": "German"}


def load(*parts):
    with open(os.path.join(ROOT, "assets", *parts), encoding="utf-8") as f:
        return json.load(f)


def main():
    faults = []
    tables = {code: load("Data", "Translations", name + ".json") for code, name in LANGUAGES.items()}
    config = load("Data", "Config.json")
    items = {i["id"]: i for cat in config["itemCategories"] for i in cat["items"]}
    fighter = load("Skeletons", "Fighter.json")
    body = next(s for s in fighter["skins"] if s["name"] == "default")["attachments"]

    for group, records in gear_table.GROUPS.items():
        for r in records:
            if r.id not in items:
                faults.append("%s: described but not in the configuration" % r.id)
                continue
            for code, table in tables.items():
                name, text = getattr(r, code)
                if table.get(r.id + "Name") != name or table.get(r.id + "Description") != text:
                    faults.append("%s: the %s name or text is not the record's" % (r.id, LANGUAGES[code]))
            look = r.look
            if group == "weapons":
                skin = next((k for k in fighter["skins"] if k["name"] == r.id), None)
                pictures = {a.get("texture") for slot in (skin or {}).get("attachments", {}).values() for a in slot.values()}
                if "Graphics/Items/" + r.id not in pictures:
                    faults.append("%s: the fighter has no weapon skin showing its picture" % r.id)
                if not os.path.exists(os.path.join(ROOT, "assets", "Graphics", "Items", r.id + ".png")):
                    faults.append("%s: no picture Graphics/Items/%s.png" % (r.id, r.id))
            if group == "capes" and (items[r.id]["colors"] != list(look.colours) or items[r.id]["length"] != look.length):
                faults.append("%s: the configuration's colours or length are not the record's" % r.id)
            if group in ("hats", "bracelets") and look is not None:
                slot = "Hat" if group == "hats" else "Bracer"
                region = body.get(slot, {}).get("Items/" + r.id)
                picture = "Graphics/Items/" + r.id
                if not region or region.get("texture") != picture:
                    faults.append("%s: the fighter has no %s attachment showing %s" % (r.id, slot, picture))
                if not os.path.exists(os.path.join(ROOT, "assets", picture + ".png")):
                    faults.append("%s: no picture %s.png" % (r.id, picture))
            if group == "skins":
                if not os.path.exists(os.path.join(ROOT, "assets", "Textures", r.id + ".png")):
                    faults.append("%s: no mask Textures/%s.png" % (r.id, r.id))
                own = [s for s, atts in body.items() if "Skins/%s/%s" % (r.id, s) in atts]
                if look.bones and not {"Head", "Torso", "ThighR", "ForearmR"} <= set(own):
                    faults.append("%s: a skeleton without its bones (has %s)" % (r.id, own))
                if not look.bones and own:
                    faults.append("%s: body parts of its own, but its look is colours only" % r.id)
        worn = {"hats": "Hat", "bracelets": "Bracer"}.get(group)
        if worn:
            described = {"Items/" + r.id for r in records if r.look is not None}
            if set(body.get(worn, {})) != described:
                faults.append("%s: the fighter's %s attachments %s are not the described ones %s"
                              % (group, worn, sorted(body.get(worn, {})), sorted(described)))
    for f in faults:
        print("gear table: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
