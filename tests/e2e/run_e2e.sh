#!/usr/bin/env bash
# A user at the real window: starts tovik on a virtual X display and works it
# with keystrokes and the mouse only, then checks the saved picture.
#   run_e2e.sh TOVIK ARTEFACT_DIR
set -euo pipefail
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
tovik=$(realpath "$1")
artefacts=$(realpath -m "$2")
mkdir -p "$artefacts"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    import -window root "$artefacts/e2e-failure.png" 2>/dev/null || true
    exit 1
}

start_display() {
    local d
    for d in $(seq 91 140); do
        [[ -e /tmp/.X$d-lock || -e /tmp/.X11-unix/X$d ]] && continue
        Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        pids+=($!)
        export DISPLAY=":$d"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    done
    fail "no virtual display"
}

# Waits for a window whose title matches, and prints its id.
window_named() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

keys() {
    local k
    for k in "$@"; do xdotool key "$k"; sleep 0.25; done
}

# Opens a menu from the keyboard: Alt, then Right as often as given, then Enter.
menu() {
    keys alt
    for ((i = 0; i < $1; ++i)); do keys Right; done
    keys Return
}

answer_file_dialog() {
    local title=$1 file=$2
    window_named "$title" >/dev/null || fail "no dialog \"$title\""
    sleep 0.3
    keys ctrl+a
    xdotool type --delay 20 "$file"
    keys Return
    gone "$title" || fail "dialog \"$title\" stayed open"
    # The name box's completion list can outlive the dialog; a click on the
    # empty end of the menu bar closes it, as a user would.
    xdotool mousemove $((win_x + 900)) $((win_y + menu_height / 2)) click 1
    sleep 0.3
}

# Picture pixel (x, y) lies at this screen point.
screen_point() {
    echo $((win_x + 1 + $1)) $((win_y + menu_height + $2))
}

click_at() {
    xdotool mousemove $(screen_point "$1" "$2") click 1
    sleep 0.2
}

pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

start_display
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

printf 'Namn: Test Testsson\r\nW3 FRed\r\n07.00   5,0\r\n09.00   5,0\r\n11.00   5,0\r\n' >"$work/dag.tab"
printf '07.00   5,0\n7.30    5,3\n' >"$work/fel.tab"
cd "$work"
"$tovik" >"$artefacts/tovik.log" 2>&1 &
app=$!
pids+=($app)
main=$(window_named "Vemlo") || fail "the window did not open"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 0.5
# Where the window's inside lies on the screen, whether or not the window
# manager framed it.
info=$(xwininfo -id "$main")
win_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
win_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
menu_height=$(($(awk '/^ *Height:/ {print $2}' <<<"$info") - 793))

echo "Arkiv → Hämta Tabell, a table typed into the dialog"
menu 0
keys Down Return
answer_file_dialog "Open existing file" "$work/dag.tab"

echo "Infoga → Text, a text typed and stamped"
menu 2
keys Return
click_at 100 20
xdotool type --delay 20 "Frukost"
click_at 600 60

echo "Infoga → Pen, blue and 6 wide, a drag"
menu 2
keys Down Return
click_at 50 20
keys ctrl+a
xdotool type --delay 20 "Blue"
click_at 170 20
keys ctrl+a
xdotool type --delay 20 "6"
read -r sx sy < <(screen_point 300 160)
xdotool mousemove "$sx" "$sy" mousedown 1
for dx in $(seq 2 2 100); do xdotool mousemove $((sx + dx)) "$sy"; sleep 0.01; done
xdotool mouseup 1
sleep 0.3

echo "Arkiv → Spara bild as PNG"
menu 0
keys Down Down Down Return
answer_file_dialog "Save file as" "$work/ut.png"
[[ -s $work/ut.png ]] || fail "no picture was saved"
import -window root "$artefacts/e2e-window.png"

echo "Checking the saved picture"
[[ $(identify -format '%wx%h' "$work/ut.png") == 1031x787 ]] || fail "the picture has the wrong size"
[[ $(pixel "$work/ut.png" 140 510) == 255,0,0 ]] || fail "no red curve at 08.00, 5,0"
[[ $(pixel "$work/ut.png" 200 510) == 255,0,0 ]] || fail "no red curve at 10.00, 5,0"
[[ $(pixel "$work/ut.png" 260 510) != 255,0,0 ]] || fail "the curve runs on past its last point"
[[ $(pixel "$work/ut.png" 350 160) == 0,0,255 ]] || fail "no blue pen stroke"
[[ $(pixel "$work/ut.png" 350 164) != 0,0,255 ]] || fail "the pen stroke is too wide"
# The white box of the text hides the value line 18 (rows 67 and 68) under it.
white=0
for x in $(seq 600 4 640); do [[ $(pixel "$work/ut.png" "$x" 67) == 255,255,255 ]] && white=$((white + 1)); done
((white >= 3)) || fail "no text stamp over the value line"

echo "A table with a bad line: the error box, OK, and the window goes on"
menu 0
keys Down Return
answer_file_dialog "Open existing file" "$work/fel.tab"
box=$(window_named "^tovik$") || fail "no error box"
import -window root "$artefacts/e2e-error-box.png"
keys Return
gone "^tovik$" || fail "the error box stayed open"
kill -0 "$app" || fail "the program ended after OK"
menu 0
keys Down Down Down Return
answer_file_dialog "Save file as" "$work/efter.png"
[[ -s $work/efter.png ]] || fail "the window did not go on working after OK"
echo "PASS"
