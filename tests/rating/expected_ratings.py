#!/usr/bin/env python3
"""Writes the expected table of RatingTest.cpp: the two-player rating update worked out at 60
digits with mpmath, straight from the textbook formulas (no tail tricks), so it checks the C++
code's rearrangements rather than repeating them."""
from mpmath import mp, mpf, sqrt, erfinv, npdf, ncdf

mp.dps = 60
BETA = mpf(25) / 6
TAU = mpf(25) / 300
DRAW = mpf(1) / 10

PAIRS = [
    ("25", "25/3", "25", "25/3"),          # two new players
    ("30", "2", "20", "8"),
    ("20", "8", "30", "2"),
    ("25", "0.05", "25.1", "0.05"),        # small deviations, nearly equal
    ("40", "0.3", "10", "0.4"),            # very unequal, both certain
    ("10", "8", "45", "0.5"),
    ("0", "25/3", "60", "25/3"),
    ("100", "0.5", "-50", "0.5"),          # far past any real pair: a win is certain
    ("300", "0.5", "-50", "0.5"),          # so far apart that both tails underflow a double
    ("31.4159", "1.2345", "29.7", "3.3"),
]


def num(text):
    if "/" in text:
        a, b = text.split("/")
        return mpf(a) / mpf(b)
    return mpf(text)


def rate(m1, s1, m2, s2, result):
    v1, v2 = s1 ** 2 + TAU ** 2, s2 ** 2 + TAU ** 2
    c = sqrt(2 * BETA ** 2 + v1 + v2)
    eps = sqrt(2) * erfinv(DRAW) * sqrt(2) * BETA / c
    if result == 0:
        t = (m1 - m2) / c
        den = ncdf(eps - t) - ncdf(-eps - t)
        v = (npdf(-eps - t) - npdf(eps - t)) / den
        w = v ** 2 + ((eps - t) * npdf(eps - t) + (eps + t) * npdf(eps + t)) / den
        s = (1, -1)
    else:
        t = ((m1 - m2) if result == 1 else (m2 - m1)) / c
        x = t - eps
        v = npdf(x) / ncdf(x)
        w = v * (v + x)
        s = (1, -1) if result == 1 else (-1, 1)
    out = []
    for m, var, sign in ((m1, v1, s[0]), (m2, v2, s[1])):
        out.append(m + sign * var / c * v)
        out.append(sqrt(var * (1 - var / c ** 2 * w)))
    return out


for p in PAIRS:
    m1, s1, m2, s2 = map(num, p)
    for result in (1, -1, 0):
        r = rate(m1, s1, m2, s2, result)
        args = ", ".join(f"{mp.nstr(x, 25)}" for x in (m1, s1, m2, s2))
        vals = ", ".join(mp.nstr(x, 25) for x in r)
        print(f"    {{{{{args}}}, {result:2d}, {{{vals}}}}},")
