#!/usr/bin/env python3
"""Writes the game's content: assets/Data/Config.json and the translation
tables assets/Data/Translations/<Language>.json.

    python3 tools/content/make_content.py            write the files
    python3 tools/content/make_content.py --check    exit 1 if the files differ
    python3 tools/content/make_content.py --out DIR  write under DIR/Data instead

The output is deterministic: configuration records keep their schema key order
and list order (positions are identities), translation keys are sorted, UTF-8,
two-space indentation (lists of plain values on one line), one trailing
newline.

Design notes: the progression curve
-----------------------------------
Weapons come in five kinds (fist, dagger, sword, axe, polearm) and four tiers.
The game code fixes the purchase price of a weapon by its tier (1 000 /
50 000 / 250 000 / 1 250 000 souls) and the soul prices of the first three
upgrades; "coinPrice" repeats the tier price so the document reads on its own.
Upgrades above level 3 cost stones only.

One tier step is worth five upgrades: a weapon at level 6 has about the stats
of the same kind one tier up at level 1, so upgrading is never wasted and a new
tier is a fresh start rather than a leap.
  - Range (dash length: (value - 10) / 20 + 2 units): +10 per tier and +2 per
    level; axes +3 per level, the kind that grows most with upgrades. Tier-1
    values: fists 30, daggers 34, axes 40, swords 44, polearms 50, so the dash
    runs from 3.0 units (fist1) to 6.0 (polearm4 at level 6).
  - Soul factor (multiplies the souls of each kill): the tier number; daggers,
    the greedy kind, get one more. Upgrades leave it alone, so the soul income
    follows the tier the player has reached.
  - Lightning ("shock") and slow time: cooldown 100 - 1.5 x value seconds, off
    at 0. Fists and axes lead in lightning, swords and polearms in slow time,
    daggers pick up a little of both from tier 2. A strong line runs
    10 / 22 / 34 / 46 by tier, +2 per level, so the shortest cooldown is 16 s
    (value 56) and no cooldown comes near zero.
  - Reach: fists 0.70, daggers 0.80, swords 1.00, axes 1.10, polearms 1.30,
    +0.05 per tier.
Hats: block chance in percent (one blocked blow per fight) and recovery after
a miss ((value - 10) / -20 + 0.7 s: 0 gives 1.2 s, 20 gives 0.2 s). The best
hat reaches 40 % block and 0.2 s at level 6.
Bracelets: luck; a free pack after a fight comes with a (luck + 6) % chance,
up to 41 % with the best bracelet at level 6.
The empty "hat0" and "bracelet0" can be trained (upgraded) so that "every hat
at level 6" and "every bracelet at level 6" stay reachable.
Hats and bracelets climb from 2 000 to 200 000 souls; the best pieces cost
jades. Cosmetics (capes, skins, victory poses) have one tier and no levels:
cheap soul items, dearer soul items and jade items. Capes of length code 3 drop
only from the champion pack, special skins only from the gold and champion
packs (they can still be bought for jades).
Packs: bronze 40, silver 120, gold 400 jades; the champion pack has no price
and comes only as a leaderboard reward. Packs 0 to 2 hold exactly what the
packs screen's fixed descriptions promise.
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import config_data  # noqa: E402
import texts_items  # noqa: E402
import texts_ui  # noqa: E402

LANGUAGES = ["English", "Spanish", "German"]
LANGUAGE_CODES = ["en", "es", "de"]
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def add(table, key, texts):
    if key.lower() in {k.lower() for k in table[0]}:
        raise SystemExit(f"make_content: translation key '{key}' defined twice")
    for lang, text in enumerate(texts):
        table[lang][key] = text


def build_translations():
    table = [{} for _ in LANGUAGES]
    for key, texts in list(texts_ui.FIXED.items()) + list(texts_ui.LABELS.items()):
        add(table, key, texts)
    for group in texts_items.ALL:
        for item_id, by_code in group.items():
            add(table, item_id + "Name", [by_code[c][0] for c in LANGUAGE_CODES])
            add(table, item_id + "Description", [by_code[c][1] for c in LANGUAGE_CODES])
    for cat_id, texts in texts_ui.ACHIEVEMENT_CATEGORY_DESCRIPTIONS.items():
        add(table, "achievement" + cat_id + "Description", texts)
    for cat_id, titles in texts_ui.ACHIEVEMENT_TITLES.items():
        for a_id, texts in titles.items():
            add(table, "achievement" + cat_id + a_id + "Title", texts)
    for cat_id, entries in texts_ui.ACHIEVEMENTS.items():
        for a_id, per_lang in entries.items():
            add(table, "achievement" + cat_id + a_id + "Title", [t for t, _ in per_lang])
            add(table, "achievement" + cat_id + a_id + "Description", [d for _, d in per_lang])
    return dict(zip(LANGUAGES, table))


def render(obj, indent, sort_keys):
    """JSON with two-space indentation; lists of plain values stay on one line."""
    pad, inner = "  " * indent, "  " * (indent + 1)
    if isinstance(obj, dict):
        if not obj:
            return "{}"
        keys = sorted(obj) if sort_keys else list(obj)
        body = ",\n".join(f"{inner}{json.dumps(k, ensure_ascii=False)}: "
                          f"{render(obj[k], indent + 1, sort_keys)}" for k in keys)
        return "{\n" + body + "\n" + pad + "}"
    if isinstance(obj, list):
        if all(not isinstance(v, (dict, list)) for v in obj):
            return "[" + ", ".join(json.dumps(v, ensure_ascii=False) for v in obj) + "]"
        body = ",\n".join(inner + render(v, indent + 1, sort_keys) for v in obj)
        return "[\n" + body + "\n" + pad + "]"
    return json.dumps(obj, ensure_ascii=False)


def dump(obj, sort_keys):
    return render(obj, 0, sort_keys) + "\n"


def outputs():
    """Relative path under Data/ -> file text."""
    files = {"Config.json": dump(config_data.build_config(), sort_keys=False)}
    for lang, table in build_translations().items():
        files[os.path.join("Translations", lang + ".json")] = dump(table, sort_keys=True)
    return files


def check(data_dir, files):
    stale = []
    for rel, text in files.items():
        path = os.path.join(data_dir, rel)
        try:
            with open(path, encoding="utf-8", newline="") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            stale.append(path)
    for path in stale:
        print(f"make_content: {path} differs from the generator; run tools/content/make_content.py")
    return 1 if stale else 0


def write(data_dir, files):
    for rel, text in files.items():
        path = os.path.join(data_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.replace(tmp, path)
        print(f"make_content: wrote {path}")
    return 0


def main():
    parser = argparse.ArgumentParser(description="Write the game's configuration and translations.")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", default=os.path.join(REPO_ROOT, "assets"),
                        help="assets directory (default: the repository's assets/)")
    args = parser.parse_args()
    data_dir = os.path.join(args.out, "Data")
    files = outputs()
    return check(data_dir, files) if args.check else write(data_dir, files)


if __name__ == "__main__":
    sys.exit(main())
