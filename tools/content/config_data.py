"""Design tables of the configuration document and the code that turns them into records.

The reasoning behind the numbers is at the top of make_content.py.
"""
import gear_table

WEAPON_KINDS = ["fist", "dagger", "sword", "axe", "polearm"]
WEAPON_TIER_PRICE = {1: 1000, 2: 50000, 3: 250000, 4: 1250000}

# Per kind: range at tier 1, range gain per level, reach at tier 1, trail length at tier 1,
# soul bonus, lightning by tier, slow time by tier.
WEAPON_PROFILE = {
    "fist":    dict(range=30, rangeUp=2, reach=0.70, trail=0.35, soulBonus=0,
                    shock=[10, 22, 34, 46], slow=[0, 0, 10, 20]),
    "dagger":  dict(range=34, rangeUp=2, reach=0.80, trail=0.50, soulBonus=1,
                    shock=[0, 8, 18, 28], slow=[0, 10, 22, 34]),
    "sword":   dict(range=44, rangeUp=2, reach=1.00, trail=1.00, soulBonus=0,
                    shock=[0, 10, 20, 30], slow=[10, 22, 34, 46]),
    "axe":     dict(range=40, rangeUp=3, reach=1.10, trail=0.90, soulBonus=0,
                    shock=[5, 15, 27, 40], slow=[0, 0, 10, 20]),
    "polearm": dict(range=50, rangeUp=2, reach=1.30, trail=1.40, soulBonus=0,
                    shock=[0, 0, 10, 20], slow=[5, 15, 27, 40]),
}
SPECIAL_UP = 2
TRAIL_COLOR_BY_TIER = {1: "#FFFFFF", 2: "#9AD1FF", 3: "#C77DFF", 4: "#FFD166"}

# Hats: id, block, block per level, recovery, recovery per level, souls, jades.
HATS = [
    ("hat0", 0, 0, 0, 2, 0, 0),
    ("hat1", 5, 1, 2, 1, 2000, 0),
    ("hat2", 8, 1, 4, 1, 8000, 0),
    ("hat3", 10, 2, 6, 1, 25000, 0),
    ("hat4", 15, 2, 4, 1, 60000, 0),
    ("hat5", 8, 1, 12, 1, 60000, 0),
    ("hat6", 20, 2, 8, 1, 150000, 0),
    ("hat7", 25, 3, 10, 2, 0, 500),
]

# Bracelets: id, luck, luck per level, souls, jades.
BRACELETS = [
    ("bracelet0", 0, 1, 0, 0),
    ("bracelet1", 2, 1, 3000, 0),
    ("bracelet2", 4, 1, 10000, 0),
    ("bracelet3", 6, 1, 30000, 0),
    ("bracelet4", 8, 2, 80000, 0),
    ("bracelet5", 12, 2, 0, 300),
    ("bracelet6", 15, 3, 200000, 0),
    ("bracelet7", 20, 3, 0, 800),
]

# Capes: id, souls, jades; their colours and length code are their look in gear_table.py.
# cape0 is the empty cape.
CAPES = [
    ("cape0", 0, 0),
    ("cape1", 5000, 0),
    ("cape2", 5000, 0),
    ("cape3", 8000, 0),
    ("cape4", 8000, 0),
    ("cape5", 15000, 0),
    ("cape6", 20000, 0),
    ("cape7", 30000, 0),
    ("cape8", 40000, 0),
    ("cape9", 50000, 0),
    ("cape10", 0, 200),
    ("cape11", 100000, 0),
    ("cape12", 0, 400),
    ("cape13", 0, 500),
    ("cape14", 0, 800),
]

# Skins: id, special, souls, jades.
CAPE_LOOKS = gear_table.looks(gear_table.CAPES)

SKINS = [
    ("skin0", False, 0, 0),
    ("skin1", False, 10000, 0),
    ("skin2", False, 20000, 0),
    ("skin3", False, 40000, 0),
    ("skin4", False, 60000, 0),
    ("skin5", False, 0, 300),
    ("skin6", True, 0, 1000),
    ("skin7", True, 0, 1500),
    ("skin8", True, 0, 1200),
]

# Victory poses: id (also the animation name the fighter skeleton holds), souls, jades.
POSES = [
    ("VictoryPose0", 0, 0),
    ("VictoryPose1", 20000, 0),
    ("VictoryPose2", 50000, 0),
    ("VictoryPose3", 80000, 0),
    ("VictoryPose4", 0, 250),
    ("VictoryPose5", 0, 600),
]

# Stones by position; the positions are fixed by the rules that spend them.
STONES = [
    "soulStone", "scoreStone", "moonStone", "sunStone", "progressStone",
    "ironStone", "fangStone", "steelStone", "thunderStone", "ascensionStone",
]
# Which upgrade stone (5 + sub-category) hats and bracelets use.
HAT_SUB_CATEGORY = 0
BRACELET_SUB_CATEGORY = 1

PACKS = [
    dict(price=40, buffStoneAmount=2, buffStoneStackAmount=1, upgradeStoneAmount=3,
         upgradeStoneStackAmount=1, lowMinJade=5, highMaxJade=30, highJadeChance=0.1,
         specialSkin=False, itemDropChance=0.0, capeLength=0),
    dict(price=120, buffStoneAmount=2, buffStoneStackAmount=3, upgradeStoneAmount=4,
         upgradeStoneStackAmount=5, lowMinJade=10, highMaxJade=60, highJadeChance=0.15,
         specialSkin=False, itemDropChance=0.25, capeLength=1),
    dict(price=400, buffStoneAmount=3, buffStoneStackAmount=10, upgradeStoneAmount=6,
         upgradeStoneStackAmount=20, lowMinJade=30, highMaxJade=200, highJadeChance=0.2,
         specialSkin=True, itemDropChance=1.0, capeLength=2),
    dict(price=0, buffStoneAmount=3, buffStoneStackAmount=20, upgradeStoneAmount=7,
         upgradeStoneStackAmount=30, lowMinJade=50, highMaxJade=500, highJadeChance=0.3,
         specialSkin=True, itemDropChance=1.0, capeLength=3),
]

SCORE_AMOUNTS = [100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000]
SOUL_AMOUNTS = [1000, 10000, 50000, 100000, 250000, 500000, 1000000, 2500000, 5000000]

# Achievement ids by category position; the rules address them by position.
ACHIEVEMENT_CATEGORIES = [
    ("Score", [str(a) for a in SCORE_AMOUNTS]),
    ("Souls", [str(a) for a in SOUL_AMOUNTS]),
    ("Weapons", ["FirstWeapon", "FirstUpgrade", "Level3", "Level5", "Level6", "Tier2",
                 "Tier3", "AllTier1", "AllTier2", "AllTier3", "AllLevel3", "AllLevel5",
                 "AllLevel6"]),
    ("Hats", ["FirstHat", "Level3", "Level5", "Level6", "AllHats", "AllLevel6"]),
    ("Bracelets", ["FirstBracelet", "Level3", "Level5", "Level6", "AllBracelets",
                   "AllLevel6"]),
    ("Collector", ["Capes5", "Capes10", "AllCapes", "FirstPose", "AllPoses"]),
    ("Duels", ["FirstWin", "Wins5", "Wins10", "Wins25", "Wins50", "Wins100", "Comeback",
               "Streak3", "Streak5", "Streak10"]),
]


def item(item_id, tier=1, sub=0, coin=0, jade=0, base=None, up=None, reach=0.0,
         slots=None, colors=None, trail=0.0, trail_color="", length=0, special=False):
    """One item record, keys in schema order."""
    return {
        "id": item_id,
        "tier": tier,
        "subCategory": sub,
        "coinPrice": coin,
        "jadePrice": jade,
        "baseStats": base or [],
        "statUpgradeAmounts": up or [],
        "reach": reach,
        "wieldSlots": slots or [],
        "colors": colors or [],
        "trailLength": trail,
        "trailColor": trail_color,
        "length": length,
        "isSpecial": special,
    }


def category(cat_id, stats, tiers, subs, items, max_level):
    return {
        "id": cat_id,
        "stats": stats,
        "numberOfTiers": tiers,
        "numberOfSubCategories": subs,
        "maxLevel": max_level,
        "items": items,
    }


def weapon(kind, sub, tier):
    p = WEAPON_PROFILE[kind]
    k = tier - 1
    shock, slow = p["shock"][k], p["slow"][k]
    base = [p["range"] + 10 * k, tier + p["soulBonus"], shock, slow]
    up = [p["rangeUp"], 0, SPECIAL_UP if shock else 0, SPECIAL_UP if slow else 0]
    return item(f"{kind}{tier}", tier=tier, sub=sub, coin=WEAPON_TIER_PRICE[tier],
                base=base, up=up, reach=round(p["reach"] + 0.05 * k, 2), slots=["weapon"],
                trail=round(p["trail"] + 0.05 * k, 2), trail_color=TRAIL_COLOR_BY_TIER[tier])


def weapons():
    # Tier-major, and inside a tier in sub-category order: the items screen relies on it.
    items = [weapon(kind, sub, tier) for tier in range(1, 5)
             for sub, kind in enumerate(WEAPON_KINDS)]
    return category("weapons", ["range", "soulFactor", "shock", "slowTime"], 4,
                    len(WEAPON_KINDS), items, 6)


def hats():
    items = [item(i, sub=HAT_SUB_CATEGORY, coin=c, jade=j, base=[b, r], up=[bu, ru],
                  slots=[] if i == "hat0" else ["head"])
             for i, b, bu, r, ru, c, j in HATS]
    return category("hats", ["block", "recovery"], 1, HAT_SUB_CATEGORY + 1, items, 6)


def bracelets():
    items = [item(i, sub=BRACELET_SUB_CATEGORY, coin=c, jade=j, base=[lk], up=[lu],
                  slots=[] if i == "bracelet0" else ["bracelet"])
             for i, lk, lu, c, j in BRACELETS]
    return category("bracelets", ["luck"], 1, BRACELET_SUB_CATEGORY + 1, items, 6)


def described(looks, item_id):
    """The look gear_table.py gives an item; an item the table lacks stops the generator."""
    if item_id not in looks:
        raise SystemExit(f"make_content: '{item_id}' has no record in gear_table.py")
    return looks[item_id]


def check_described():
    """Every weapon, hat, bracelet, cape and skin of the configuration has its one record, and no record is
    left without an item: the names and pictures made from the table are then the configuration's."""
    weapon_ids = sorted(f"{kind}{tier}" for kind in WEAPON_KINDS for tier in range(1, 5))
    if sorted(r.id for r in gear_table.WEAPONS) != weapon_ids:
        raise SystemExit(f"make_content: the weapons of gear_table.py are not the configuration's {weapon_ids}")
    for group, ids in (("hats", [h[0] for h in HATS]), ("bracelets", [b[0] for b in BRACELETS]),
                       ("capes", [c[0] for c in CAPES]), ("skins", [s[0] for s in SKINS])):
        described_ids = [r.id for r in gear_table.GROUPS[group]]
        if described_ids != ids:
            raise SystemExit(f"make_content: the {group} of gear_table.py {described_ids} are not the configuration's {ids}")


def cosmetics():
    capes = [item(i, coin=c, jade=j, colors=list(described(CAPE_LOOKS, i).colours), length=described(CAPE_LOOKS, i).length)
             for i, c, j in CAPES]
    skins = [item(i, coin=c, jade=j, special=s) for i, s, c, j in SKINS]
    poses = [item(i, coin=c, jade=j) for i, c, j in POSES]
    return [category("capes", [], 1, 1, capes, 1),
            category("skins", [], 1, 1, skins, 1),
            category("victoryPoses", [], 1, 1, poses, 1)]


def achievements():
    cats = []
    for cat_id, ids in ACHIEVEMENT_CATEGORIES:
        amounts = {"Score": SCORE_AMOUNTS, "Souls": SOUL_AMOUNTS}.get(cat_id)
        entries = [{"id": a_id, "amount": amounts[n] if amounts else 0,
                    "rewardType": 0, "rewardIndex": 0, "rewardAmount": 0}
                   for n, a_id in enumerate(ids)]
        cats.append({"id": cat_id, "achievements": entries})
    return cats


def build_config():
    check_described()
    return {
        "version": 1,
        "force": False,
        "duelWinMinJade": 5,
        "duelWinMaxJade": 5,
        "duelDrawMinJade": 2,
        "duelDrawMaxJade": 2,
        "itemCategories": [weapons(), hats(), bracelets()] + cosmetics(),
        "packs": PACKS,
        "packItems": [{"id": s} for s in STONES],
        "achievementCategories": achievements(),
    }
