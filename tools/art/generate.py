#!/usr/bin/env python3
"""Draws the game's pictures as SVG and rasterises them to PNG.

    generate.py            write tools/art/svg/*.svg, assets/Sprites/*.png and assets/Sprites/Sprites.json, and
                           the pictures the game loads by path (assets/Graphics/..., their SVG in tools/art/svg/Graphics/)
    generate.py --check    regenerate into a temporary folder; exit 1 when the committed SVG text,
                           the index or a PNG's pixel size differs from what would be written

Each picture is centred on its origin (the sprite's pivot) and drawn in world units; its PNG has
`pixelsPerUnit` pixels per unit (100 unless the index says otherwise). Sprites that the game tints
(RangeMarker, Blood) are white and grey with alpha, as the tint multiplies. The background strips
tile: their right edge continues into their left edge.

PNG bytes depend on the librsvg version (it even drops the alpha channel of fully opaque pictures),
so the check compares pixel sizes, not bytes; the SVG text is the real source and is compared exactly.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backgrounds  # noqa: E402
import effects  # noqa: E402
import hints  # noqa: E402
import icons  # noqa: E402
import interface  # noqa: E402
import items  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SVG_DIR = os.path.join(HERE, "svg")
SPRITE_DIR = os.path.join(ROOT, "assets", "Sprites")
ASSETS = os.path.join(ROOT, "assets")
GRAPHICS = "Graphics"
INDEX = "Sprites.json"
# 8-bit RGB and RGBA: what rsvg-convert writes and every image loader reads.
PNG_COLOUR_TYPES = (2, 6)
# No picture is larger than this a side: many phone GPUs take no larger texture.
MAX_SIDE = 2048


def sprites():
    return effects.sprites() + hints.sprites() + backgrounds.sprites() + interface.sprites()


def graphics():
    """Pictures loaded by resource path ("Graphics/Stones/moonStone"): named by that path."""
    return items.sprites() + icons.sprites()


def index_text(items):
    entries = []
    for s in items:
        w, h = s.pixel_size()
        entry = {"name": s.name, "file": s.name + ".png", "width": w, "height": h,
                 "pixelsPerUnit": s.ppu, "tiles": s.tiles}
        if s.note:
            entry["note"] = s.note
        entries.append(entry)
    return json.dumps({"sprites": entries}, indent=2) + "\n"


def png_size(path):
    """(width, height) of an 8-bit RGB or RGBA PNG, or None when the file is missing or is not one."""
    try:
        with open(path, "rb") as f:
            head = f.read(26)
    except OSError:
        return None
    if len(head) < 26 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    w, h = struct.unpack(">II", head[16:24])
    return (w, h) if head[24] == 8 and head[25] in PNG_COLOUR_TYPES else None


def describe(size):
    return "%dx%d" % size if size else "missing or not an 8-bit RGB(A) PNG"


def rsvg():
    tool = shutil.which("rsvg-convert")
    if not tool:
        raise SystemExit("art: rsvg-convert not found; install librsvg2-bin (scripts/setup.sh)")
    return tool


def rasterise(tool, svg_path, png_path):
    tmp = png_path + ".tmp"
    result = subprocess.run([tool, "-f", "png", "-o", tmp, svg_path], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("art: rsvg-convert failed on %s: %s" % (svg_path, result.stderr.strip()))
    os.replace(tmp, png_path)


def write_text(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(tmp, path)


def read_text(path):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()
    except OSError:
        return None


def write_all(items, svg_dir, sprite_dir, tool):
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(sprite_dir, exist_ok=True)
    for s in items:
        svg_path = os.path.join(svg_dir, s.name + ".svg")
        write_text(svg_path, s.svg())
        rasterise(tool, svg_path, os.path.join(sprite_dir, s.name + ".png"))
    write_text(os.path.join(sprite_dir, INDEX), index_text(items))


def write_graphics(items_, svg_dir, assets_dir, tool):
    for s in items_:
        svg_path = os.path.join(svg_dir, s.name + ".svg")
        png_path = os.path.join(assets_dir, s.name + ".png")
        os.makedirs(os.path.dirname(svg_path), exist_ok=True)
        os.makedirs(os.path.dirname(png_path), exist_ok=True)
        write_text(svg_path, s.svg())
        rasterise(tool, svg_path, png_path)


def stray_files(directory, expected):
    try:
        names = os.listdir(directory)
    except OSError:
        return []
    return sorted(os.path.join(directory, n) for n in names if n not in expected and n != GRAPHICS)


def stray_tree(directory, expected):
    """Files below `directory` whose path relative to it is not in `expected`."""
    out = []
    for base, _dirs, files in os.walk(directory):
        for n in files:
            rel = os.path.relpath(os.path.join(base, n), directory).replace(os.sep, "/")
            if rel not in expected:
                out.append(os.path.join(base, n))
    return sorted(out)


def check_graphics(items_, tool, tmp):
    problems = []
    write_graphics(items_, os.path.join(tmp, "svg"), os.path.join(tmp, "assets"), tool)
    for s in items_:
        if read_text(os.path.join(SVG_DIR, s.name + ".svg")) != read_text(os.path.join(tmp, "svg", s.name + ".svg")):
            problems.append("%s differs from the generator" % os.path.join(SVG_DIR, s.name + ".svg"))
        want = s.pixel_size()
        if max(want) > MAX_SIDE:
            problems.append("%s is %s, more than %d pixels a side" % (s.name, describe(want), MAX_SIDE))
        committed = png_size(os.path.join(ASSETS, s.name + ".png"))
        if committed != want:
            problems.append("%s is %s, expected %s" % (os.path.join(ASSETS, s.name + ".png"), describe(committed),
                                                        describe(want)))
    for path in stray_tree(os.path.join(SVG_DIR, GRAPHICS), {s.name[len(GRAPHICS) + 1:] + ".svg" for s in items_}):
        problems.append("%s is not drawn by the generator" % path)
    for path in stray_tree(os.path.join(ASSETS, GRAPHICS), {s.name[len(GRAPHICS) + 1:] + ".png" for s in items_}):
        problems.append("%s is not drawn by the generator" % path)
    return problems


def check(items, tool, by_path=()):
    problems = ["%s is %s, more than %d pixels a side" % (s.name, describe(s.pixel_size()), MAX_SIDE)
                for s in items if max(s.pixel_size()) > MAX_SIDE]
    with tempfile.TemporaryDirectory(prefix="dravo-art-") as tmp:
        problems += check_graphics(by_path, tool, os.path.join(tmp, "graphics"))
        write_all(items, os.path.join(tmp, "svg"), os.path.join(tmp, "Sprites"), tool)
        for s in items:
            svg_name, png_name = s.name + ".svg", s.name + ".png"
            if read_text(os.path.join(SVG_DIR, svg_name)) != read_text(os.path.join(tmp, "svg", svg_name)):
                problems.append("%s differs from the generator" % os.path.join(SVG_DIR, svg_name))
            want = s.pixel_size()
            fresh = png_size(os.path.join(tmp, "Sprites", png_name))
            if fresh != want:
                problems.append("rsvg-convert drew %s as %s, expected %s" % (png_name, describe(fresh), describe(want)))
            committed = png_size(os.path.join(SPRITE_DIR, png_name))
            if committed != want:
                problems.append("%s is %s, expected %s" % (os.path.join(SPRITE_DIR, png_name), describe(committed),
                                                            describe(want)))
        if read_text(os.path.join(SPRITE_DIR, INDEX)) != index_text(items):
            problems.append("%s differs from the generator" % os.path.join(SPRITE_DIR, INDEX))
    names = {s.name for s in items}
    for path in stray_files(SVG_DIR, {n + ".svg" for n in names}):
        problems.append("%s is not drawn by the generator" % path)
    for path in stray_files(SPRITE_DIR, {n + ".png" for n in names} | {INDEX}):
        problems.append("%s is not drawn by the generator" % path)
    for p in problems:
        print("art: " + p)
    if problems:
        print("art: run tools/art/generate.py to bring the pictures up to date")
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description="Draw the fight's sprites.")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    items = sprites()
    by_path = graphics()
    names = [s.name for s in items + by_path]
    if len(set(names)) != len(names):
        raise SystemExit("art: a sprite name is used twice")
    tool = rsvg()
    if args.check:
        return check(items, tool, by_path)
    for s in items:
        if max(s.pixel_size()) > MAX_SIDE:
            raise SystemExit("art: %s would be %dx%d, more than %d pixels a side" % ((s.name,) + s.pixel_size() + (MAX_SIDE,)))
    write_all(items, SVG_DIR, SPRITE_DIR, tool)
    shutil.rmtree(os.path.join(SVG_DIR, GRAPHICS), ignore_errors=True)
    shutil.rmtree(os.path.join(ASSETS, GRAPHICS), ignore_errors=True)
    write_graphics(by_path, SVG_DIR, ASSETS, tool)
    for s in items + by_path:
        print("art: %s %dx%d at %d px/unit" % ((s.name,) + s.pixel_size() + (s.ppu,)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
