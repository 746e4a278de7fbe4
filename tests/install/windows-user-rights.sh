#!/usr/bin/env bash
# Kestrune on Windows as its users have it, under Wine: the installed program
# in a fresh prefix, the 32-bit suite's keys in the registry's 32-bit view
# only (reached with `reg /reg:32`), and then a standard user, stood in for by
# read-only access lists on the suite's key and on the machine's folder
# verbs. Checks the report, the window (driven with xdotool on an X display
# of its own), the update check's files and the console programs' text.
#
#   tests/install/windows-user-rights.sh INSTALLER KEY_RIGHTS_TOOL
#
# KEY_RIGHTS_TOOL: kestrune_key_rights.exe of the Windows build (reg.exe
# sets no access lists). Without a DISPLAY the script runs itself under
# xvfb-run. KEEP_OUTPUT=FOLDER keeps what the programs printed and a
# screenshot of each window checked.
set -euo pipefail
trap 'echo "windows-user-rights.sh: line $LINENO: $BASH_COMMAND failed" >&2' ERR
usage="usage: windows-user-rights.sh INSTALLER KEY_RIGHTS_TOOL"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
installer=$(realpath "${1:?$usage}")
rights_tool=$(realpath "${2:?$usage}")
root=$(cd "$(dirname "$0")/../.." && pwd)
display=$DISPLAY

source "$root/scripts/windows-common.sh"
source "$root/tests/support/checks.sh"
fresh_wine_prefix user-rights
# Every Wine program from here on may show windows: the first one a
# wineserver starts without a display makes the desktop of all the others.
wineserver -k 2>/dev/null || true
export DISPLAY=$display
wine "$installer" /S
wineserver -w
cp "$rights_tool" "$WINEPREFIX/drive_c/key-rights.exe"
# The installed program needs nothing of the host: no drive for its root.
rm -f "$WINEPREFIX/dosdevices/z:"
cd "$WINEPREFIX/drive_c"

out=$WINEPREFIX/rights-output # goes with the prefix
mkdir -p "$out"
program='C:\Program Files\Kestrune'
program_dir=$WINEPREFIX/drive_c/Program\ Files/Kestrune
nalvor='HKLM\Software\Nalvor'
verb='Software\Classes\Folder\Shell\Import in ORBISK'

has_key() { wine reg query "$@" >/dev/null 2>&1; }
lacks_key() { ! has_key "$@"; }
value_of() { # KEY NAME|/ve [/reg:..]: the data of a REG_SZ value
    wine reg query "$@" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ    //p'
}
value_is() { [ "$(value_of "${@:2}")" = "$1" ]; }
# The installer leaves the suite's key to the suite: on a user's machine it
# holds the suite's own values alone.
for view in 32 64; do
    check "the installer wrote no $nalvor (/reg:$view)" lacks_key "$nalvor" /reg:$view
done

bash "$root/scripts/sample-suite.sh" --files-only "$WINEPREFIX/drive_c/Suite" >/dev/null
reg32() { wine reg add "$1" /v "$2" /t REG_SZ /d "$3" /f /reg:32 >/dev/null 2>&1; }
reg32 "$nalvor" Location 'C:\Suite\'
reg32 "$nalvor\\ORBISK" LastDataBasePath 'C:\Data\'
reg32 "$nalvor\\ORBISK" LastDataBase music.db
check "the suite's key is in the 32-bit view only" lacks_key "$nalvor" /reg:64

# --------------------------------------------------------------- the report
status=0
(cd "$program_dir" && wine "$program\\kestrune-report.exe" --format json) \
    >"$out/report.json" 2>"$out/report.err" || status=$?
json_says() { # PYTHON-EXPRESSION over the report `d`
    /usr/bin/python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($1) else 1)" \
        "$out/report.json"
}
check "report: every program found, exit status 0" test "$status" = 0
check "report: the suite folder from the 32-bit view" json_says "d['suite_folder'] == 'C:\\\\Suite\\\\'"
check "report: all seven in C:\\Suite\\" json_says \
    "[p['folder'] for p in d['programs'] if p['name'] != 'Kestrune']
     == ['C:\\\\Suite\\\\'] * 3 + ['C:\\\\Suite\\\\Bin\\\\'] + ['C:\\\\Suite\\\\'] * 3"

# --------------------------------------------------------------- the window
main_title='^Sonavel Kestrune Utility$'

# window TITLE [SECONDS]: the id of the visible window of that title,
# waiting for it to show (60 seconds at most).
window() {
    timeout "${2:-60}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | tail -n 1
}
# visible TITLE: whether such a window shows now.
visible() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
screenshot() { import -window root "$out/$1.png" 2>/dev/null || true; }

# Starts Kestrune.exe from its own folder, as the Start menu's shortcut does.
# Once, as a standard user, its window came only after more than a minute
# (Wine had just started its server again): it gets three, and when it does
# not show, what does show and what runs is printed.
start_kestrune() {
    (cd "$program_dir" && exec wine "$program\\Kestrune.exe") >>"$out/kestrune.log" 2>&1 &
    kestrune=$!
    main_window=$(window "$main_title" 180)
    [ -n "$main_window" ] && return 0
    {
        echo "no main window; the windows that show:"
        xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true
        echo "Wine's processes:"
        ps -eo pid,etimes,stat,args | grep -i '[w]ine\|[.]exe' || true
        echo "Kestrune's output:"
        cat "$out/kestrune.log"
    } >&2
    return 1
}
# Closes the window as the user does (60 seconds at most, then it is ended).
close_kestrune() {
    xdotool windowfocus --sync "$main_window" key ctrl+x 2>/dev/null || true
    for _ in $(seq 1 120); do
        ps -o stat= -p "$kestrune" 2>/dev/null | grep -qv Z || break
        sleep 0.5
    done
    kill "$kestrune" 2>/dev/null || true
    wait "$kestrune" 2>/dev/null || true
}
# press KEYS: the keys to the main window.
press() { xdotool windowfocus --sync "$main_window" key "$@"; }
# menu KEYS: the keys one by one, as a menu opens for each.
menu() {
    local key
    for key in "$@"; do
        press "$key" || return 1
        sleep 0.5
    done
}
# answer TITLE KEY: the key to the box of that title once it shows, then
# waits until it has gone.
answer() {
    local box
    box=$(window "$1" 15)
    [ -n "$box" ] || return 1
    xdotool windowfocus --sync "$box" key "$2"
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$box" || return 0
        sleep 0.2
    done
    return 1
}
# press_until KEYS BOX-TITLE CHECK...: presses the keys and closes the box
# they bring until CHECK holds, a few times at most: while the searches still
# run, a command says so and does nothing.
press_until() {
    local keys=$1 box=$2
    shift 2
    for _ in $(seq 1 20); do
        press "$keys"
        answer "$box" Return || true
        "$@" && return 0
        sleep 1
    done
    return 1
}
no_other_window() { # nothing shows but the main window: no box, no prompt
    [ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" = 1 ]
}

check "Kestrune.exe shows its window" start_kestrune
check "Kestrune.exe starts without a message" no_other_window
screenshot window-administrator
check "an administrator's folder verb goes to the machine's classes" \
    press_until ctrl+i '^Kestrune$' has_key "HKLM\\$verb\\Command"
check "the verb names the program the search found" \
    value_is '"C:\Suite\orbisk.exe" /i "%1"' "HKLM\\$verb\\Command" /ve
check "nothing else shows: every program was found" no_other_window
check "Registry › Clear Program settings › ORBISK asks" menu alt+r Right o
check "and on Yes deletes it" answer '^Confirm deletion$' Return
check "Orbisk's settings are gone from the 32-bit view" lacks_key "$nalvor\\ORBISK" /reg:32
check "Location stays" value_is 'C:\Suite\' "$nalvor" /v Location /reg:32

# The update check from the window, against a version file on 127.0.0.1.
mkdir -p "$out/www/homepages/o/r/b/orbisk"
printf '[Versions]\r\nORBISK=1.6\r\n' >"$out/www/homepages/o/r/b/orbisk/version.ini"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/www" >/dev/null 2>&1 &
server=$!
local_app=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
local_files=$(winepath -u "$local_app\\Kestrune" 2>/dev/null)
close_kestrune
export KESTRUNE_UPDATE_HOST=127.0.0.1:$port
check "Kestrune.exe starts again" start_kestrune
check "F2 opens the update check" press F2
for _ in $(seq 1 30); do [ -s "$local_files/version.ini" ] && break; sleep 1; done
screenshot version-checker
check "Esc closes it" answer '^Kestrune$' Escape
close_kestrune
kill "$server"
check "the update check's version file is the user's" test -s "$local_files/version.ini"
check "the update check's header is the user's" test -s "$local_files/Head.txt"
check "nothing beside the program or in its folder" \
    test ! -e "$program_dir/version.ini" -a ! -e "$program_dir/Head.txt"
check "Kestrune.exe wrote nothing into the 64-bit view" lacks_key "$nalvor" /reg:64
check "the suite's Location stays" value_is 'C:\Suite\' "$nalvor" /v Location /reg:32

# The report's update check, from the program's folder too.
rm -rf "$local_files"
(cd "$program_dir" && KESTRUNE_UPDATE_HOST=127.0.0.1:1 wine "$program\\kestrune-report.exe" \
    --check-updates) >/dev/null 2>&1 || true
check "the report writes nothing into the program's folder" \
    test ! -e "$program_dir/version.ini" -a ! -e "$program_dir/Head.txt"
unset KESTRUNE_UPDATE_HOST

# ---------------------------------------------------------- a standard user
# Read-only access lists on the suite's key (32-bit view) and the machine's
# folder verbs. Wine keeps a key's access list in its running wineserver
# only (its registry files hold none), so one is kept running from here on.
wine reg delete "HKLM\\$verb" /f >/dev/null 2>&1
wineserver -w
wineserver -p
wine 'C:\key-rights.exe' read-only 'Software\Wow6432Node\Nalvor' 'Software\Classes\Folder\Shell'
check "the access lists hold: reg.exe may not change the suite's key" \
    bash -c "! wine reg add '$nalvor' /v Probe /d x /f /reg:32 >/dev/null 2>&1"
# Wine checks a key's list when the key is opened, not when a key is made
# below it: the verbs' key itself refuses a value.
check "the access lists hold: reg.exe may not change the folder verbs" \
    bash -c "! wine reg add 'HKLM\\Software\\Classes\\Folder\\Shell' /v Probe /d x /f >/dev/null 2>&1"

check "as a standard user Kestrune.exe shows its window" start_kestrune
check "as a standard user Kestrune.exe starts without a message" no_other_window
screenshot window-standard-user
check "a standard user's folder verb goes to the user's classes" \
    press_until ctrl+i '^Kestrune$' has_key "HKCU\\$verb\\Command"
check "the user's verb names the program the search found" \
    value_is '"C:\Suite\orbisk.exe" /i "%1"' "HKCU\\$verb\\Command" /ve
check "no verb in the machine's classes" lacks_key "HKLM\\$verb"
check "nothing else shows: every program was found" no_other_window
screenshot window-standard-user-verb
close_kestrune
check "as a standard user Kestrune.exe wrote nothing into the 64-bit view" \
    lacks_key "$nalvor" /reg:64

# --------------------------------------------------------- console programs
# A real console (Wine makes one of the terminal script(1) gives it) shows
# the UTF-8 text of a suite folder that is not ASCII; a file gets its bytes.
# Wine draws that console on the terminal with escape sequences (a blank is
# drawn as "erase, move right"): they are taken out before reading it.
mv "$WINEPREFIX/drive_c/Suite" "$WINEPREFIX/drive_c/Süite"
wine 'C:\key-rights.exe' full 'Software\Wow6432Node\Nalvor'
reg32 "$nalvor" Location 'C:\Süite\'
console() { script -qefc "$1" /dev/null | tr -d '\r' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g'; }
console "wine '$program\\kestrune-report.exe'" >"$out/console.txt" 2>&1 || true
check "the console shows the report's non-ASCII folder" grep -qF 'C:\Süite\' "$out/console.txt"
(wine "$program\\kestrune-report.exe" >"$out/redirected.txt" 2>/dev/null) || true
check "redirected, the report is UTF-8" grep -qF 'C:\Süite\' "$out/redirected.txt"
console "wine '$program\\kestrune-reg.exe' get 'HKLM\\Software\\Nalvor' Location" \
    >"$out/console-reg.txt" 2>&1 || true
check "the console shows kestrune-reg's non-ASCII value, read from the 32-bit view" grep -qxF 'C:\Süite\' "$out/console-reg.txt"

[ -n "${KEEP_OUTPUT:-}" ] && cp -r "$out" "$KEEP_OUTPUT"
finish_checks user-rights
