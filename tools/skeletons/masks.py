"""Skin masks: palettes that recolour the fighter, one texel per slot in the rig's slot order.

Texel i of a mask's single row is the colour slot i is drawn in, its alpha the slot's opacity;
alpha 0 leaves the slot its own colour. "Default" and every skin whose look names no colour
leave every slot alone. A skin's look (tools/content/gear_table.py) colours the parts of the body
it names, the far side shaded as the body is; a skeleton skin's mask is empty: its bones are
pictures of their own colour.
"""
import struct
import zlib

import gear
from rig import SLOTS
from shapes import shade

FAR_SHADE = 0.72

# Which part of the body each body slot belongs to; slots not listed (gear) keep their own colour.
ROLE = {"UpperArm": "top", "Thigh": "legs", "Shin": "legs", "Foot": "feet", "Pelvis": "legs", "Torso": "top",
        "Belt": "belt", "Forearm": "skin", "Hand": "skin", "Neck": "skin", "Head": "skin", "Face": "eye"}
# The parts of the legs a fading figure (a ghost) trails away into.
FADING = ("Shin", "Foot")


def palette(look):
    row = []
    for name, _bone, _att in SLOTS:
        base = name[:-1] if name[-1] in "LR" and name[:-1] in ROLE else name
        role = ROLE.get(base)
        colour = look.colours.get(role) if look and role else None
        if not colour:
            row.append((0, 0, 0, 0))
            continue
        opacity = 1.0 if role == "eye" else (look.fade if base in FADING else look.alpha)
        hexc = colour.lstrip("#") + "%02x" % max(1, int(round(255 * opacity)))
        if name.endswith("L"):
            hexc = shade(hexc, FAR_SHADE)
        row.append(tuple(int(hexc[i:i + 2], 16) for i in (0, 2, 4, 6)))
    return row


def png(row):
    """An 8-bit RGBA PNG one pixel high."""
    raw = b"\x00" + b"".join(bytes(px) for px in row)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", len(row), 1, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def pixels(data):
    """The decoded row of a PNG written by png(), or None (compares pictures whatever zlib wrote)."""
    try:
        assert data[:8] == b"\x89PNG\r\n\x1a\n"
        pos, idat = 8, b""
        while pos < len(data):
            n = struct.unpack(">I", data[pos:pos + 4])[0]
            if data[pos + 4:pos + 8] == b"IDAT":
                idat += data[pos + 8:pos + 8 + n]
            pos += 12 + n
        return zlib.decompress(idat)
    except Exception:  # noqa: BLE001 - any damage means "differs"
        return None


def masks():
    """File name -> PNG bytes."""
    out = {"Default.png": png(palette(None))}
    for skin_id, look in gear.gear_table.looks(gear.gear_table.SKINS).items():
        out[skin_id + ".png"] = png(palette(look))
    return out
