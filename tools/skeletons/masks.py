"""Skin masks: palettes that recolour the fighter, one texel per slot in the rig's slot order.

Texel i of a mask's single row is the colour slot i is drawn in; alpha 0 leaves the slot its
own colour. "Default" and skin0 (the starting skin) leave every slot alone; skinN dresses the
fighter's clothes in one outfit each, its far side shaded as the body is.
"""
import struct
import zlib

from rig import SLOTS
from shapes import shade

FAR_SHADE = 0.72

# Which outfit colour each body slot takes; slots not listed keep their own colour.
ROLE = {"UpperArm": "top", "Thigh": "legs", "Shin": "legs", "Foot": "feet", "Pelvis": "legs", "Torso": "top",
        "Belt": "belt"}

OUTFITS = [
    {"top": "8c1c1cff", "legs": "2b2b2bff", "feet": "1b1b1fff", "belt": "d4af37ff"},
    {"top": "2e5e3aff", "legs": "3b3a2aff", "feet": "2a1f14ff", "belt": "8c6b2bff"},
    {"top": "1f4e8cff", "legs": "243047ff", "feet": "151a24ff", "belt": "e0e0e0ff"},
    {"top": "c9a66bff", "legs": "8a6a42ff", "feet": "4a3520ff", "belt": "6b2b2bff"},
    {"top": "e8ecefff", "legs": "b8c2ccff", "feet": "5a6470ff", "belt": "2e6b9eff"},
    {"top": "5b2a86ff", "legs": "2a1a40ff", "feet": "1a1028ff", "belt": "d4af37ff"},
    {"top": "141418ff", "legs": "101014ff", "feet": "0a0a0cff", "belt": "4a4a55ff"},
    {"top": "b8461cff", "legs": "3a2418ff", "feet": "1f140eff", "belt": "ffb000ff"},
]


def palette(outfit):
    row = []
    for name, _bone, _att in SLOTS:
        base = name[:-1] if name[-1] in "LR" and name[:-1] in ROLE else name
        role = ROLE.get(base)
        if not outfit or not role:
            row.append((0, 0, 0, 0))
            continue
        hexc = shade(outfit[role], FAR_SHADE) if name.endswith("L") else outfit[role]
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
    out = {"Default.png": png(palette(None)), "skin0.png": png(palette(None))}
    for i, outfit in enumerate(OUTFITS, start=1):
        out["skin%d.png" % i] = png(palette(outfit))
    return out
