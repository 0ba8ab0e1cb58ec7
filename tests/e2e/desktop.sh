# Shared set-up for end-to-end tests: a private X server with a window
# manager (and a tray host when asked), a private home, and cleanup.
# Source it, then call start_desktop [--tray].

set -euo pipefail

E2E_WORK=$(mktemp -d /tmp/quillmere-e2e.XXXXXX)
E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# xprop exits 0 whether or not the property exists.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_desktop() {
    export HOME=$E2E_WORK/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_RUNTIME_DIR=$E2E_WORK/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No session bus: the tray icon takes the XEmbed path a tray host serves.
    unset DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=xcb

    local displayfd=$E2E_WORK/display
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfd" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 test -s "$displayfd" || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$displayfd")

    openbox >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 wm_running || fail "openbox did not start"

    if [[ ${1:-} == --tray ]]; then
        trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
               --transparent false >"$E2E_WORK/trayer.log" 2>&1 &
        E2E_PIDS+=($!)
        wait_for 10 xdotool search --classname trayer >/dev/null 2>&1 || fail "trayer did not start"
    fi
}

# start_quillmere BINARY [ARGS...]: starts the program, logging to $E2E_WORK/quillmere.log.
start_quillmere() {
    QT_LOGGING_RULES="quillmere.*.debug=true" "$@" >"$E2E_WORK/quillmere.log" 2>&1 &
    QUILLMERE_PID=$!
    E2E_PIDS+=($QUILLMERE_PID)
}

# screenshot NAME: keeps a picture of the screen in the artifacts folder.
screenshot() {
    mkdir -p "${E2E_ARTIFACTS:-$E2E_WORK}"
    import -window root "${E2E_ARTIFACTS:-$E2E_WORK}/$1.png"
}
