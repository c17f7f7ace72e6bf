"""The soundtrack: nine short pieces composed as note lists (drums, bass, harmony, a lead) and
rendered by the synthesiser.

Tracks 0 to 2 play in the menus and are calm. Tracks 3 to 8 play in fights, picked by the
enemies' speed, so each one is faster and harder than the one before. A piece ends on a final
chord that rings out, because the next track starts after it instead of looping it.
"""

import math

import synth as s

MUSIC_RATE = 22050
SR = MUSIC_RATE
STEPS = 16  # sixteenth notes per bar
TAIL = 1.2  # seconds for the final chord to ring out

SCALES = {
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "phrygian": [0, 1, 3, 5, 7, 8, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
}

# Drum patterns, one character per sixteenth: x full, o soft.
DRUMS = {
    "calmA": {"kick": "x.......o.......", "shaker": "..o...o...o...o.", "rim": "............o..."},
    "calmB": {"kick": "x.....o...x.....", "rim": "....x.......x...", "shaker": "o.o.o.o.o.o.o.o."},
    "calmC": {"taiko": "x.........o.....", "shaker": "..o...o...o...o.", "rim": "......o.......o."},
    "fight1": {"kick": "x.......x.x.....", "snare": "....x.......x...", "hat": "x.o.x.o.x.o.x.o."},
    "fight2": {"kick": "x.....x.x.......", "snare": "....x.......x..o", "hat": "xoooxoooxoooxooo",
               "open": "..............x."},
    "fight3": {"kick": "x..x..x.x.......", "snare": "....x.......x...", "hat": "xoxoxoxoxoxoxoxo",
               "taiko": "x...............", "open": "......x.......x."},
    "fight4": {"kick": "x..x..x.x..x....", "clap": "....x.......x...", "hat": "xoxoxoxoxoxoxoxo",
               "taiko": "x.......x.......", "open": "..x.......x....."},
    "fight5": {"kick": "x.x...x.x.x...x.", "snare": "....x.......x.o.", "hat": "xoxoxoxoxoxoxoxo",
               "open": "..x...x...x...x.", "taiko": "x.....x.x......."},
    "fight6": {"kick": "x.xx..x.x.xx..x.", "snare": "....x..o....x.xo", "clap": "....x.......x...",
               "hat": "xoxoxoxoxoxoxoxo", "open": "..x...x...x...x.", "taiko": "x...x...x...x..."},
}
FILL = {"tomHi": "........x.x.....", "tomLo": "............x.xx"}
ROLL = {"snare": "........o.o.oxxx"}

# Bass lines: (step, length in steps, semitones above the chord root).
BASS = {
    "soft": [(0, 8, 0), (8, 6, 7), (14, 2, 12)],
    "walk": [(0, 4, 0), (4, 4, 7), (8, 4, 12), (12, 4, 7)],
    "eighths": [(0, 2, 0), (2, 2, 0), (4, 2, 12), (6, 2, 0), (8, 2, 0), (10, 2, 0), (12, 2, 12), (14, 2, 7)],
    "gallop": [(0, 2, 0), (3, 1, 0), (4, 2, 0), (6, 2, 12), (8, 2, 0), (11, 1, 0), (12, 2, 7), (14, 2, 12)],
    "drive": [(i, 1, 12 if i in (6, 14) else (7 if i == 11 else 0)) for i in range(16)],
}

# Lead rhythms for one bar: (step, length in steps).
RHYTHMS = {
    "calm": [[(0, 4), (4, 2), (6, 2), (8, 6), (14, 2)], [(0, 6), (6, 2), (8, 8)], [(0, 8), (8, 4), (12, 4)],
             [(2, 2), (4, 4), (8, 8)]],
    "mid": [[(0, 3), (3, 3), (6, 2), (8, 4), (12, 2), (14, 2)], [(0, 2), (2, 2), (4, 2), (6, 2), (8, 4), (12, 4)],
            [(0, 4), (4, 4), (8, 3), (11, 3), (14, 2)], [(0, 6), (6, 2), (8, 2), (10, 2), (12, 4)]],
    "high": [[(0, 2), (2, 1), (3, 1), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2), (14, 2)],
             [(0, 3), (3, 3), (6, 2), (8, 1), (9, 1), (10, 2), (12, 4)],
             [(0, 2), (2, 2), (4, 1), (5, 1), (6, 2), (8, 3), (11, 3), (14, 2)],
             [(0, 1), (1, 1), (2, 2), (4, 2), (6, 2), (8, 4), (12, 2), (14, 1), (15, 1)]],
}

# Harmony: pad (held chords), arp8 / arp16 (plucked chord tones), stabs (off-beat chords), riff
# (distorted root and fifth on a syncopated figure).
TRACKS = [
    dict(bpm=80, bars=4, root=57, scale="minor", prog=[0, 5, 2, 6], drums="calmA", bass="soft", bassSound="soft",
         harmony=["pad", "arp8"], lead="flute", rhythm="calm", leadFrom=0, drive=1.1),
    dict(bpm=96, bars=6, root=62, scale="dorian", prog=[0, 3, 6, 4], drums="calmB", bass="walk", bassSound="soft",
         harmony=["arp16", "pad"], lead="bell", rhythm="calm", leadFrom=2, drive=1.1),
    dict(bpm=72, bars=4, root=52, scale="minor", prog=[0, 5, 3, 4], drums="calmC", bass="soft", bassSound="soft",
         harmony=["pad"], lead="pluck", rhythm="mid", leadFrom=0, drive=1.1),
    dict(bpm=105, bars=6, root=57, scale="minor", prog=[0, 5, 6, 0], drums="fight1", bass="eighths",
         bassSound="pluck", harmony=["stabs"], lead="square", rhythm="mid", leadFrom=2, drive=1.4),
    dict(bpm=112, bars=6, root=52, scale="minor", prog=[0, 6, 5, 6], drums="fight2", bass="eighths",
         bassSound="pluck", harmony=["stabs", "arp16"], lead="square", rhythm="mid", leadFrom=2, drive=1.5),
    dict(bpm=122, bars=8, root=50, scale="harmonic", prog=[0, 5, 3, 4], drums="fight3", bass="gallop",
         bassSound="drive", harmony=["riff"], lead="saw", rhythm="mid", leadFrom=2, drive=1.7),
    dict(bpm=132, bars=8, root=57, scale="phrygian", prog=[0, 1, 6, 0], drums="fight4", bass="gallop",
         bassSound="drive", harmony=["riff", "stabs"], lead="saw", rhythm="high", leadFrom=2, drive=1.8),
    dict(bpm=142, bars=8, root=52, scale="harmonic", prog=[0, 5, 3, 4], drums="fight5", bass="drive",
         bassSound="drive", harmony=["riff", "arp16"], lead="saw", rhythm="high", leadFrom=1, drive=2.0),
    dict(bpm=152, bars=8, root=50, scale="minor", prog=[0, 6, 5, 4], drums="fight6", bass="drive",
         bassSound="drive", harmony=["riff", "stabs"], lead="saw", rhythm="high", leadFrom=1, drive=2.2),
]


def _n(seconds):
    return s.count(SR, seconds)


def _degree_midi(root, scale, degree):
    return root + scale[degree % 7] + 12 * (degree // 7)


def _chord(root, scale, degree):
    return [_degree_midi(root, scale, degree + k) for k in (0, 2, 4)]


# ---------------------------------------------------------------- drums

def _drum(name, r, hard):
    if name == "kick":
        n = _n(0.32)
        k = _n(0.055)
        freq = s.expline(k, 150 + 40 * hard, 47) + [47.0] * (n - k)
        body = s.mul(s.osc(SR, n, freq), s.env_decay(SR, n, 0.001, 0.28))
        click = s.mul(s.lowpass1(s.noise(n, r), SR, 4000), s.env_decay(SR, n, 0.0003, 0.006))
        return s.saturate(s.mix(body, click, 0, 0.35), 1.0 + hard)
    if name == "snare":
        n = _n(0.22)
        tone = s.mul(s.osc(SR, n, s.expline(n, 210, 170)), s.env_decay(SR, n, 0.001, 0.08))
        rattle = s.mul(s.svf(s.noise(n, r), SR, 2000, q=0.6, mode="band"), s.env_decay(SR, n, 0.001, 0.17))
        return s.mix(s.scale(tone, 0.5), rattle, 0, 1.1)
    if name == "clap":
        n = _n(0.2)
        env = [0.0] * n
        for at in (0.0, 0.011, 0.022):
            e = s.env_decay(SR, n - _n(at), 0.0005, 0.012 if at < 0.02 else 0.12)
            for i, v in enumerate(e):
                env[_n(at) + i] = max(env[_n(at) + i], v)
        return s.scale(s.mul(s.svf(s.noise(n, r), SR, 1300, q=1.0, mode="band"), env), 1.4)
    if name in ("hat", "open"):
        n = _n(0.05 if name == "hat" else 0.22)
        sig = s.svf(s.noise(n, r), SR, 7500, q=0.8, mode="high")
        return s.scale(s.mul(sig, s.env_decay(SR, n, 0.0005, 0.035 if name == "hat" else 0.2)), 0.32)
    if name == "shaker":
        n = _n(0.07)
        sig = s.svf(s.noise(n, r), SR, 5500, q=1.2, mode="band")
        return s.scale(s.mul(sig, s.env_decay(SR, n, 0.008, 0.05)), 0.35)
    if name == "rim":
        n = _n(0.06)
        return s.partials(SR, n, [1750, 830], [0.4, 0.3], [0.03, 0.045])
    if name == "taiko":
        n = _n(0.6)
        k = _n(0.1)
        freq = s.expline(k, 100, 60) + [60.0] * (n - k)
        body = s.mul(s.osc(SR, n, freq), s.env_decay(SR, n, 0.002, 0.55))
        skin = s.mul(s.lowpass1(s.noise(n, r), SR, 450), s.env_decay(SR, n, 0.001, 0.09))
        return s.saturate(s.mix(body, skin, 0, 0.6), 1.5)
    if name in ("tomHi", "tomLo"):
        n = _n(0.3)
        f0, f1 = (210, 150) if name == "tomHi" else (150, 100)
        body = s.mul(s.osc(SR, n, s.expline(n, f0, f1)), s.env_decay(SR, n, 0.001, 0.26))
        skin = s.mul(s.lowpass1(s.noise(n, r), SR, 1500), s.env_decay(SR, n, 0.001, 0.03))
        return s.mix(body, skin, 0, 0.3)
    if name == "crash":
        n = _n(1.4)
        sig = s.svf(s.noise(n, r), SR, 4500, q=0.6, mode="high")
        return s.scale(s.mul(sig, s.env_decay(SR, n, 0.001, 1.3)), 0.35)
    raise ValueError(name)


def _velocity(ch):
    return {"x": 1.0, "o": 0.55}.get(ch, 0.0)


def _place_drums(bus, r, sounds, pattern, bar, step_s, gain=1.0):
    for name, steps in pattern.items():
        for k, ch in enumerate(steps):
            v = _velocity(ch)
            if v:
                v *= 0.92 + 0.16 * r.random()
                s.mix(bus, sounds[name], _n((bar * STEPS + k) * step_s), v * gain)


# ---------------------------------------------------------------- pitched voices

def _bass_note(midi, length, sound, r):
    f = s.midi_hz(midi)
    n = _n(length + 0.08)
    env = s.env_adsr(SR, n, 0.004, 0.12, 0.7, 0.06)
    if sound == "soft":
        sig = s.mix(s.osc(SR, n, f, "tri"), s.osc(SR, n, f * 2.0), 0, 0.15)
        return s.mul(s.lowpass1(sig, SR, 900), env)
    bright = 1800.0 if sound == "pluck" else 2600.0
    cut = [180 + bright * e * e for e in s.env_decay(SR, n, 0.002, 0.25 if sound == "pluck" else 0.18)]
    sig = s.mix(s.osc(SR, n, f, "saw", phase=r.random()), s.osc(SR, n, f * 0.5, "square"), 0, 0.35)
    sig = s.svf(sig, SR, cut, q=1.3 if sound == "pluck" else 1.8)
    if sound == "drive":
        sig = s.saturate(sig, 2.5)
    return s.mul(sig, env)


def _lead_note(midi, length, sound, r):
    f = s.midi_hz(midi)
    if sound == "pluck":
        n = _n(length + 0.6)
        return s.scale(s.pluck(SR, n, f, r, brightness=0.55, t60=1.2), 0.9)
    if sound == "bell":
        n = _n(length + 0.9)
        index = [2.2 * e for e in s.env_decay(SR, n, 0.001, 0.6)]
        return s.mul(s.fm(SR, n, f, 3.5, index), s.env_decay(SR, n, 0.002, 1.3))
    n = _n(length + 0.12)
    # Vibrato that sets in after the attack, as a player would.
    vib = [1.0 + 0.006 * min(1.0, i / (0.25 * SR)) * math.sin(s.TAU * 5.2 * i / SR) for i in range(n)]
    freq = [f * v for v in vib]
    env = s.env_adsr(SR, n, 0.02 if sound == "flute" else 0.008, 0.12, 0.75, 0.1)
    if sound == "flute":
        sig = s.mix(s.osc(SR, n, freq), s.osc(SR, n, freq, "tri"), 0, 0.3)
        breath = s.svf(s.noise(n, r), SR, f * 2.0, q=4.0, mode="band")
        sig = s.mix(sig, breath, 0, 0.12)
    elif sound == "square":
        sig = s.svf(s.osc(SR, n, freq, "square", width=0.3), SR, 3200, q=0.8)
        sig = s.scale(sig, 0.6)
    else:
        sig = s.mix(s.osc(SR, n, freq, "saw"), s.osc(SR, n, [x * 1.006 for x in freq], "saw", phase=0.3))
        cut = [900 + 3200 * e for e in s.env_decay(SR, n, 0.005, 0.5)]
        sig = s.saturate(s.svf(sig, SR, cut, q=1.0), 1.6)
        sig = s.scale(sig, 0.5)
    return s.mul(sig, env)


def _chord_voice(notes, length, kind, r):
    if kind == "pad":
        n = _n(length + 0.6)
        out = [0.0] * n
        for m in notes:
            for det in (0.995, 1.005):
                s.mix(out, s.osc(SR, n, s.midi_hz(m) * det, "saw", phase=r.random()), 0, 0.3)
        out = s.svf(out, SR, 1100, q=0.7)
        return s.mul(out, s.env_adsr(SR, n, 0.45, 0.3, 0.8, 0.6))
    # Stabs and riffs: short, bright, the riff low and distorted.
    n = _n(length + 0.05)
    out = [0.0] * n
    for m in notes:
        out = s.mix(out, s.osc(SR, n, s.midi_hz(m), "saw", phase=r.random()), 0, 0.4)
    cut = [400 + 3000 * e for e in s.env_decay(SR, n, 0.002, 0.2)]
    out = s.svf(out, SR, cut, q=1.0)
    if kind == "riff":
        out = s.saturate(out, 3.0)
    return s.mul(out, s.env_adsr(SR, n, 0.003, 0.08, 0.6, 0.04))


class _Cache:
    """Rendered notes by their parameters: a piece repeats its notes, so each renders once."""

    def __init__(self, r):
        self.r = r
        self.items = {}

    def get(self, key, fn, *args):
        if key not in self.items:
            self.items[key] = fn(*args, self.r)
        return self.items[key]


# ---------------------------------------------------------------- composing

def _motif(r, rhythm_pool, bars=2):
    """A two-bar figure: rhythms from the pool, pitches as scale steps above the bar's chord
    root; strong beats land on chord tones, the rest move stepwise."""
    notes = []
    prev = 2 * r.randrange(0, 3)
    for bar in range(bars):
        for step, length in r.choice(rhythm_pool):
            if step % 8 == 0:
                choices = sorted((0, 2, 4, 7), key=lambda t: (abs(t - prev), t))
                prev = choices[0] if r.random() < 0.6 else choices[1]
            else:
                prev = max(-3, min(9, prev + r.choice((-2, -1, -1, 1, 1, 2))))
            notes.append((bar, step, length, prev))
    return notes


def _resolved(motif):
    """The figure with its last note on the chord root (or its octave, whichever is nearer), to
    close a phrase."""
    out = list(motif)
    bar, step, length, _ = out[-1]
    prev = out[-2][3] if len(out) > 1 else 0
    out[-1] = (bar, step, length, 0 if prev < 4 else 7)
    return out


def compose_lead(track, r):
    """(bar, step, length, scale step above the chord root) for the whole piece: phrases of two
    bars in the order A B A A', where A' closes on the root."""
    pool = RHYTHMS[track["rhythm"]]
    a, b = _motif(r, pool), _motif(r, pool)
    plan = [a, b, a, _resolved(a)]
    notes = []
    for p in range(track["bars"] // 2):
        for bar, step, length, deg in plan[p % 4] if p < track["bars"] // 2 - 1 else _resolved(plan[p % 4]):
            notes.append((2 * p + bar, step, length, deg))
    return [n for n in notes if n[0] >= track["leadFrom"]]


def render(index):
    track = TRACKS[index]
    r = s.rng(1000 + index)
    scale = SCALES[track["scale"]]
    root = track["root"]
    step_s = 60.0 / track["bpm"] / 4
    bars = track["bars"]
    body = bars * STEPS * step_s
    n = _n(body + TAIL)
    drums, bass, lead, harm, send = ([0.0] * n for _ in range(5))
    cache = _Cache(r)
    fight = index >= 3
    hard = (index - 3) / 5.0 if fight else 0.0
    sounds = {k: _drum(k, r, hard) for k in ("kick", "snare", "clap", "hat", "open", "shaker", "rim", "taiko",
                                                "tomHi", "tomLo", "crash")}
    prog = track["prog"]

    for bar in range(bars):
        degree = prog[bar % len(prog)]
        chord = _chord(root, scale, degree)
        _place_drums(drums, r, sounds, DRUMS[track["drums"]], bar, step_s)
        if fight and bar % 4 == 3:
            _place_drums(drums, r, sounds, FILL, bar, step_s, 0.8)
            if hard >= 0.4:
                _place_drums(drums, r, sounds, ROLL, bar, step_s, 0.6)
        if fight and bar % 4 == 0:
            s.mix(drums, sounds["crash"], _n(bar * STEPS * step_s), 0.8)
        bass_root = chord[0] - 12
        for step, length, interval in BASS[track["bass"]]:
            note = cache.get(("bass", bass_root + interval, length), _bass_note, bass_root + interval,
                             length * step_s * 0.9, track["bassSound"])
            s.mix(bass, note, _n((bar * STEPS + step) * step_s), 0.9 if step % 4 == 0 else 0.75)
        for kind in track["harmony"]:
            _place_harmony(kind, harm, send, cache, chord, bar, step_s, r)

    for bar, step, length, deg in compose_lead(track, r):
        degree = prog[bar % len(prog)] + deg
        midi = _degree_midi(root + 12, scale, degree)
        note = cache.get(("lead", midi, length), _lead_note, midi, length * step_s * 0.92, track["lead"])
        at = _n((bar * STEPS + step) * step_s)
        s.mix(lead, note, at)
        s.mix(send, note, at, 0.5)

    _final_chord(track, drums, bass, lead, harm, send, cache, sounds, body, scale)
    mixdown = [0.0] * n
    for bus, gain in ((drums, 0.9), (bass, 0.55 if fight else 0.45), (lead, 0.42), (harm, 0.3)):
        s.mix(mixdown, bus[:n], 0, gain)
    wet = s.reverb(send[:n], SR, size=0.75 if not fight else 0.55, damp=0.5, wet=1.0)
    s.mix(mixdown, wet[:n], 0, 0.35)
    out = s.dc_block(mixdown[:n], SR, 35.0)
    out = s.normalise(out, 1.0)
    out = s.saturate(out, track["drive"])
    return s.finish(out, SR, 0.89, 0.004, 0.9)


def _place_harmony(kind, harm, send, cache, chord, bar, step_s, r):
    start = bar * STEPS
    if kind == "pad":
        note = cache.get(("pad", tuple(chord)), _chord_voice, chord, STEPS * step_s, "pad")
        s.mix(harm, note, _n(start * step_s), 0.8)
        s.mix(send, note, _n(start * step_s), 0.4)
    elif kind in ("arp8", "arp16"):
        every = 2 if kind == "arp8" else 1
        tones = chord + [chord[0] + 12, chord[1] + 12]
        order = [0, 1, 2, 3, 4, 3, 2, 1]
        for k, step in enumerate(range(0, STEPS, every)):
            m = tones[order[k % len(order)]] + (12 if kind == "arp16" else 0)
            note = cache.get(("arp", m), lambda mm, rr: s.pluck(SR, _n(0.7), s.midi_hz(mm), rr, 0.5, 0.9), m)
            g = 0.55 if kind == "arp8" else 0.3
            s.mix(harm, note, _n((start + step) * step_s), g)
            s.mix(send, note, _n((start + step) * step_s), g * 0.6)
    elif kind == "stabs":
        for step in (2, 6, 10, 14):
            note = cache.get(("stab", tuple(chord)), _chord_voice, [m + 12 for m in chord], step_s * 1.2, "stab")
            s.mix(harm, note, _n((start + step) * step_s), 0.6)
            s.mix(send, note, _n((start + step) * step_s), 0.2)
    elif kind == "riff":
        power = [chord[0] - 12, chord[0] - 5, chord[0]]
        for step, length in ((0, 3), (3, 3), (6, 2), (10, 2), (12, 2)):
            note = cache.get(("riff", tuple(power), length), _chord_voice, power, length * step_s * 0.85, "riff")
            s.mix(harm, note, _n((start + step) * step_s), 0.7)


def _final_chord(track, drums, bass, lead, harm, send, cache, sounds, body, scale):
    """The last downbeat: the tonic chord held while the piece rings out."""
    at = _n(body)
    chord = _chord(track["root"], scale, 0)
    if track["drums"].startswith("fight"):
        s.mix(drums, sounds["crash"], at, 0.9)
        s.mix(drums, sounds["taiko"], at, 1.0)
    s.mix(drums, sounds["kick"], at, 0.9)
    s.mix(bass, cache.get(("bassEnd",), _bass_note, chord[0] - 12, TAIL * 0.7, track["bassSound"]), at, 0.9)
    end = cache.get(("padEnd",), _chord_voice, chord + [chord[0] + 12], TAIL * 0.5, "pad")
    s.mix(harm, end, at, 0.8)
    s.mix(send, end, at, 0.5)
    tonic = cache.get(("leadEnd",), _lead_note, track["root"] + 12, TAIL * 0.6, track["lead"])
    s.mix(lead, tonic, at, 0.8)
    s.mix(send, tonic, at, 0.4)
