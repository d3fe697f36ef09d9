#!/usr/bin/env bash
# Frame rate of Contrail side by side with the open-source flight game gl-117, preset by preset:
# both in a 1280x720 window on one virtual display, pinned to the same cores, in steady flight,
# their buffer swaps counted by the same preloaded counter (swap_counter.c). Rounds alternate the
# two programs so a drift of the machine's speed touches both. Prints one row per preset with
# the medians and the ratio; --update-docs writes the table into docs/render.md.
#
#   bench/peer_bench.sh [--build DIR] [--cores LIST] [--rounds N] [--seconds S]
#                       [--presets "0 5"] [--shots DIR] [--update-docs]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cores="0,1"
rounds=5
seconds=10
presets="0 1 2 3 4 5"
shots=""
update_docs=0
while (($#)); do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --presets) presets="$2"; shift 2 ;;
    --shots) shots="$2"; mkdir -p "$shots"; shift 2 ;;
    --update-docs) update_docs=1; shift ;;
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "peer_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done

"$root/bench/install_peer.sh"
cmake --build "$build" --target contrail swap_counter >/dev/null
contrail="$build/app/contrail"
counter="$build/bench/libswap_counter.so"
peer=/usr/games/gl-117

work=$(mktemp -d /tmp/peer-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
export SDL_AUDIODRIVER=dummy

# Runs one program under the counter; $1 names the result file, $2 the seconds until it flies
# steadily, $3 a function that drives it there (given its pid), the rest is the command.
measure() {
  local out=$1 settle=$2 drive=$3
  shift 3
  # A run that counted nothing (a program that could not reach the display) is tried once more.
  for attempt in 1 2; do
    measure_once "$out" "$settle" "$drive" "$@"
    [[ $(awk '{print $1}' "$out") != 0 ]] && break
  done
  awk '{print $3}' "$out"
}

measure_once() {
  local out=$1 settle=$2 drive=$3
  shift 3
  rm -f "$out"
  SWAP_COUNTER_OUT="$out" LD_PRELOAD="$counter" taskset -c "$cores" "$@" >"$work/run.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  "$drive" "$pid"
  sleep "$settle"
  kill -USR1 "$pid"
  sleep "$seconds"
  kill -USR2 "$pid"
  for _ in $(seq 100); do [[ -s "$out" ]] && break; sleep 0.1; done
  [[ -n "$shots" ]] && xwd -root -silent >"$shots/$(basename "$out").xwd" 2>/dev/null || true
  # A script's long wait outlasts a polite request to quit.
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ ! -s "$out" ]]; then
    echo "peer_bench: no frames counted for: $*" >&2
    tail -5 "$work/run.log" >&2
    echo "0 0 0" >"$out"
  fi
}

no_drive() { :; }

# gl-117's menus are worked by the mouse: skip the title, Training, Free Flight, Start Mission,
# then the pointer in the middle holds the aircraft level. On a fresh or busy machine its title
# takes longer than 5 s to take keys, and a run that never left the menu measured the menu.
drive_peer() {
  sleep 8
  xdotool key Return
  sleep 4
  xdotool mousemove 200 133 click 1
  sleep 2
  xdotool mousemove 700 239 click 1
  sleep 3
  xdotool mousemove 880 525 click 1
  sleep 1
  xdotool mousemove 640 360
}

# gl-117's steps for our preset N: quality N and a view from 20 (nearest) to 100 (farthest).
peer_config() {
  local quality=$1 view=$((20 + 16 * $1))
  mkdir -p "$work/peer/.gl-117"
  cat >"$work/peer/.gl-117/conf" <<CONF
 width = 1280
 height = 720
 bpp = 24
 fullscreen = 0
 quality = $quality
 view = $view
 dithering = 1
 antialiasing = 1
 specialeffects = 1
 dynamiclighting = 1
 sound = 0
 music = 0
 controls = 1
 difficulty = 1
 brightness = 0
 physics = 0
CONF
  echo "$view"
}

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A ours theirs ratios
for round in $(seq "$rounds"); do
  for preset in $presets; do
    view=$(peer_config "$preset")
    ourRun() {
      measure "$work/ours-$preset-$round" 15 no_drive "$contrail" --scene TestFlight \
        --quality "$preset" --uncapped --data-dir "$work/data" --script "$root/bench/steady_flight.txt"
    }
    peerRun() { HOME="$work/peer" measure "$work/peer-$preset-$round" 6 drive_peer "$peer"; }
    # Alternate which goes first, so neither always runs on a machine warmed by the other.
    if ((round % 2)); then
      a=$(ourRun); b=$(peerRun)
    else
      b=$(peerRun); a=$(ourRun)
    fi
    # A failed run leaves its round out; paired within the round, a slower machine in one round
    # slows both sides of its ratio.
    if awk -v a="$a" -v b="$b" 'BEGIN {exit !(a > 0 && b > 0)}'; then
      ours[$preset]+="$a "
      theirs[$preset]+="$b "
      ratios[$preset]+="$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}') "
    fi
    printf 'round %d preset %d: contrail %s fps, gl-117 (quality %d, view %d) %s fps\n' \
      "$round" "$preset" "$a" "$preset" "$view" "$b" >&2
  done
done

renderer=$(grep -o 'OpenGL .* on .*' "$work/data/contrail.log" | head -1 | sed 's/^.* on //')
machine="$(nproc --all)-core machine"
pinned=$(taskset -c "$cores" nproc)
table="$work/table.md"
{
  echo "Measured $(date -u +%Y-%m-%d) on $pinned cores (\`taskset -c $cores\`) of a $machine, $renderer,"
  echo "1280×720 windows under Xvfb, ${seconds} s of steady flight per run, medians of the rounds that completed (of $rounds),"
  echo "the ratio the median of each round's ratio; load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
  echo "(commit $(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- . ':!docs' || echo " with local changes")):"
  echo
  echo "| Contrail preset | fps | gl-117 step | gl-117 fps | ratio |"
  echo "| --- | --- | --- | --- | --- |"
  for preset in $presets; do
    a=$(tr ' ' '\n' <<<"${ours[$preset]}" | grep . | median)
    b=$(tr ' ' '\n' <<<"${theirs[$preset]}" | grep . | median)
    ratio=$(tr ' ' '\n' <<<"${ratios[$preset]}" | grep . | median | awk '{printf "%.2f", $1}')
    name=$(grep -o "quality preset $preset ([^)]*)" "$work/data/contrail.log" | tail -1 |
      sed 's/.*(\(.*\))/\1/')
    printf '| %s (%d) | %.1f | quality %d, view %d | %.1f | %s |\n' \
      "$name" "$preset" "$a" "$preset" $((20 + 16 * preset)) "$b" "$ratio"
  done
} >"$table"
cat "$table"

if ((update_docs)); then
  doc="$root/docs/render.md"
  awk -v table="$table" '
    /<!-- peer-bench:begin -->/ {print; while ((getline line < table) > 0) print line; skip = 1; next}
    /<!-- peer-bench:end -->/ {skip = 0}
    !skip {print}
  ' "$doc" >"$work/render.md"
  cp "$work/render.md" "$doc"
  echo "peer_bench: the table in docs/render.md is updated" >&2
fi
