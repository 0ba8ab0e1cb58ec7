# Shared set-up for end-to-end tests: a private X server with a window
# manager (and a tray host when asked), a private home, and cleanup.
# Source it, then call start_desktop [--tray] [--two-screens] [--size=WxHxD].
# --two-screens: a 1280x800 screen with a 1024x768 one to its right, as
# RandR monitors on one X screen (as a laptop with a second display shows).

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
    if [[ -s $E2E_WORK/quillmere.log ]]; then
        echo "--- the program's last words:" >&2
        tail -n 20 "$E2E_WORK/quillmere.log" >&2
    fi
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
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true) == *"window id"* ]]; }

start_desktop() {
    local tray=false screen=1280x800x24 two=false
    for option in "$@"; do
        case $option in
            --tray) tray=true ;;
            --two-screens) two=true screen=2304x800x24 ;;
            --size=*) screen=${option#--size=} ;;
        esac
    done

    export HOME=$E2E_WORK/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_RUNTIME_DIR=$E2E_WORK/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No session bus: the tray icon takes the XEmbed path a tray host serves.
    unset DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=xcb

    local displayfd=$E2E_WORK/display
    # XVFB_EXTRA_ARGS: more server options, e.g. "-extension XTEST".
    # -noreset: the key map below is set by a client that leaves at once;
    # without it the server resets then, dropping the map, and a client
    # connecting during the reset (openbox) is refused.
    Xvfb -displayfd 3 -screen 0 $screen -nolisten tcp -noreset ${XVFB_EXTRA_ARGS:-} 3>"$displayfd" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 test -s "$displayfd" || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$displayfd")

    # German letters on keys of their own, as on a German keyboard: xdotool
    # types a letter missing from the map through a key it maps for a
    # moment, and a busy program reads that key after the mapping is gone.
    # Before the window manager starts, which reads the map once.
    xmodmap -e "keycode 93 = adiaeresis Adiaeresis" -e "keycode 97 = odiaeresis Odiaeresis" \
            -e "keycode 103 = udiaeresis Udiaeresis" -e "keycode 120 = ssharp"

    openbox >"$E2E_WORK/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 wm_running || fail "openbox did not start: $(cat "$E2E_WORK/openbox.log")"

    if $two; then
        xrandr --setmonitor left 1280/338x800/211+0+0 screen >/dev/null
        xrandr --setmonitor right 1024/270x768/203+1280+0 none >/dev/null
    fi

    if $tray; then
        trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
               --transparent false >"$E2E_WORK/trayer.log" 2>&1 &
        E2E_PIDS+=($!)
        wait_for 10 xdotool search --classname trayer >/dev/null 2>&1 || fail "trayer did not start"
    fi
}

# start_quillmere BINARY [ARGS...]: starts the program, logging to
# $E2E_WORK/quillmere.log, as a returning user has it: onboarding done and,
# without files to open, started at login (no window opens by itself).
# E2E_FIRST_START=1 starts it as on the first start instead (the tour).
start_quillmere() {
    local args=("$@")
    if [[ ${E2E_FIRST_START:-0} != 1 ]]; then
        local settings=$XDG_CONFIG_HOME/quillmere/defaults.json
        mkdir -p "$(dirname "$settings")"
        python3 - "$settings" <<'PY'
import json, os, sys
path = sys.argv[1]
settings = json.load(open(path)) if os.path.exists(path) and os.path.getsize(path) else {}
settings.setdefault("onboardingDone", True)
json.dump(settings, open(path, "w"))
PY
        local argument files=false
        for argument in "${args[@]:1}"; do [[ $argument == -* ]] || files=true; done
        $files || args+=(--autostart)
    fi
    QT_LOGGING_RULES="quillmere.*.debug=true" "${args[@]}" >"$E2E_WORK/quillmere.log" 2>&1 &
    QUILLMERE_PID=$!
    E2E_PIDS+=($QUILLMERE_PID)
}

# The global shortcut is in place (QT_LOGGING_RULES, set by start_quillmere).
hot_key_registered() { grep -q '^quillmere.hotkey: hot key: Alt+M$' "$E2E_WORK/quillmere.log"; }

# start_text_editor FILE: a third-party text editor (mousepad) with FILE,
# in front; editor_window finds it again.
start_text_editor() {
    mousepad --disable-server "$1" >"$E2E_WORK/mousepad.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 has_editor || fail "the text editor did not open"
    sleep 1
    xdotool windowactivate --sync "$(editor_window)"
}
editor_window() { xdotool search --class mousepad 2>/dev/null | tail -1; }
has_editor() { [[ -n $(editor_window) ]]; }

# editor_saved_text FILE: the text editor saves FILE (Ctrl+S) and it is printed.
editor_saved_text() {
    xdotool windowactivate --sync "$(editor_window)" >/dev/null 2>&1 || true
    xdotool key ctrl+s
    sleep 0.3
    cat "$1"
}

# The window of `quillmere --editor-demo`.
demo_window() { xdotool search --name 'Quillmere Editor' 2>/dev/null | head -1; }
has_demo_window() { [[ -n $(demo_window) ]]; }

# Output is matched as a whole: with pipefail, "| grep -q" can fail a
# pipeline whose writer is cut off after the match.
geometry_of() { xdotool getwindowgeometry "$1" 2>/dev/null || true; }
is_viewable() { [[ $(xwininfo -id "$1" 2>/dev/null || true) == *IsViewable* ]]; }

# The program's tray icon: the 22×22 window it embeds in the tray.
tray_icon() {
    local w
    for w in $(xdotool search --class quillmere 2>/dev/null); do
        # Viewable once the tray host has embedded it: a click before that goes nowhere.
        [[ $(geometry_of "$w") == *"Geometry: 22x22"* ]] && is_viewable "$w" && { echo "$w"; return; }
    done
}

# The overlay's panels on screen: the program's windows as large as a screen.
overlay_panels() {
    local w
    for w in $(xdotool search --class quillmere 2>/dev/null); do
        is_viewable "$w" || continue
        [[ $(geometry_of "$w") =~ Geometry:\ (1280x800|1024x768|1440x900)$ ]] && echo "$w"
    done
    return 0
}
overlay_open() { [[ -n $(overlay_panels) ]]; }
overlay_closed() { [[ -z $(overlay_panels) ]]; }
has_tray_icon() { [[ -n $(tray_icon) ]]; }

# click_tray_icon BUTTON: clicks the middle of the tray icon.
click_tray_icon() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(tray_icon)")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$1"
}

# The status menu lists its items in the log each time it opens
# (QT_LOGGING_RULES, set by start_quillmere).
status_menu_openings() { grep -c '^quillmere.menu: status menu opened:' "$E2E_WORK/quillmere.log" || true; }
status_menu_opened() { (($(status_menu_openings) >= $1)); }
last_status_menu() {
    awk '/^quillmere.menu: status menu opened:/{buf=""; next} /^[a-z.]+: /{next} {buf=buf $0 "\n"} END{printf "%s", buf}' \
        "$E2E_WORK/quillmere.log" | sed '/^$/d'
}

# choose_write: opens the status menu and chooses "Fokus-Schreiben" (the
# first item the keyboard reaches), with the pointer left at X Y.
choose_write() {
    local before
    before=$(status_menu_openings)
    click_tray_icon 1
    wait_for 10 status_menu_opened $((before + 1)) || fail "status menu did not open"
    xdotool mousemove "$1" "$2"
    xdotool key Down Return
}

# open_other_window: an ordinary window of another program (xmessage),
# found again with other_window.
open_other_window() {
    xmessage -geometry 400x150+100+100 "Ein gewöhnliches Fenster" 2>/dev/null &
    E2E_PIDS+=($!)
    wait_for 10 has_other_window || fail "no ordinary window"
}
other_window() { xdotool search --name '^xmessage$' 2>/dev/null | head -1; }
has_other_window() { [[ -n $(other_window) ]]; }

# screenshot NAME: keeps a picture of the screen in the artifacts folder.
screenshot() {
    mkdir -p "${E2E_ARTIFACTS:-$E2E_WORK}"
    import -window root "${E2E_ARTIFACTS:-$E2E_WORK}/$1.png"
}

# start_sound_server: PulseAudio with a null sink as the default output, at
# the socket a desktop session has ($XDG_RUNTIME_DIR/pulse/native), so the
# program finds it as it would at home. record_sound FILE records the sink.
start_sound_server() {
    mkdir -p "$XDG_RUNTIME_DIR/pulse"
    cat >"$E2E_WORK/default.pa" <<PA
load-module module-null-sink sink_name=e2e_sink
set-default-sink e2e_sink
load-module module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native
PA
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        -F "$E2E_WORK/default.pa" >"$E2E_WORK/pulseaudio.log" 2>&1 &
    SOUND_SERVER_PID=$!
    E2E_PIDS+=($SOUND_SERVER_PID)
    wait_for 10 pactl info >/dev/null 2>&1 || fail "the sound server did not start"
}

# record_sound FILE: records what the sink plays, mono 32-bit float at
# 48 kHz, until stop_recording.
record_sound() {
    parec --raw --format=float32le --channels=1 --rate=48000 --latency-msec=10 -d e2e_sink.monitor >"$1" &
    RECORDER_PID=$!
    E2E_PIDS+=($RECORDER_PID)
    wait_for 5 test -s "$1" || fail "nothing recorded from the sink"
}
stop_recording() { kill "$RECORDER_PID"; wait "$RECORDER_PID" 2>/dev/null || true; }

# start_media_player: a private session bus (exported for what starts
# next) with mpv playing a tone through the sound server, told apart on the
# bus by its MPRIS plugin. player_status prints Playing, Paused or nothing.
start_media_player() {
    dbus-daemon --session --nofork --print-address=3 3>"$E2E_WORK/bus" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 test -s "$E2E_WORK/bus" || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_WORK/bus")
    mpv --no-config --no-terminal --no-video --idle=no --loop --ao=pulse \
        --script=/usr/lib/mpv-mpris/mpris.so av://lavfi:sine >"$E2E_WORK/mpv.log" 2>&1 &
    E2E_PIDS+=($!)
}
player_status() {
    dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.mpv /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:PlaybackStatus 2>/dev/null |
        sed -n 's/.*string "\(.*\)"/\1/p'
}
player_is() { [[ $(player_status) == "$1" ]]; }
# The default sink's level in percent (its first channel).
sink_volume() { pactl get-sink-volume @DEFAULT_SINK@ | sed -n 's/.* \([0-9]*\)% .*/\1/p' | head -1; }
