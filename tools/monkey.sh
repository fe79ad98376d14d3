#!/usr/bin/env bash
# Monkey play: random touches on every scene under the sanitizer build, with the trace's
# invariants checked by the game (truck-workshop-headless --monkey SEED).
#
#   bash tools/monkey.sh [MINUTES_PER_RUN] [ROUNDS] [SCENES...]
#
# Each round plays every scene (default: all scene files) for MINUTES_PER_RUN game minutes
# (default 10) with a new seed; runs go side by side on the machine's cores. Prints the game
# minutes played and fails on any run that did not exit cleanly, with the command that repeats it.
# SCENES are scene indexes (default: every scene file). A 10-minute round of all 15 scenes takes
# about 2 s with 6 jobs (the dev build; it is built first when missing).
#
#   TW_JOBS   runs side by side, and jobs for the build (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
tw_no_options "$@"
parallel=$(tw_jobs)
minutes=${1:-10}
rounds=${2:-1}
for n in "$minutes" "$rounds" "${@:3}"; do
  [[ $n =~ ^[0-9]+$ ]] || tw_refuse "MINUTES, ROUNDS and SCENES are whole numbers, not $n"
done
shift $(( $# > 2 ? 2 : $# )) || true
exe=build/dev/app/truck-workshop-headless
if [ ! -x "$exe" ]; then
  tw_generator build/dev Ninja
  cmake --preset dev >/dev/null && cmake --build --preset dev -j "$parallel" --target truck-workshop-headless >/dev/null
fi
if [ $# -gt 0 ]; then scenes=("$@"); else
  scenes=(); for f in scenes/[0-9]*.json; do n=$(basename "$f"); scenes+=($((10#${n%%_*}))); done
fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
seconds=$(( minutes * 60 ))
jobs=()
for round in $(seq 1 "$rounds"); do
  for s in "${scenes[@]}"; do jobs+=("$s $(( round * 1000 + s ))"); done
done
printf '%s\n' "${jobs[@]}" | xargs -P "$parallel" -L 1 bash -c '
  scene=$0; seed=$1
  if timeout 600 '"$exe"' --scene "$scene" --seconds '"$seconds"' --monkey "$seed" \
       > /dev/null 2> '"$work"'/err.$scene.$seed; then echo ok > '"$work"'/rc.$scene.$seed
  else echo "exit $?" > '"$work"'/rc.$scene.$seed; fi' || true
shopt -s nullglob
runs=0; clean=0; failed=()
for rc in "$work"/rc.*; do
  runs=$((runs + 1))
  if [ "$(cat "$rc")" = ok ]; then clean=$((clean + 1)); else
    id=${rc#"$work"/rc.}; scene=${id%%.*}; seed=${id#*.}
    failed+=("scene $scene seed $seed: $(cat "$rc"): $(head -c 300 "$work/err.$scene.$seed" | tr '\n' ' ')
    repeat: $exe --scene $scene --seconds $seconds --monkey $seed")
  fi
done
echo "monkey: $runs runs, $clean clean, $(( runs * minutes )) game minutes"
for f in "${failed[@]}"; do echo "FAILED $f"; done
[ ${#failed[@]} -eq 0 ]
