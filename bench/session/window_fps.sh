#!/bin/sh
# Does the windowed game hold 60 frames a second? Runs the survival fight in a window under Xvfb
# (a real X display in memory; the window then draws with the OpenGL renderer on llvmpipe) with
# the bot playing, RUNS times for SECONDS each, and reads every frame's step from the replay the
# run leaves. Prints each run's frame rate, its slowest frames and the share of frames over 1/50 s,
# then the median of the runs.
#
#   bench/session/window_fps.sh [build/bin/dravo]      RUNS=5 SECONDS=20 by default
#
# Needs Debian's xvfb (and xauth); installs them with apt-get when they are missing.
set -eu
BIN=${1:-build/bin/dravo}
RUNS=${RUNS:-5}
SECONDS_PER_RUN=${SECONDS:-20}

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: installing Debian's xvfb and xauth"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y --no-install-recommends xvfb xauth >/dev/null
fi

RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT
i=1
while [ "$i" -le "$RUNS" ]; do
  DIR=$(mktemp -d)
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$BIN" --scene 3 --bot --seconds "$SECONDS_PER_RUN" --data-dir "$DIR/data" --dump "$DIR/dump.json" 2>/dev/null
  python3 - "$DIR/data/replays" >>"$RESULTS" <<'PY'
import glob, json, sys
steps = []
for entry in json.load(open(sorted(glob.glob(sys.argv[1] + "/*.replay"))[-1]))["steps"]:
    count, dt = (entry if isinstance(entry, list) else (1, entry))
    steps += [dt] * count
steps = steps[1:]  # the first step is the runner's default, not a measured frame
steps.sort()
fps = len(steps) / sum(steps)
p99 = steps[int(len(steps) * 0.99)]
slow = sum(1 for dt in steps if dt > 1 / 50) / len(steps)
print(f"{fps:.2f} {p99 * 1000:.1f} {slow * 100:.2f} {len(steps)}")
PY
  rm -rf "$DIR"
  i=$((i + 1))
done
awk '{ printf "run %d: %.2f frames/s, 99th percentile frame %.1f ms, %.2f%% of %d frames over 20 ms\n", NR, $1, $2, $3, $4 }' "$RESULTS"
sort -n "$RESULTS" | awk '{ fps[NR] = $1; p99[NR] = $2 } END {
  m = int((NR + 1) / 2); printf "median of %d runs: %.2f frames/s (99th percentile frame of that run %.1f ms)\n", NR, fps[m], p99[m] }'
