#!/usr/bin/env bash
# Builds the whole tree with clang (the clang preset: warnings as errors, no sanitizers, into
# build/clang) and runs every test there, so that nothing builds with g++ alone. Each file is
# compiled on its own here, so a file that builds only through what an earlier file of its unity
# batch included (in the dev build) fails here. The window's front end is linked into
# truck-workshop here, as Android links it into libmain.so (the dev build opens it as a module),
# so both variants are built and tested. The README's test command (tools/test.sh) stays the g++
# build under the sanitizers.
#
#   bash tools/test-clang.sh [--build-only]
#
#   TW_JOBS   jobs at once for the build and the tests (default: the CPUs this process may use)
#
# About 3 minutes on two cores from nothing (no optimisation, no debug info); seconds when
# little changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
build_only=0
for arg in "$@"; do
  case "$arg" in --build-only) build_only=1 ;; *) tw_refuse "unknown option $arg" ;; esac
done
jobs=$(tw_jobs)
bash tools/setup-debian.sh --clang
tw_generator build/clang Ninja
cmake --preset clang
cmake --build --preset clang -j "$jobs"
[ "$build_only" = 1 ] && exit 0
ctest --preset clang -j "$jobs"
