#!/usr/bin/env bash
# Sets everything up (packages, configure, build) and starts the program with the given arguments.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh" >&2
exec "$BUILD/desktop/tolven-statistics" "$@"
