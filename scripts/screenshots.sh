#!/usr/bin/env bash
# Takes a screenshot of each window of the real program under Xvfb, on a
# sample suite and with a version file served from 127.0.0.1, into docs/.
# Needs a build (scripts/build.sh); installs xvfb, imagemagick and xdotool.
# The program runs in a temporary folder, never in the checkout.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
for tool in xvfb-run import xdotool; do
    if ! command -v "$tool" >/dev/null; then
        as_root=()
        [ "$(id -u)" -eq 0 ] || as_root=(sudo)
        "${as_root[@]}" apt-get install -y --no-install-recommends xvfb xauth imagemagick xdotool
        break
    fi
done
out="${1:-docs}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'kill ${server:-} 2>/dev/null || true; rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
bash "$root/scripts/sample-suite.sh" "$work/Suite" >/dev/null
# Entries an earlier run made where the suite was before, for the list of
# shell entries: a verb and desktop folders that name an older place.
reg="$root/build/kestrune-reg"
"$reg" set 'HKLM\Software\Classes\Folder\Shell\Import in ORBISK' EditFlags binary 01000000
"$reg" set 'HKLM\Software\Classes\Folder\Shell\Import in ORBISK\Command' @ string \
    "\"$work/Sonavel/orbisk.exe\" /i \"%1\""
"$reg" set 'HKLM\Software\Classes\Folder\Shell\Open in Lumeric\Command' @ string \
    "\"$work/Suite/lumeric.exe\" \"%1\""
"$reg" set 'HKCU\Software\Classes\.db' @ string Paradox.DB

mkdir -p "$work/web/homepages/o/r/b/orbisk"
printf '[Versions]\nORBISK=1.6\nMirondel=1.6\nTALVANO=2.0\nSleevit=1.2\nKestrune=1.0\nLUMERIC=4.2\nVendrix=1.3\nQuenta=3.1\n' \
    >"$work/web/homepages/o/r/b/orbisk/version.ini"
port=$((20000 + RANDOM % 20000))
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/web" >/dev/null 2>&1 &
server=$!
export KESTRUNE_UPDATE_HOST="127.0.0.1:$port"

cp "$root/build/kestrune" "$work/kestrune"
cat >"$work/session.sh" <<SESSION
set -euo pipefail
"$work/kestrune" &
program=\$!
sleep 4
window() { # name
    timeout 10 xdotool search --sync --onlyvisible --name "\$1" | tail -n 1
}
focus() { # window id
    xdotool windowactivate --sync "\$1" 2>/dev/null || xdotool windowfocus --sync "\$1"
}
shoot() { # window-name file
    local id
    id=\$(window "\$1")
    focus "\$id"
    sleep 1
    import -window "\$id" "$out/\$2"
    focus "\$id"
    xdotool key Escape
    sleep 1
}
main=\$(window '^Sonavel Kestrune Utility\$')
focus "\$main"
import -window "\$main" "$out/main-window.png"
for step in "ctrl+F1 ^About.Kestrune\$ about.png" "F2 ^Kestrune\$ version-checker.png" \
            "F8 ^Kestrune\$ suite-location.png" "F7 ^Shell.entries.Kestrune.made\$ shell-entries.png"; do
    set -- \$step
    focus "\$main"
    xdotool key "\$1"
    sleep 2
    shoot "\$2" "\$3"
done
kill \$program
SESSION
cd "$work"
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh"
ls -1 "$out"/*.png
