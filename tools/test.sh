#!/usr/bin/env bash
# Builds under the dev preset (warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer,
# each folder's sources compiled in unity batches, Ninja) and runs every test: what CI runs.
#
#   bash tools/test.sh      # about 3.5 minutes on two cores from nothing, a minute when built
#
#   TW_JOBS   jobs at once for the build and the tests (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
tw_no_arguments "$@"
jobs=$(tw_jobs)
bash tools/setup-debian.sh
tw_generator build/dev Ninja
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
