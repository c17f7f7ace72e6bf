"""Pictures of the gear worn on the fighter ("Graphics/Items/" + item id): each piece's silhouette in
its metal or cloth, a thin dark edge, and its details (grips, guards, fullers, gems, bands) in flat
colours like the fighter's own. The shapes come from tools/skeletons/gear.py, which also gives the
skeleton its polygons, so a picture lies exactly over the polygon it dresses."""
import os
import sys

from svg import Sprite, circle, el, group, num, polygon

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "skeletons"))
import accessories  # noqa: E402
import bones  # noqa: E402
import gear  # noqa: E402

ITEM_PPU = 300
EDGE = 0.011


def piece_parts(piece, edge=EDGE):
    parts = [polygon(piece.outline, fill=piece.fill, stroke=gear.INK, stroke_width=edge, stroke_linejoin="round")]
    for d in piece.details:
        if d[0] == "poly":
            parts.append(polygon(d[1], fill=d[2], stroke=gear.INK, stroke_width=edge * 0.5, stroke_linejoin="round",
                                 stroke_opacity=0.6))
        elif d[0] == "circle":
            x, y, r = d[1]
            parts.append(circle(x, y, r, fill=d[2]))
        else:
            pts = d[1]
            parts.append(el("polyline", points=" ".join("%s,%s" % (num(x), num(y)) for x, y in pts), fill="none",
                            stroke=d[2], stroke_width=d[3], stroke_linecap="round"))
    return parts


def piece_sprite(name, piece, ppu=ITEM_PPU):
    x0, y0, x1, y1 = piece.bounds()
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    body = group(piece_parts(piece), transform="translate(%s %s) scale(1 -1)" % (num(-cx), num(cy)))
    return Sprite("Graphics/Items/" + name, x1 - x0, y1 - y0, [body], ppu=ppu)


def sprites():
    out = [piece_sprite(i, piece) for i, piece in gear.weapons()]
    out += [piece_sprite(i, piece) for i, piece in accessories.hats() + accessories.bracelets()]
    out += [piece_sprite("%s/%s" % (skin_id, slot), piece) for skin_id, slot, piece in bones.pieces()]
    return out
