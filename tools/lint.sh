#!/usr/bin/env bash
# clang-format (the committed .clang-format) and clang-tidy (the committed .clang-tidy) over
# what a change touches: the C and C++ files that differ from where the branch left main,
# committed or not, new files included. Installs both tools when missing; clang-tidy reads the
# clang build's compile commands (build/clang, configured when missing).
#
#   bash tools/lint.sh [--all] [--fix] [--base REF] [FILE...]
#
#   --all       every C and C++ file of the tree, not just the changed ones
#   --fix       lays the files out with clang-format instead of only listing them
#   --base REF  compare with REF instead of main
#   FILE...     just these files
#   TW_JOBS     clang-tidy jobs at once (default: the CPUs this process may use)
#
# Seconds for a small change; --all takes about 5 minutes of clang-tidy on 6 cores. Exits 1
# when a file is out of layout or clang-tidy has a finding. A header is checked through a
# source file that includes it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
jobs=$(tw_jobs)

all=0 fix=0 base=main files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --all) all=1 ;;
    --fix) fix=1 ;;
    --base) tw_needs_value "$@"; base="$2"; shift ;;
    -*) echo "lint.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) files+=("$1") ;;
  esac
  shift
done
bash tools/setup-debian.sh --lint >&2

code='\.(c|cc|cpp|h|hpp)$'
if [ ${#files[@]} -eq 0 ]; then
  if [ $all = 1 ]; then
    mapfile -t files < <(git ls-files | grep -E "$code")
  else
    from=$(git merge-base HEAD "$base")
    mapfile -t files < <({ git diff --name-only --diff-filter=d "$from"
                            git ls-files --others --exclude-standard; } | grep -E "$code" | sort -u)
  fi
fi
[ ${#files[@]} -gt 0 ] || { echo "lint: no C or C++ file changed"; exit 0; }

# Layout.
unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 && continue
  if [ $fix = 1 ]; then clang-format -i "$f"; echo "formatted $f"; else unformatted+=("$f"); fi
done
for f in "${unformatted[@]}"; do echo "$f: not in the layout of .clang-format (--fix lays it out)"; done

# clang-tidy, on the sources in the clang build's compile commands; a header through the
# source beside it, or else the first one that includes it. The layering probes are left out:
# each compiles only to fail ("file not found"), which is what their tests pass on.
[ -f build/clang/compile_commands.json ] || cmake --preset clang >/dev/null
mapfile -t known < <(python3 -c '
import json, os
for e in json.load(open("build/clang/compile_commands.json")):
    print(os.path.relpath(e["file"]))')
sources=()
for f in "${files[@]}"; do
  case "$f" in
    tests/layering/*) ;;
    *.cpp | *.cc) [[ " ${known[*]} " == *" $f "* ]] && sources+=("$f") ;;
    *.hpp | *.h)
      beside="${f%.*}.cpp"
      if [[ " ${known[*]} " == *" $beside "* ]]; then sources+=("$beside")
      else
        user=$(grep -lF "$(basename "$f")\"" "${known[@]}" 2>/dev/null | head -n1 || true)
        [ -n "$user" ] && sources+=("$user")
      fi ;;
  esac
done
findings=0
if [ ${#sources[@]} -gt 0 ]; then
  mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
  out=$(mktemp)
  printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p build/clang --quiet >"$out" 2>/dev/null || true
  # Each finding once, however many sources share the header it is in, and (unless --all) only
  # in the files the change touches.
  printf '%s\n' "${files[@]}" >"$out.files"
  grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$out" |
    sed -E "s|build/clang/include_roots/[^/]+/||; s|^$PWD/||" | sort -u |
    awk -v all=$all 'NR == FNR { mine[$0] = 1; next }
                     { split($0, at, ":") } all || (at[1] in mine)' "$out.files" - |
    tee "$out.found" || true
  findings=$(wc -l <"$out.found")
  rm -f "$out" "$out.found" "$out.files"
fi
echo "lint: ${#files[@]} files; ${#unformatted[@]} out of layout; $findings clang-tidy findings" \
  "in ${#sources[@]} sources checked"
[ ${#unformatted[@]} -eq 0 ] && [ "$findings" -eq 0 ]
