#!/usr/bin/env bash
# The autoplay traces on another compiler and C library: builds truck-workshop-headless with the
# browser's toolchain (emscripten: clang, wasm and musl's libm; the web-headless preset,
# build/web-headless) and runs it under node over the checkout's files, then compares every
# scene's trace (--scene N --autoplay --seconds 40) and the whole chain's (--autoplay --seconds
# 400) with the desktop's (the release build's runner, g++ and glibc), byte for byte.
# tools/web-test.sh runs it at its end.
#
#   bash tools/portable_traces.sh [--out DIR]
#
#   --out DIR   where both sets of traces and their differences land
#               (default build/web-headless/traces: native/, node/, NAME.diff)
#   TW_JOBS     runs at once, and jobs for the builds (default: the CPUs this process may use)
#
# Prints one line per trace (identical, or how many lines differ and the first of them) and the
# count of byte-identical ones. Exits 1 when a run fails or a trace differs that is not in the
# list of known differences below (DESIGN.md, "Porting to Android", says why each differs), and
# when a trace on that list has become identical (the list is then out of date); else 0.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
out=build/web-headless/traces
while [ $# -gt 0 ]; do
  case "$1" in
    --out) tw_needs_value "$@"; out=$2; shift 2 ;;
    *) tw_refuse "unknown option $1" ;;
  esac
done
jobs=$(tw_jobs)

# The traces known to differ between the two toolchains (see DESIGN.md for why).
known=()

bash tools/web-deps.sh
source tools/web-env.sh
mkdir -p build/web-headless
log=build/web-headless/build.log
echo "building the native and the node headless runners (log: $log)"
{
  cmake --preset release && cmake --build --preset release -j "$jobs" --target truck-workshop-headless &&
    cmake --preset web-headless &&
    cmake --build --preset web-headless -j "$jobs" --target truck-workshop-headless
} >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "a build failed (log: $log)" >&2; exit 1; }
native=(build/release/app/truck-workshop-headless)
node=(node build/web-headless/app/truck-workshop-headless.js)

rm -rf "$out"
mkdir -p "$out/native" "$out/node"
runs=()
for scene in $("${native[@]}" --list-scenes | cut -f1); do
  runs+=("scene$scene --scene $scene --autoplay --seconds 40")
done
runs+=("chain --autoplay --seconds 400")

# One run: NAME then the runner's options; its trace, its diagnostics and its exit status.
run_one() {
  local side=$1 name=$2 status=0
  shift 2
  if [ "$side" = native ]; then set -- "${native[@]}" "$@"; else set -- "${node[@]}" "$@"; fi
  "$@" --trace "$out/$side/$name.trace" >/dev/null 2>"$out/$side/$name.err" || status=$?
  echo "$status" >"$out/$side/$name.status"
}
for run in "${runs[@]}"; do
  for side in native node; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    # shellcheck disable=SC2086 # the run's options are words
    run_one "$side" $run &
  done
done
wait

identical=0 failed=0
for run in "${runs[@]}"; do
  name=${run%% *}
  is_known=0
  for k in "${known[@]}"; do [ "$k" = "$name" ] && is_known=1; done
  for side in native node; do
    if [ "$(cat "$out/$side/$name.status")" != 0 ]; then
      echo "$name: the $side run failed (exit $(cat "$out/$side/$name.status")):" \
        "$(tail -n 3 "$out/$side/$name.err")"
      failed=$((failed + 1))
      continue 2
    fi
  done
  if cmp -s "$out/native/$name.trace" "$out/node/$name.trace"; then
    identical=$((identical + 1))
    echo "$name: identical ($(wc -l <"$out/native/$name.trace") lines)"
    [ "$is_known" = 0 ] ||
      { echo "  $name is listed as known to differ: take it off the list" ; failed=$((failed + 1)); }
    continue
  fi
  diff "$out/native/$name.trace" "$out/node/$name.trace" >"$out/$name.diff" || true
  lines=$(grep -c '^<' "$out/$name.diff" || true)
  first=$(grep -m1 -n '^<' "$out/$name.diff" | cut -d: -f2- || true)
  if [ "$is_known" = 1 ]; then label="differs, as known"; else label="DIFFERS"; fi
  echo "$name: $label: $lines of $(wc -l <"$out/native/$name.trace") lines ($out/$name.diff)," \
    "the first: ${first#< }"
  [ "$is_known" = 1 ] || failed=$((failed + 1))
done
echo "${identical} of ${#runs[@]} traces byte-identical under node (emscripten) and natively"
[ "$failed" = 0 ]
