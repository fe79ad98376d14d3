#!/usr/bin/env bash
# Fuzzes the game's readers with clang's libFuzzer under ASan and UBSan.
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: scene_loader, scene_play (a scene that loads, booted and played), scene_includes (a
# hostile scenes folder around a scene: links, folders, FIFOs, huge and circular includes),
# settings, input_script, archive (a .zip of game data: sizes past the caps or unlike the data,
# deep folders, links, a table cut short); all by default, side by side. Each runs SECONDS (default 600) from a seed corpus
# of our own files (scenes, fixtures, tests/fuzz/seeds) with its dictionary (tests/fuzz/dict);
# the corpus grows in build/fuzz/corpus/TARGET. A crash leaves its input in
# build/fuzz/crashes/TARGET/: copy it into tests/fuzz/regressions/TARGET/ so that the normal
# tests replay it for good. Prints execs and crashes per target; fails if any target crashed.
# Takes SECONDS plus the fuzz build (a few minutes the first time). clang and libFuzzer come from
# bash tools/setup-debian.sh --fuzz, which it runs.
#
#   TW_JOBS   jobs at once for the build (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
tw_no_options "$@"
jobs=$(tw_jobs)
seconds=${1:-600}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || tw_refuse "SECONDS must be a whole number, not $seconds"
shift || true
all=(scene_loader scene_play scene_includes settings input_script archive)
targets=("$@")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || tw_refuse "unknown target $t (the targets: ${all[*]})"
done
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
bash tools/setup-debian.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

seeds() {
  case $1 in
    scene_loader|scene_play) echo scenes tests/fixtures/game/scenes tests/fixtures/plain/scenes tests/fuzz/regressions/$1 ;;
    scene_includes) echo tests/fuzz/seeds/scene_includes tests/fuzz/regressions/scene_includes ;;
    settings) echo tests/fuzz/seeds/settings tests/fuzz/regressions/settings ;;
    input_script) echo tests/fuzz/seeds/input_script tests/fuzz/regressions/input_script ;;
    archive) echo tests/fuzz/seeds/archive tests/fuzz/regressions/archive ;;
  esac
}
dict() { case $1 in scene_*) echo scene ;; *) echo "$1" ;; esac; }

for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/crashes/$t"
  # shellcheck disable=SC2046
  ./build/fuzz/tests/fuzz/fuzz_$t "build/fuzz/corpus/$t" $(seeds "$t") \
    -dict="tests/fuzz/dict/$(dict "$t").dict" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t/" \
    > "build/fuzz/$t.log" 2>&1 &
done
wait || true

failed=0
printf '%-14s %12s %8s\n' target execs crashes
for t in "${targets[@]}"; do
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$' || echo "?")
  crashes=$(find "build/fuzz/crashes/$t" -type f | wc -l)
  printf '%-14s %12s %8s\n' "$t" "${execs:-?}" "$crashes"
  [ "$crashes" -eq 0 ] || failed=1
done
[ $failed -eq 0 ] || { echo "crashes: see build/fuzz/crashes/ and build/fuzz/*.log"; exit 1; }
