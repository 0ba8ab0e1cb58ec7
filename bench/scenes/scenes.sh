#!/usr/bin/env bash
# Usage: bench/scenes/scenes.sh build/bench/bench_scenes [WxH, default 1440x900] [seconds]
# Runs every scene under a private X server of that size and prints frames
# per second and CPU per frame of the program and of the X server.
source "$(dirname "$0")/../../tests/e2e/desktop.sh"
size=${2:-1440x900}
start_desktop --size="${size}x24"
XVFB_PID=${E2E_PIDS[0]} "$1" "${3:-10}" "${4:-}"
