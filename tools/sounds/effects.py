"""Recipes for the game's sound effects: swings, hits by weapon kind, enemy cries, the block,
the lightning, slow time, the start and end jingles and the menu clicks.

Each recipe takes a seeded random source and returns mono samples at EFFECT_RATE. Variants of
one sound differ by a few numbers, not by a different recipe, so a family sounds like one thing.
"""

import math

import synth as s

EFFECT_RATE = 44100
SR = EFFECT_RATE


def _n(seconds):
    return s.count(SR, seconds)


def _layer(n, sig, env, gain=1.0):
    """sig × env × gain, cut or padded to n samples."""
    out = [0.0] * n
    for i in range(min(n, len(sig), len(env))):
        out[i] = sig[i] * env[i] * gain
    return out


def _sum(n, *layers):
    out = [0.0] * n
    for layer in layers:
        for i in range(min(n, len(layer))):
            out[i] += layer[i]
    return out


def _thump(n, f0, f1, sweep, decay, gain=1.0):
    """A body blow: a sine falling from f0 to f1 over `sweep` seconds."""
    k = min(n, _n(sweep))
    freq = s.expline(k, f0, f1) + [f1] * (n - k)
    return _layer(n, s.osc(SR, n, freq), s.env_decay(SR, n, 0.001, decay), gain)


def _burst(n, r, cutoff, q, decay, gain=1.0, mode="band", attack=0.0005):
    """A filtered noise burst: the crack, slap or hiss of an impact."""
    sig = s.svf(s.noise(n, r), SR, cutoff, q=q, mode=mode)
    return _layer(n, sig, s.env_decay(SR, n, attack, decay), gain)


def _ring(n, r, freqs, decays, amps, gain=1.0, detune=0.004):
    """Struck metal: inharmonic decaying partials with a little beating."""
    return s.scale(s.partials(SR, n, freqs, amps, decays, r=r, detune=detune), gain)


def _shape(n, rise, power=2.0):
    """A smooth swell that peaks at `rise` (0..1 of the length) and falls back to silence."""
    out = [0.0] * n
    for i in range(n):
        x = i / max(1, n - 1)
        if x < rise:
            v = math.sin(0.5 * math.pi * x / rise)
        else:
            v = math.cos(0.5 * math.pi * (x - rise) / (1.0 - rise))
        out[i] = max(0.0, v) ** power
    return out


def _punch(sig, drive=1.6):
    """Rounds off the sharpest peaks so that the body of a hit sounds as loud as its crack."""
    return s.saturate(s.normalise(sig, 1.0), drive)


# ---------------------------------------------------------------- swings

def swing(r, length, low, high, rise, bright):
    """Air cut by a blade: band-passed noise whose centre sweeps up and back as the swell passes."""
    n = _n(length)
    cut = s.points(SR, n, [(0.0, low), (length * rise, high), (length, low * 0.8)], curve="exp")
    env = _shape(n, rise, 1.6)
    body = _layer(n, s.svf(s.noise(n, r), SR, cut, q=1.4, mode="band"), env, 1.0)
    edge_cut = [c * 2.6 for c in cut]
    edge = _layer(n, s.svf(s.noise(n, r), SR, edge_cut, q=2.5, mode="band"), _shape(n, min(0.9, rise + 0.08), 2.5),
                  bright)
    air = _layer(n, s.lowpass1(s.noise(n, r), SR, 500.0), env, 0.8)
    return s.finish(_sum(n, body, edge, air), SR, 0.8, 0.004, 0.02)


SWINGS = [
    (0.20, 320.0, 2400.0, 0.42, 0.35),
    (0.24, 260.0, 1900.0, 0.50, 0.30),
    (0.17, 420.0, 3100.0, 0.38, 0.45),
    (0.28, 220.0, 1600.0, 0.55, 0.25),
]


# ---------------------------------------------------------------- hits

def hit_unarmed(r, v):
    n = _n(0.16 + 0.02 * v)
    return s.finish(_punch(_sum(n,
                         _thump(n, 190 - 20 * v, 52, 0.07, 0.13, 1.0),
                         _burst(n, r, 1100 + 250 * v, 0.9, 0.045, 0.7),
                         _burst(n, r, 3200, 0.7, 0.018, 0.35, mode="low"))), SR, 0.89, 0.0008, 0.03)


def hit_claw(r, v):
    n = _n(0.20 + 0.02 * v)
    layers = [_thump(n, 160, 60, 0.06, 0.09, 0.6)]
    # Three rakes just apart, each a scrape falling in pitch.
    for k in range(3):
        start = _n(0.006 + (0.022 + 0.004 * v) * k)
        m = _n(0.05)
        cut = s.expline(m, 6500 - 600 * k, 2200 + 200 * v)
        rake = _layer(m, s.svf(s.noise(m, r), SR, cut, q=2.0, mode="band"), s.env_decay(SR, m, 0.002, 0.045),
                      0.9 - 0.2 * k)
        layers.append([0.0] * start + rake)
    layers.append(_burst(n, r, 900, 0.8, 0.05, 0.4))
    return s.finish(_punch(_sum(n, *layers)), SR, 0.86, 0.0008, 0.03)


def hit_dagger(r, v):
    n = _n(0.17 + 0.03 * v)
    f = 3000 + 350 * v
    return s.finish(_punch(_sum(n,
                         _thump(n, 210, 70, 0.05, 0.08, 0.8),
                         _burst(n, r, 2600, 1.0, 0.028, 0.7),
                         _burst(n, r, 1400, 0.8, 0.06, 0.35, mode="low"),
                         _ring(n, r, [f, f * 1.51, f * 2.03], [0.12, 0.08, 0.05], [0.3, 0.18, 0.1]))),
                    SR, 0.87, 0.0006, 0.04)


def hit_sword(r, v):
    n = _n(0.25 + 0.02 * v)
    f = 1380 + 140 * v
    shk = _n(0.09)
    cut = s.expline(shk, 7000, 1800)
    slash = _layer(shk, s.svf(s.noise(shk, r), SR, cut, q=1.2, mode="band"), s.env_decay(SR, shk, 0.001, 0.08), 0.6)
    return s.finish(_punch(_sum(n,
                         _thump(n, 170, 58, 0.06, 0.11, 0.85),
                         _burst(n, r, 1900, 0.9, 0.04, 0.7, mode="high"),
                         slash,
                         _ring(n, r, [f, f * 1.49, f * 2.41, f * 3.52], [0.26, 0.2, 0.13, 0.09],
                               [0.32, 0.2, 0.14, 0.08]))), SR, 0.89, 0.0006, 0.05)


def hit_axe(r, v):
    n = _n(0.25 + 0.02 * v)
    crunch = _burst(n, r, 750 + 120 * v, 1.4, 0.085, 0.9)
    # Splinters: sparse clicks over the first few hundredths of a second.
    clicks = [0.0] * n
    for _ in range(14):
        at = int(r.random() * _n(0.05))
        clicks[at] += (r.random() - 0.5) * 2.0
    clicks = s.svf(clicks, SR, 2500, q=1.5, mode="band")
    body = s.saturate(_thump(n, 130 - 10 * v, 40, 0.09, 0.22, 1.3), 1.5)
    return s.finish(_punch(_sum(n, body, crunch, s.scale(clicks, 2.5),
                         _ring(n, r, [230, 575, 930], [0.09, 0.07, 0.05], [0.3, 0.2, 0.1]),
                         _ring(n, r, [640 + 40 * v, 1330], [0.16, 0.1], [0.12, 0.07]))), SR, 0.9, 0.0006, 0.05)


def hit_polearm(r, v):
    n = _n(0.22 + 0.03 * v)
    f = 860 + 90 * v
    return s.finish(_punch(_sum(n,
                         _thump(n, 150, 50, 0.07, 0.15, 1.0),
                         _burst(n, r, 1750, 1.0, 0.04, 0.65),
                         _burst(n, r, 500, 0.7, 0.07, 0.4, mode="low"),
                         _ring(n, r, [f, f * 1.42, f * 2.37, f * 3.33], [0.18, 0.14, 0.1, 0.06],
                               [0.24, 0.16, 0.1, 0.06]))), SR, 0.88, 0.0006, 0.04)


HITS = {
    "Unarmed": hit_unarmed,
    "Claw": hit_claw,
    "Dagger": hit_dagger,
    "Sword": hit_sword,
    "Axe": hit_axe,
    "Polearm": hit_polearm,
}


# ---------------------------------------------------------------- cries

VOWELS = {
    "a": (800, 1200, 2500),
    "o": (520, 880, 2450),
    "u": (360, 780, 2300),
    "e": (520, 1800, 2550),
    "ae": (700, 1650, 2500),
    "i": (320, 2250, 2950),
}


def _vowel_track(n, length, vowels, shift):
    """Formant centre lists gliding through `vowels` [(seconds, name), ...]."""
    tracks = []
    for k in range(3):
        pts = [(t, VOWELS[name][k] * shift) for t, name in vowels]
        tracks.append(s.points(SR, n, pts, curve="exp"))
    return tracks


def cry(r, length, pitch, vowels, shift=1.0, rasp=0.0, breath=0.15, vibrato=5.5, depth=0.02, drive=1.5,
        ring=0.0):
    """A voice: a buzzing source at a pitch contour, rough or breathy, through moving formants."""
    n = _n(length)
    f0 = s.points(SR, n, pitch, curve="exp")
    # Vibrato and a slow random wobble keep the voice alive.
    wob = s.lowpass1(s.noise(n, r), SR, 6.0)
    f = [f0[i] * (1.0 + depth * math.sin(s.TAU * vibrato * i / SR) + 0.6 * wob[i] * depth * 4) for i in range(n)]
    src = s.osc(SR, n, f, "saw")
    if rasp:
        # A growl: the source gated at half its pitch, so every other period is louder.
        sub = s.osc(SR, n, [x * 0.5 for x in f], "sine")
        src = [x * (1.0 - rasp + rasp * (0.5 + 0.5 * g) * 2.0) for x, g in zip(src, sub)]
    src = s.mix(src, s.scale(s.noise(n, r), breath))
    if ring:
        src = [x * (1.0 - ring + ring * math.sin(s.TAU * 71.0 * i / SR)) for i, x in enumerate(src)]
    out = [0.0] * n
    for track, gain in zip(_vowel_track(n, length, vowels, shift), (1.0, 0.7, 0.35)):
        band = s.svf(src, SR, track, q=7.0, mode="band", every=16)
        for i in range(n):
            out[i] += band[i] * gain
    env = s.env_adsr(SR, n, 0.025, 0.08, 0.8, length * 0.45)
    out = s.saturate(s.mul(out, env), drive)
    return s.finish(s.reverb(out, SR, size=0.3, wet=0.12), SR, 0.7, 0.005, 0.06)


CRIES = {
    "Thug": [
        dict(length=0.42, pitch=[(0, 150), (0.1, 195), (0.42, 118)], vowels=[(0, "ae"), (0.15, "a"), (0.42, "o")],
             rasp=0.25),
        dict(length=0.30, pitch=[(0, 135), (0.06, 160), (0.3, 98)], vowels=[(0, "u"), (0.3, "o")], rasp=0.3,
             breath=0.25),
        dict(length=0.38, pitch=[(0, 170), (0.08, 215), (0.38, 140)], vowels=[(0, "e"), (0.12, "a"), (0.38, "a")],
             rasp=0.15),
    ],
    "Blinker": [
        dict(length=0.40, pitch=[(0, 420), (0.12, 640), (0.4, 470)], vowels=[(0, "i"), (0.4, "e")], shift=1.2,
             breath=0.3, vibrato=11.0, depth=0.035, ring=0.35),
        dict(length=0.32, pitch=[(0, 520), (0.08, 720), (0.32, 380)], vowels=[(0, "e"), (0.32, "i")], shift=1.25,
             breath=0.3, vibrato=13.0, depth=0.04, ring=0.4),
        dict(length=0.45, pitch=[(0, 380), (0.2, 590), (0.45, 330)], vowels=[(0, "ae"), (0.2, "i"), (0.45, "e")],
             shift=1.15, breath=0.25, vibrato=9.0, depth=0.03, ring=0.3),
    ],
    "Brute": [
        dict(length=0.60, pitch=[(0, 82), (0.18, 108), (0.6, 66)], vowels=[(0, "o"), (0.2, "a"), (0.6, "u")],
             shift=0.82, rasp=0.6, breath=0.2, vibrato=4.0, drive=2.5),
        dict(length=0.52, pitch=[(0, 95), (0.12, 118), (0.52, 72)], vowels=[(0, "a"), (0.52, "o")], shift=0.85,
             rasp=0.55, breath=0.2, vibrato=4.5, drive=2.5),
        dict(length=0.58, pitch=[(0, 76), (0.25, 100), (0.58, 62)], vowels=[(0, "u"), (0.25, "a"), (0.58, "o")],
             shift=0.8, rasp=0.65, breath=0.25, vibrato=3.5, drive=3.0),
    ],
}


# ---------------------------------------------------------------- combat effects

def shield(r):
    n = _n(0.62)
    f = 510.0
    return s.finish(_punch(_sum(n,
                         _burst(n, r, 2500, 0.7, 0.015, 0.9, mode="high"),
                         _thump(n, 190, 90, 0.05, 0.07, 0.6),
                         _ring(n, r, [f, f * 2.44, f * 3.68, f * 5.19, f * 6.85], [0.55, 0.4, 0.28, 0.2, 0.13],
                               [0.45, 0.3, 0.22, 0.14, 0.08], detune=0.003)), 1.4), SR, 0.86, 0.0006, 0.08)


def lightning(r):
    n = _n(1.35)
    # The crack: a hard burst with crackle riding on it.
    crack = _burst(n, r, 1200, 0.6, 0.09, 1.0, mode="high", attack=0.0003)
    crackle = [0.0] * n
    for _ in range(160):
        t = r.random() ** 2 * 0.35
        at = _n(t)
        if at < n:
            crackle[at] += (2.0 * r.random() - 1.0) * (1.0 - t / 0.35)
    crackle = s.svf(crackle, SR, 3500, q=0.8, mode="band")
    # The bolt's zap: a bright buzz falling fast.
    zn = _n(0.3)
    zap = _layer(zn, s.svf(s.osc(SR, zn, s.expline(zn, 2600, 140), "saw"), SR, 3000, q=0.9),
                 s.env_decay(SR, zn, 0.001, 0.3), 0.45)
    # The thunder: very low noise swelling and rolling away.
    rum = s.lowpass1(s.lowpass1(s.noise(n, r), SR, 180), SR, 140)
    roll = s.points(SR, n, [(0, 0.0), (0.06, 1.0), (0.4, 0.7), (1.35, 0.0)])
    wobble = s.lowpass1(s.noise(n, r), SR, 8.0)
    rumble = [rum[i] * roll[i] * (1.0 + 6.0 * wobble[i]) * 9.0 for i in range(n)]
    # Small speakers reproduce none of that: a rolling band higher up carries the thunder there.
    mid = s.svf(s.noise(n, r), SR, 420, q=0.9, mode="band")
    rumble = _sum(n, rumble, [mid[i] * roll[i] * roll[i] * (1.0 + 5.0 * wobble[i]) * 0.5 for i in range(n)])
    out = _sum(n, crack, s.scale(crackle, 3.0), zap, rumble)
    out = s.reverb(s.saturate(out, 1.2), SR, size=0.8, wet=0.3)[:n]
    return s.finish(out, SR, 0.89, 0.0005, 0.15)


def slow_start(r):
    n = _n(0.85)
    # A short swell, then everything sinks: a chord sliding down an octave and a half, darkening.
    swell = _layer(n, s.svf(s.noise(n, r), SR, s.points(SR, n, [(0, 800), (0.14, 3500), (0.85, 300)], "exp"),
                            q=1.5, mode="band"), s.points(SR, n, [(0, 0), (0.13, 1.0), (0.4, 0.2), (0.85, 0)]), 0.5)
    chord = [0.0] * n
    for ratio, amp in ((1.0, 0.5), (1.5, 0.35), (2.0, 0.25), (3.0, 0.12)):
        freq = s.points(SR, n, [(0, 660 * ratio), (0.12, 660 * ratio), (0.75, 150 * ratio)], "exp")
        chord = _sum(n, chord, s.scale(s.osc(SR, n, freq, "tri"), amp))
    chord = s.svf(chord, SR, s.points(SR, n, [(0, 5000), (0.8, 500)], "exp"), q=0.9)
    env = s.points(SR, n, [(0, 0), (0.1, 1.0), (0.55, 0.7), (0.85, 0.0)])
    whum = _thump(n, 200, 45, 0.6, 0.8, 0.6)
    out = _sum(n, swell, s.mul(chord, env), whum)
    out = s.reverb(out, SR, size=0.85, wet=0.35)[:n]
    return s.finish(out, SR, 0.8, 0.01, 0.1)


LOOP_SECONDS = 2.0


def _fold(sig, n):
    """Wraps a render of several periods onto one period, so the tails of the end continue at
    the start and the loop has no seam."""
    out = [0.0] * n
    for i, v in enumerate(sig):
        out[i % n] += v
    return out


def slow_loop(r):
    """Slowed time: a low drone with a slow heartbeat. Every part repeats exactly every
    LOOP_SECONDS, so the clip loops without a seam (and without fades)."""
    n = _n(LOOP_SECONDS)
    t = [i / SR for i in range(n)]
    sin = math.sin
    tau = s.TAU
    # Frequencies are multiples of 1 / LOOP_SECONDS.
    drone = [0.5 * sin(tau * 55.0 * x) + 0.3 * sin(tau * 82.5 * x + 0.6) + 0.18 * sin(tau * 110.5 * x + 1.1)
             for x in t]
    trem = [0.75 + 0.25 * sin(tau * 0.5 * x) for x in t]
    drone = s.mul(drone, trem)
    beats = [0.0] * (3 * n)
    beat = _thump(_n(0.3), 95, 42, 0.08, 0.25, 1.0)
    for at in (0.0, 0.28, 1.0, 1.28):
        s.mix(beats, s.scale(beat, 0.9 if at in (0.0, 1.0) else 0.6), _n(at))
    beats = _fold(beats, n)
    # Air: the same noise period filtered twice over, keeping the second, settled pass.
    base = s.noise(n, r)
    air = s.svf(base + base, SR, 1800, q=3.0, mode="band")[n:]
    air = [a * (0.5 + 0.5 * sin(tau * 1.0 * x + 2.0)) * 0.25 for a, x in zip(air, t)]
    dry = _sum(n, drone, beats, air)
    wet = s.reverb(dry + dry + dry, SR, size=0.6, wet=0.3)[2 * n:3 * n]
    return s.normalise(wet, 0.5)


def slow_end(r):
    n = _n(0.7)
    chord = [0.0] * n
    for ratio, amp in ((1.0, 0.5), (1.5, 0.3), (2.0, 0.25)):
        freq = s.points(SR, n, [(0, 150 * ratio), (0.5, 700 * ratio), (0.7, 720 * ratio)], "exp")
        chord = _sum(n, chord, s.scale(s.osc(SR, n, freq, "tri"), amp))
    chord = s.svf(chord, SR, s.points(SR, n, [(0, 500), (0.55, 6000)], "exp"), q=0.9)
    env = s.points(SR, n, [(0, 0), (0.3, 0.6), (0.5, 1.0), (0.7, 0.0)])
    rise = _layer(n, s.svf(s.noise(n, r), SR, s.points(SR, n, [(0, 400), (0.5, 5000)], "exp"), q=1.4, mode="band"),
                  s.points(SR, n, [(0, 0), (0.48, 1.0), (0.7, 0)]), 0.5)
    snap = [0.0] * _n(0.5) + _burst(_n(0.2), r, 3000, 0.8, 0.05, 0.5)
    out = _sum(n, s.mul(chord, env), rise, snap)
    out = s.reverb(out, SR, size=0.7, wet=0.25)[:n]
    return s.finish(out, SR, 0.8, 0.01, 0.08)


# ---------------------------------------------------------------- jingles

def _taiko(n, r, gain=1.0):
    return _sum(n, _thump(n, 110, 55, 0.12, 0.6, gain), _burst(n, r, 350, 0.8, 0.09, 0.5 * gain, mode="low"))


def _gong(n, r, base, gain=1.0):
    ratios = [1.0, 1.52, 2.13, 2.77, 3.41, 4.08]
    return _ring(n, r, [base * x for x in ratios], [1.8, 1.4, 1.1, 0.9, 0.6, 0.5],
                 [0.5, 0.35, 0.3, 0.2, 0.12, 0.08], gain, detune=0.002)


def _brass(n, notes, length, r, bright=2500.0, gain=1.0):
    """A brass stab: detuned saws per note, the filter opening with the swell."""
    k = _n(length)
    out = [0.0] * k
    for note in notes:
        f = s.midi_hz(note)
        for det in (0.996, 1.004):
            out = _sum(k, out, s.osc(SR, k, f * det, "saw", phase=r.random()))
    env = s.env_adsr(SR, k, 0.03, 0.15, 0.6, length * 0.5)
    cut = [300 + bright * e for e in env]
    out = s.svf(out, SR, cut, q=1.1)
    out = s.mul(out, env)
    return s.scale(out + [0.0] * max(0, n - k), gain / max(1, len(notes)))[:n]


def starting(r):
    """The fight begins: a drum, a quick rising run and two brass calls over a gong."""
    n = _n(2.1)
    out = _taiko(n, r, 1.0)
    for k, note in enumerate((57, 60, 64, 69)):
        m = _n(0.5)
        p = s.pluck(SR, m, s.midi_hz(note), r, brightness=0.7, t60=0.8)
        s.mix(out, s.scale(p, 0.45), _n(0.04 + 0.07 * k))
    s.mix(out, _brass(_n(0.5), [57, 64, 69], 0.42, r, 3000, 1.4), _n(0.36))
    s.mix(out, _brass(_n(1.3), [60, 64, 69, 72], 1.1, r, 3500, 1.6), _n(0.72))
    s.mix(out, _taiko(_n(1.2), r, 0.9), _n(0.72))
    s.mix(out, _gong(_n(1.38), r, 180, 0.6), _n(0.72))
    out = s.reverb(out[:n], SR, size=0.75, wet=0.3)[:n]
    return s.finish(out, SR, 0.89, 0.001, 0.25)


def ending(r):
    """The fight is over: a gong and a falling line that settles on a low minor chord."""
    n = _n(2.6)
    out = _taiko(n, r, 1.0)
    s.mix(out, _gong(n, r, 130, 0.8))
    for k, note in enumerate((76, 74, 72, 71, 69)):
        m = _n(0.9)
        p = s.pluck(SR, m, s.midi_hz(note), r, brightness=0.45, t60=1.2)
        s.mix(out, s.scale(p, 0.5), _n(0.15 + 0.2 * k))
    s.mix(out, _brass(_n(1.5), [45, 52, 57, 60], 1.4, r, 1500, 1.5), _n(1.1))
    out = s.reverb(out[:n], SR, size=0.85, wet=0.35)[:n]
    return s.finish(out, SR, 0.89, 0.001, 0.4)


# ---------------------------------------------------------------- menus

def button(r):
    n = _n(0.08)
    tone = _layer(n, s.osc(SR, n, s.expline(n, 1150, 880)), s.env_decay(SR, n, 0.001, 0.05), 0.8)
    over = _layer(n, s.osc(SR, n, 2300.0), s.env_decay(SR, n, 0.001, 0.02), 0.2)
    click = _burst(n, r, 4000, 0.8, 0.006, 0.4, mode="high")
    return s.finish(_sum(n, tone, over, click), SR, 0.6, 0.0005, 0.015)


def scroll(r):
    n = _n(0.045)
    tick = _burst(n, r, 4200, 2.0, 0.01, 1.0)
    tone = _layer(n, s.osc(SR, n, 2500.0), s.env_decay(SR, n, 0.0005, 0.015), 0.4)
    return s.finish(_sum(n, tick, tone), SR, 0.45, 0.0005, 0.01)


def recipes():
    """(file name, render function taking a random source) for every effect."""
    out = []
    for i, args in enumerate(SWINGS):
        out.append((f"swing{i}", lambda r, a=args: swing(r, *a)))
    for kind, fn in HITS.items():
        for v in range(3):
            out.append((f"hit{kind}{v}", lambda r, f=fn, v=v: f(r, v)))
    for kind, variants in CRIES.items():
        for v, args in enumerate(variants):
            out.append((f"scream{kind}{v}", lambda r, a=args: cry(r, **a)))
    out += [("shield", shield), ("lightning", lightning), ("slow", slow_start), ("slowContinued", slow_loop),
            ("slowEnd", slow_end), ("starting", starting), ("ending", ending), ("button", button),
            ("scroll", scroll)]
    return out
