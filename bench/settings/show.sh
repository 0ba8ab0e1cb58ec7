#!/usr/bin/env bash
# Usage: bench/settings/show.sh build/bench/bench_settings_show [seconds open, default 3]
source "$(dirname "$0")/../../tests/e2e/desktop.sh"
start_desktop --size=1440x900x24
"$@"
