"""A small sample-by-sample synthesiser on plain lists of floats.

Signals are lists of floats in about [-1, 1]; every function takes the sample
rate it works at. Frequencies and cutoffs may be a number or a list with one
value per sample (a sweep). Nothing here keeps global state: noise comes from
a random.Random the caller seeds, so every recipe renders the same bytes on
every run.
"""

import math
import random

TAU = 2.0 * math.pi


def count(sr, seconds):
    return max(0, int(round(seconds * sr)))


def zeros(n):
    return [0.0] * n


def rng(seed):
    return random.Random(seed)


def per_sample(value, n):
    """A constant or a per-sample list as a list of length n."""
    if isinstance(value, list):
        if len(value) >= n:
            return value[:n]
        return value + [value[-1]] * (n - len(value))
    return [float(value)] * n


# ---------------------------------------------------------------- curves

def line(n, a, b):
    if n <= 1:
        return [float(b)] * n
    step = (b - a) / (n - 1)
    return [a + step * i for i in range(n)]


def expline(n, a, b):
    """From a to b (both > 0) evenly in log space: the natural shape of a pitch sweep."""
    if n <= 1:
        return [float(b)] * n
    ratio = (b / a) ** (1.0 / (n - 1))
    out = [0.0] * n
    v = float(a)
    for i in range(n):
        out[i] = v
        v *= ratio
    return out


def points(sr, n, pts, curve="lin"):
    """A breakpoint curve: pts is [(seconds, value), ...] in time order; holds the last value."""
    out = [float(pts[-1][1])] * n
    for (t0, v0), (t1, v1) in zip(pts, pts[1:]):
        i0, i1 = min(n, count(sr, t0)), min(n, count(sr, t1))
        if i1 <= i0:
            continue
        seg = expline(i1 - i0 + 1, v0, v1) if curve == "exp" else line(i1 - i0 + 1, v0, v1)
        out[i0:i1] = seg[:i1 - i0]
    first = min(n, count(sr, pts[0][0]))
    out[:first] = [float(pts[0][1])] * first
    return out


# ---------------------------------------------------------------- envelopes

def env_decay(sr, n, attack, decay):
    """A short linear attack, then an exponential fall that loses 60 dB over `decay` seconds."""
    a = max(1, count(sr, attack))
    k = math.exp(math.log(0.001) / max(1.0, decay * sr))
    out = [0.0] * n
    for i in range(min(a, n)):
        out[i] = (i + 1) / a
    v = 1.0
    for i in range(a, n):
        v *= k
        out[i] = v
    return out


def env_adsr(sr, n, attack, decay, sustain, release):
    """Attack, decay to the sustain level, hold, and release over the last `release` seconds."""
    a, d, r = max(1, count(sr, attack)), max(1, count(sr, decay)), max(1, count(sr, release))
    out = [0.0] * n
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            v = sustain
        left = n - i
        if left < r:
            v *= left / r
        out[i] = v
    return out


def fade(sig, sr, fade_in=0.002, fade_out=0.01):
    """Raised-cosine edges so that a clip starts and ends at rest (no clicks)."""
    n = len(sig)
    fi, fo = min(n, count(sr, fade_in)), min(n, count(sr, fade_out))
    for i in range(fi):
        sig[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        sig[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return sig


# ---------------------------------------------------------------- sources

def noise(n, r):
    g = r.random
    return [2.0 * g() - 1.0 for _ in range(n)]


def _polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(sr, n, freq, shape="sine", phase=0.0, width=0.5):
    """An oscillator: sine, tri, saw or square (saw and square band-limited)."""
    f = per_sample(freq, n)
    out = [0.0] * n
    p = phase % 1.0
    inv = 1.0 / sr
    sin = math.sin
    if shape == "sine":
        for i in range(n):
            out[i] = sin(TAU * p)
            p += f[i] * inv
            p -= int(p)
    elif shape == "tri":
        for i in range(n):
            out[i] = 4.0 * abs(p - 0.5) - 1.0
            p += f[i] * inv
            p -= int(p)
    elif shape == "saw":
        for i in range(n):
            dt = f[i] * inv
            out[i] = 2.0 * p - 1.0 - _polyblep(p, dt)
            p += dt
            p -= int(p)
    elif shape == "square":
        for i in range(n):
            dt = f[i] * inv
            q = p + 1.0 - width
            q -= int(q)
            out[i] = (1.0 if p < width else -1.0) + _polyblep(p, dt) - _polyblep(q, dt)
            p += dt
            p -= int(p)
    else:
        raise ValueError(shape)
    return out


def fm(sr, n, carrier, ratio, index):
    """Two-operator FM: a sine carrier whose phase a sine at carrier x ratio bends by `index`
    (a number or a falling list): bells, metal and bright plucks."""
    f = per_sample(carrier, n)
    idx = per_sample(index, n)
    out = [0.0] * n
    pc = pm = 0.0
    inv = 1.0 / sr
    sin = math.sin
    for i in range(n):
        out[i] = sin(TAU * pc + idx[i] * sin(TAU * pm))
        pc += f[i] * inv
        pm += f[i] * ratio * inv
        pc -= int(pc)
        pm -= int(pm)
    return out


def partials(sr, n, freqs, amps, decays, r=None, detune=0.0):
    """A sum of decaying sines: struck metal, glass and gongs. Each partial loses 60 dB over its
    own decay time."""
    out = [0.0] * n
    sin = math.sin
    for k, (fr, amp, dec) in enumerate(zip(freqs, amps, decays)):
        if r is not None and detune:
            fr *= 1.0 + detune * (2.0 * r.random() - 1.0)
        w = TAU * fr / sr
        g = math.exp(math.log(0.001) / max(1.0, dec * sr))
        v = amp
        ph = 0.0 if r is None else TAU * r.random()
        for i in range(n):
            out[i] += v * sin(w * i + ph)
            v *= g
            if v < 1e-5:
                break
    return out


def pluck(sr, n, freq, r, brightness=0.5, t60=1.5):
    """A plucked string: a noise burst circulating in a tuned, damped delay line. The loop's
    two-tap average gives the string its darkening decay; a fractional read keeps the pitch
    exact. `t60` is the time to fall by 60 dB."""
    m = sr / freq - 0.5
    mi = max(1, int(m))
    f = m - mi
    c0, c1, c2 = 0.5 * (1.0 - f), 0.5, 0.5 * f
    g = 0.001 ** (1.0 / max(1.0, freq * t60))
    burst = lowpass1(noise(mi + 2, r), sr, 800.0 + 9000.0 * brightness)
    out = [0.0] * n
    lb = len(burst)
    for i in range(n):
        x = burst[i] if i < lb else 0.0
        j = i - mi
        fb = 0.0
        if j >= 2:
            fb = c0 * out[j] + c1 * out[j - 1] + c2 * out[j - 2]
        elif j >= 0:
            fb = c0 * out[j] + (c1 * out[j - 1] if j >= 1 else 0.0)
        out[i] = x + g * fb
    # The string still rings where the note is cut: end it softly.
    return fade(out, sr, 0.0, 0.012)


# ---------------------------------------------------------------- filters

def lowpass1(sig, sr, cutoff):
    """One-pole low-pass (6 dB per octave)."""
    n = len(sig)
    c = per_sample(cutoff, n)
    out = [0.0] * n
    y = 0.0
    k = TAU / sr
    exp = math.exp
    const = not isinstance(cutoff, list)
    a = 1.0 - exp(-k * c[0]) if n else 0.0
    for i in range(n):
        if not const:
            a = 1.0 - exp(-k * c[i])
        y += a * (sig[i] - y)
        out[i] = y
    return out


def highpass1(sig, sr, cutoff):
    lp = lowpass1(sig, sr, cutoff)
    return [s - l for s, l in zip(sig, lp)]


def svf(sig, sr, cutoff, q=0.707, mode="low", every=8):
    """A state-variable filter (trapezoidal, stable under sweeps). mode: low, band, high or
    notch. Sweeping cutoffs update the coefficients every `every` samples."""
    n = len(sig)
    c = per_sample(cutoff, n)
    out = [0.0] * n
    ic1 = ic2 = 0.0
    k = 1.0 / q
    tan = math.tan
    nyq = 0.49 * sr
    a1 = a2 = a3 = 0.0
    pi_sr = math.pi / sr
    for i in range(n):
        if i % every == 0:
            g = tan(pi_sr * min(nyq, max(10.0, c[i])))
            a1 = 1.0 / (1.0 + g * (g + k))
            a2 = g * a1
            a3 = g * a2
        v0 = sig[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "low":
            out[i] = v2
        elif mode == "band":
            out[i] = v1
        elif mode == "high":
            out[i] = v0 - k * v1 - v2
        else:
            out[i] = v0 - k * v1
    return out


def formants(sig, sr, freqs, gains, q=8.0):
    """Band-pass resonances in parallel: the vowel colour of a voice."""
    out = [0.0] * len(sig)
    for f, g in zip(freqs, gains):
        band = svf(sig, sr, f, q=q, mode="band")
        for i, b in enumerate(band):
            out[i] += g * b
    return out


# ---------------------------------------------------------------- space

def _comb(sig, delay, feedback, damp, n):
    buf = [0.0] * delay
    out = [0.0] * n
    store = 0.0
    j = 0
    ls = len(sig)
    for i in range(n):
        y = buf[j]
        out[i] = y
        store = y * (1.0 - damp) + store * damp
        buf[j] = (sig[i] if i < ls else 0.0) + store * feedback
        j += 1
        if j == delay:
            j = 0
    return out


def _allpass(sig, delay, g=0.5):
    buf = [0.0] * delay
    out = [0.0] * len(sig)
    j = 0
    for i, x in enumerate(sig):
        b = buf[j]
        y = b - x
        buf[j] = x + b * g
        out[i] = y
        j += 1
        if j == delay:
            j = 0
    return out


def reverb(sig, sr, size=0.7, damp=0.4, wet=0.25, tail=0.0):
    """A small room: four damped combs in parallel, two all-passes in series, mixed under the dry
    signal. `tail` seconds are added so the echo can ring out."""
    n = len(sig) + count(sr, tail)
    scale = sr / 44100.0
    combs = [1557, 1617, 1491, 1422]
    acc = [0.0] * n
    fb = 0.70 + 0.28 * size
    for d in combs:
        c = _comb(sig, max(1, int(d * scale)), fb, damp, n)
        for i in range(n):
            acc[i] += c[i]
    for d in (556, 225):
        acc = _allpass(acc, max(1, int(d * scale)))
    out = [0.0] * n
    w = wet * 0.25
    for i in range(n):
        out[i] = (sig[i] if i < len(sig) else 0.0) * (1.0 - wet * 0.5) + acc[i] * w
    return out


def echo(sig, sr, delay, feedback=0.35, repeats=4, tone=3000.0):
    """A feedback delay whose repeats darken."""
    d = count(sr, delay)
    n = len(sig) + d * repeats
    out = sig + [0.0] * (n - len(sig))
    tap = sig
    for r in range(1, repeats + 1):
        tap = lowpass1(tap, sr, tone)
        g = feedback ** r
        off = d * r
        for i, v in enumerate(tap):
            out[off + i] += v * g
    return out


# ---------------------------------------------------------------- mixing

def mix(dst, src, offset=0, gain=1.0):
    """Adds src into dst from `offset`, growing dst when src runs past its end."""
    end = offset + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[offset + i] += v * gain
    return dst


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(sig, g):
    return [x * g for x in sig]


def saturate(sig, drive=1.0):
    """tanh saturation normalised so that small signals keep their level."""
    if drive <= 0:
        return sig
    t = math.tanh
    return [t(x * drive) / drive for x in sig]


def peak(sig):
    return max((abs(x) for x in sig), default=0.0)


def normalise(sig, target=0.89):
    p = peak(sig)
    if p <= 0:
        return sig
    g = target / p
    return [x * g for x in sig]


def dc_block(sig, sr, cutoff=20.0):
    return highpass1(sig, sr, cutoff)


def finish(sig, sr, target=0.89, fade_in=0.002, fade_out=0.01):
    """The last steps of every one-shot clip: no DC, peak at `target`, soft edges."""
    sig = dc_block(sig, sr)
    sig = fade(sig, sr, fade_in, fade_out)
    return normalise(sig, target)


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)
