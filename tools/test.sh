#!/usr/bin/env bash
# Builds under the dev preset (warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test: what CI runs.
#
#   bash tools/test.sh      # about 8 minutes on two cores from nothing, a minute when built
#
#   TW_JOBS   jobs at once for the build and the tests (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
jobs=$(tw_jobs)
bash tools/setup-debian.sh
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
