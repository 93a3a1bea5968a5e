#!/usr/bin/env bash
# Sets everything up (packages, configure, build) and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# The tests that open the window run on a virtual display; -noreset keeps it up between the
# windows of one test and the next.
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-noreset -screen 0 1400x900x24" \
    ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
else
  ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
fi
