#!/usr/bin/env bash
# Usage: bench/overlay/show.sh build/bench/bench_overlay_show [draft KB]
source "$(dirname "$0")/../../tests/e2e/desktop.sh"
start_desktop --size=1440x900x24
"$@"
