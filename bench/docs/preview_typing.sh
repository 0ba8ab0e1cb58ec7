#!/usr/bin/env bash
# Gives bench_document_preview an X server and a window manager of its own.
# Usage: bench/docs/preview_typing.sh build/bench/bench_document_preview [--bursts N] [--keys N]
source "$(dirname "$0")/../../tests/e2e/desktop.sh"
start_desktop --size=1440x900x24
"$@"
