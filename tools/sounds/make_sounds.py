#!/usr/bin/env python3
"""Writes the game's sounds and music: effects as assets/Audio/<name>.wav (16-bit PCM mono), the
soundtrack as assets/Audio/track<n>.ogg (Vorbis, mono, encoded with oggenc from vorbis-tools).

    python3 tools/sounds/make_sounds.py              write the files
    python3 tools/sounds/make_sounds.py --check      exit 1 if the committed files differ
    python3 tools/sounds/make_sounds.py --stats      print length, peak and loudness per clip
    python3 tools/sounds/make_sounds.py --out DIR    write into DIR instead
    python3 tools/sounds/make_sounds.py --only NAME  render only the named clips (repeatable)

Effects are rendered at 44100 Hz, the soundtrack at 22050 Hz. Every clip has its own random
seed, derived from its name, so the output is the same bytes on every run and in any order; the
encoder is given a stream serial number derived from the name too, so one encoder version writes
the same bytes every time. Another version of the encoder writes other bytes for the same music,
so --check accepts an encoded track whose decoded audio matches the rendered music within the
codec's loss (see MIN_SNR_DB) and has exactly its length.

Design notes
------------
Effects are short and front-loaded: a hit is a falling sine thump (the body), a filtered noise
crack, and for blades a few inharmonic decaying partials (the metal); the kinds differ in those
proportions (fists all body, axes body and splinters, swords and daggers ring, claws rake three
times). Swings are noise through a band that sweeps up and back as the blade passes. Enemy cries
are a buzzing voice with a pitch contour through three moving vowel formants: the plain enemy
mid-pitched, the blinker high, thin and ring-modulated, the brute low and growling. The slow-time
loop repeats exactly every two seconds (all its frequencies are multiples of half a hertz and its
tails are folded onto its start), so it loops without a fade. Every one-shot is DC-free, peaks
below full scale (effects at -1 to -3 dB, menu clicks lower) and starts and ends with a short
fade. The music's level is high on purpose: the game plays it at a fifth of full volume.
"""

import argparse
import array
import concurrent.futures
import io
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import effects  # noqa: E402
import music  # noqa: E402
import synth  # noqa: E402

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OUT = os.path.join(REPO_ROOT, "assets", "Audio")
SIZE_LIMIT = 3_000_000
TRACK_COUNT = len(music.TRACKS)
# Vorbis quality of the music: about 40 kbit/s for mono at 22050 Hz, clean at a fifth of full volume.
OGG_QUALITY = "3"
# A committed track whose decoded audio is this close to the rendered music (signal to difference)
# is the same music; quality 3 reaches about 23 dB, a different piece is near 0 dB.
MIN_SNR_DB = 12.0


def clip_names():
    return [name for name, _ in effects.recipes()] + [f"track{i}" for i in range(TRACK_COUNT)]


def is_music(name):
    return name.startswith("track")


def file_name(name):
    return name + (".ogg" if is_music(name) else ".wav")


def oggenc():
    tool = shutil.which("oggenc")
    if not tool:
        raise SystemExit("make_sounds: oggenc not found; install vorbis-tools (scripts/setup.sh)")
    return tool


def ogg_bytes(wav, name):
    serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)
    result = subprocess.run([oggenc(), "-Q", "-q", OGG_QUALITY, "--serial", serial, "-o", "-", "-"],
                            input=wav, capture_output=True)
    if result.returncode != 0 or not result.stdout:
        raise SystemExit(f"make_sounds: oggenc failed on {name}: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def decode_ogg(data):
    """(pcm, rate) of Vorbis bytes, decoded by oggdec."""
    tool = shutil.which("oggdec")
    if not tool:
        raise SystemExit("make_sounds: oggdec not found; install vorbis-tools (scripts/setup.sh)")
    with tempfile.TemporaryDirectory(prefix="dravo-ogg-") as tmp:
        src, out = os.path.join(tmp, "in.ogg"), os.path.join(tmp, "out.wav")
        with open(src, "wb") as f:
            f.write(data)
        result = subprocess.run([tool, "-Q", "-o", out, src], capture_output=True)
        if result.returncode != 0:
            return None
        with open(out, "rb") as f:
            return decode(f.read())


def snr_db(reference, other):
    signal = sum(v * v for v in reference)
    noise = sum((a - b) * (a - b) for a, b in zip(reference, other))
    return 120.0 if noise == 0 else 10.0 * math.log10(max(signal, 1) / noise)


def render(name):
    """(samples, rate) of the named clip."""
    if name.startswith("track"):
        return music.render(int(name[5:])), music.MUSIC_RATE
    fn = dict(effects.recipes())[name]
    return fn(synth.rng(zlib.crc32(name.encode()))), effects.EFFECT_RATE


def wav_bytes(samples, rate):
    pcm = array.array("h", (max(-32767, min(32767, int(math.floor(x * 32767.0 + 0.5)))) for x in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())
    return buf.getvalue()


def render_file(name):
    samples, rate = render(name)
    wav = wav_bytes(samples, rate)
    return name, ogg_bytes(wav, name) if is_music(name) else wav


def pcm_of(name, data):
    """(pcm, rate) of a clip's file bytes, or None when they do not decode."""
    try:
        return decode_ogg(data) if is_music(name) else decode(data)
    except (wave.Error, EOFError):
        return None


def render_all(names, jobs):
    # Long tracks first, so the pool finishes together.
    order = sorted(names, key=lambda n: (not n.startswith("track"), n))
    if jobs <= 1:
        return dict(render_file(n) for n in order)
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        return dict(pool.map(render_file, order))


def write(files, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files.items():
        path = os.path.join(out_dir, file_name(name))
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)


def decode(data):
    with wave.open(io.BytesIO(data), "rb") as w:
        rate = w.getframerate()
        pcm = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()
    return pcm, rate


def stats(name, data):
    """Duration, peak and RMS in dBFS, edge levels, and what looks wrong (silent, clipped,
    clicking edges)."""
    pcm, rate = pcm_of(name, data)
    n = len(pcm)
    peak = max((abs(v) for v in pcm), default=0) / 32767.0
    rms = math.sqrt(sum(v * v for v in pcm) / max(1, n)) / 32767.0
    db = lambda x: 20.0 * math.log10(x) if x > 0 else -120.0  # noqa: E731
    first, last = abs(pcm[0]) / 32767.0 if n else 0, abs(pcm[-1]) / 32767.0 if n else 0
    faults = []
    if rms < 0.005:
        faults.append("silent")
    if peak > 0.99:
        faults.append("clipped")
    if name == "slowContinued":
        # A loop must join itself: the step across the seam is like any other step.
        if abs(pcm[0] - pcm[-1]) / 32767.0 > 0.05:
            faults.append("seam")
    elif first > (0.02 if is_music(name) else 0.01) or last > 0.01:
        faults.append("click")
    return n / rate, db(peak), db(rms), faults


def print_stats(files):
    print(f"{'clip':<20}{'seconds':>8}{'peak dB':>9}{'rms dB':>8}  faults")
    bad = 0
    for name in clip_names():
        if name not in files:
            continue
        secs, pk, rms, faults = stats(name, files[name])
        bad += bool(faults)
        print(f"{name:<20}{secs:8.3f}{pk:9.1f}{rms:8.1f}  {' '.join(faults)}")
    total = sum(len(d) for d in files.values())
    print(f"{len(files)} clips, {total / 1024 / 1024:.2f} MiB")
    return bad


def matches(name, fresh, committed):
    """Why the committed file is not what the generator writes, or None when it is."""
    if fresh == committed:
        return None
    if not is_music(name):
        return "differs from the generator"
    got, want = pcm_of(name, committed), pcm_of(name, fresh)
    if got is None:
        return "does not decode"
    rendered = decode(wav_bytes(*render(name)))
    if got[1] != rendered[1] or len(got[0]) != len(rendered[0]):
        return f"holds {len(got[0])} samples at {got[1]} Hz, the music {len(rendered[0])} at {rendered[1]} Hz"
    snr = snr_db(rendered[0], got[0])
    if snr < MIN_SNR_DB:
        return f"decodes to other music than the generator's ({snr:.1f} dB from it)"
    if want is not None and len(want[0]) != len(got[0]):
        return "differs in length from what this encoder writes"
    return None


def check(jobs):
    """Regenerates into a temporary folder and compares with the committed files: effects byte for
    byte, music by its decoded audio when the bytes differ."""
    names = clip_names()
    with tempfile.TemporaryDirectory(prefix="dravo-sounds-") as tmp:
        write(render_all(names, jobs), tmp)
        problems = []
        for name in names:
            fresh = os.path.join(tmp, file_name(name))
            committed = os.path.join(DEFAULT_OUT, file_name(name))
            if not os.path.exists(committed):
                problems.append(f"missing: {committed}")
                continue
            with open(fresh, "rb") as a, open(committed, "rb") as b:
                why = matches(name, a.read(), b.read())
            if why:
                problems.append(f"{why}: {committed}")
        if os.path.isdir(DEFAULT_OUT):
            expected = {file_name(n) for n in names}
            for f in sorted(os.listdir(DEFAULT_OUT)):
                if f not in expected:
                    problems.append(f"not made by the generator: {os.path.join(DEFAULT_OUT, f)}")
    total = sum(os.path.getsize(os.path.join(DEFAULT_OUT, file_name(n))) for n in names
                if os.path.exists(os.path.join(DEFAULT_OUT, file_name(n))))
    if total > SIZE_LIMIT:
        problems.append(f"assets/Audio holds {total} bytes, more than {SIZE_LIMIT}")
    for p in problems:
        print("make_sounds:", p)
    if problems:
        print("make_sounds: run tools/sounds/make_sounds.py to rewrite assets/Audio")
        return 1
    print(f"make_sounds: {len(names)} clips match ({total} bytes)")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--stats", action="store_true")
    ap.add_argument("--out", default=DEFAULT_OUT)
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("-j", "--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()
    if args.check:
        return check(args.jobs)
    names = clip_names()
    unknown = [n for n in args.only if n not in names]
    if unknown:
        print("make_sounds: unknown clips:", ", ".join(unknown))
        return 2
    files = render_all(args.only or names, args.jobs)
    write(files, args.out)
    if args.stats:
        return 1 if print_stats(files) else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
