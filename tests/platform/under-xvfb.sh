#!/usr/bin/env bash
# Runs one test program on a private X server with a window manager and a
# private home, then tears both down.
# Usage: under-xvfb.sh [-extension NAME]... PROGRAM [ARGS...]
# "-extension NAME" switches a server extension off (XTEST, X-Resource).
source "$(dirname "$0")/../e2e/desktop.sh"

XVFB_EXTRA_ARGS=
while [[ ${1:-} == -extension ]]; do
    XVFB_EXTRA_ARGS+=" -extension $2"
    shift 2
done

start_desktop
"$@"
