#!/usr/bin/env bash
# The shell-entry check and mend of the installed Windows program, under Wine,
# as an administrator's script runs them: Kestrune installed silently into a
# fresh prefix, the 32-bit suite's Location in the registry's 32-bit view,
# the entries an earlier run added (written with reg.exe and the system's
# link object), then the suite moved and an older copy of Orbisk left
# behind, beside another program's .db and link. kestrune-report.exe
# --check, --mend --dry-run, --mend and --mend again, the backup imported
# with reg.exe; then the same as a standard user, stood in for by read-only
# access lists on the machine's classes.
#
#   tests/commands/shellentries/windows-shell-entries.sh INSTALLER KEY_RIGHTS_TOOL LINK_TOOL
#
# KEEP_OUTPUT=FOLDER keeps what the programs printed there.
set -euo pipefail
usage="usage: windows-shell-entries.sh INSTALLER KEY_RIGHTS_TOOL LINK_TOOL"
installer=$(realpath "${1:?$usage}")
rights_tool=$(realpath "${2:?$usage}")
link_tool=$(realpath "${3:?$usage}")
root=$(cd "$(dirname "$0")/../../.." && pwd)

source "$root/scripts/windows-common.sh"
source "$root/tests/support/checks.sh"
fresh_wine_prefix shell-entries
wine "$installer" /S
wineserver -w
cp "$rights_tool" "$WINEPREFIX/drive_c/key-rights.exe"
cp "$link_tool" "$WINEPREFIX/drive_c/link-tool.exe"
# The installed program needs nothing of the host: no drive for its root.
rm -f "$WINEPREFIX/dosdevices/z:"
drive=$WINEPREFIX/drive_c
cd "$drive"
out=$WINEPREFIX/entries-output # goes with the prefix
mkdir -p "$out"
program='C:\Program Files\Kestrune'

# host_path WINDOWS-PATH: where a C:\ path lies on the host.
host_path() { printf '%s\n' "$drive/$(printf '%s' "${1#C:\\}" | tr '\\' '/')"; }
shell_folder() {
    wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
        /v "$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ    //p'
}
# The profile's folders are the prefix's own, never the host's desktop that
# Wine links them to.
desktop=$(shell_folder Desktop)
quick_launch="$(shell_folder AppData)\\Microsoft\\Internet Explorer\\Quick Launch"
group="$(shell_folder Programs)\\Sonavel"
for folder in "$desktop" "$quick_launch" "$group"; do
    host=$(host_path "$folder")
    [ -L "$host" ] && rm "$host"
    mkdir -p "$host"
done

bash "$root/scripts/sample-suite.sh" --files-only "$drive/Suite" >/dev/null
location() {
    wine reg add 'HKLM\Software\Nalvor' /v Location /t REG_SZ /d "$1" /f /reg:32 >/dev/null 2>&1
}
location 'C:\Suite\'

# What an earlier run's add commands wrote for the suite in C:\Suite\.
cat >"$drive/added.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Import in ORBISK]
"EditFlags"=hex:01,00,00,00

[HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Import in ORBISK\Command]
@="\"C:\\Suite\\orbisk.exe\" /i \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Compare with ORBISK]
"EditFlags"=hex:01,00,00,00

[HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Compare with ORBISK\Command]
@="\"C:\\Old\\orbisk.exe\" /c \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Open in Lumeric]
"EditFlags"=hex:01,00,00,00

[HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Open in Lumeric\Command]
@="\"C:\\Suite\\lumeric.exe\" \"%1\""

[HKEY_LOCAL_MACHINE\Software\Classes\.db]
@="ORBISK_File"

[HKEY_LOCAL_MACHINE\Software\Classes\ORBISK_File]
@="Orbisk File"

[HKEY_LOCAL_MACHINE\Software\Classes\ORBISK_File\DefaultIcon]
@="\"C:\\Suite\\orbisk.exe\""

[HKEY_LOCAL_MACHINE\Software\Classes\ORBISK_File\Shell\Open\Command]
@="\"C:\\Suite\\orbisk.exe\" \"%1\""

[HKEY_CURRENT_USER\Software\Classes\.db]
@="Paradox.DB"
REG
wine reg import 'C:\added.reg' >/dev/null 2>&1
link() { wine 'C:\link-tool.exe' "$1" "$2" "${3:-}" >/dev/null 2>&1; }
for place in "$desktop" "$quick_launch" "$group"; do
    link "$place\\Kestrune.lnk" "$program\\Kestrune.exe" 'Kestrune program'
    link "$place\\Orbisk.lnk" 'C:\Suite\orbisk.exe' Orbisk
    link "$place\\Sleevit.lnk" 'C:\Suite\sleevit.exe' Sleevit
    link "$place\\Talvano.lnk" 'C:\Suite\Bin\talvano.exe' Talvano
    link "$place\\Lumeric.lnk" 'C:\Suite\lumeric.exe' Lumeric
    link "$place\\Vendrix.lnk" 'C:\Suite\vendrix.exe' Vendrix
    link "$place\\Quenta.lnk" 'C:\Suite\quenta.exe' Quenta
done
# Another program's link of Vendrix's name on the desktop.
link "$desktop\\Vendrix.lnk" 'C:\windows\notepad.exe' Notepad
vendrix_link=$(host_path "$desktop\\Vendrix.lnk")
check "the entries were laid" test -s "$(host_path "$group\\Quenta.lnk")"

# The suite moves; an older Orbisk stays in C:\Old\.
mv "$drive/Suite" "$drive/Sonavel"
mkdir -p "$drive/Old"
cp "$drive/Sonavel/orbisk.exe" "$drive/Old/orbisk.exe"
location 'C:\Sonavel\'

# run NAME ARGUMENTS...: kestrune-report.exe's output in $out/NAME.txt and
# .err, its exit status in $out/NAME.status.
run() {
    local name=$1 status=0
    shift
    wine "$program\\kestrune-report.exe" "$@" >"$out/$name.out" 2>"$out/$name.err" || status=$?
    echo "$status" >"$out/$name.status"
    tr -d '\r' <"$out/$name.out" >"$out/$name.txt"
}
status_is() { [ "$(cat "$out/$1.status")" = "$2" ]; }
valid_json() {
    /usr/bin/python3 "$root/tests/core/report/validate_report.py" \
        "$root/docs/shell-entries.schema.json" "$out/$1.txt"
}
json_says() { # NAME PYTHON-EXPRESSION over the document `d`
    /usr/bin/python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" \
        "$out/$1.txt"
}
# What the machine's classes and the links hold, to compare.
snapshot() {
    local key
    : >"$out/$1.snapshot"
    for key in 'Folder\Shell' .db ORBISK_File; do
        wine reg export "HKLM\\Software\\Classes\\$key" 'C:\export.reg' /y >/dev/null 2>&1 || true
        # reg.exe exports UTF-16: compared as text.
        [ -f "$drive/export.reg" ] && iconv -f UTF-16 -t UTF-8 "$drive/export.reg" >>"$out/$1.snapshot"
        rm -f "$drive/export.reg"
    done
    (cd "$drive/users" && find . -name '*.lnk' -type f -exec md5sum {} + | sort) >>"$out/$1.snapshot"
}

run check --check --format json
check "check: entries to mend, exit status 1" status_is check 1
check "check: the JSON meets its schema" valid_json check
check "check: 21 entries to mend" json_says check "d['needs_mending'] == 21"
check "check: the verbs stale, another copy, stale" json_says check \
    "[e['state'] for e in d['entries'] if e['kind'] == 'verb' and e['scope'] == 'machine']
     == ['stale', 'other_copy', 'stale']"
check "check: another program's .db and link are foreign" json_says check \
    "sorted(e['kind'] for e in d['entries'] if e['state'] == 'foreign')
     == ['association', 'desktop_link']"
check "check: Kestrune's own links are right" json_says check \
    "all(e['state'] == 'right' for e in d['entries'] if e['name'] == 'Kestrune.lnk')"
check "check: each is named on standard error" grep -qF 'Folder verb Compare with ORBISK, every user' "$out/check.err"

snapshot before
run dry --mend --dry-run
check "dry run: exit status 1" status_is dry 1
check "dry run: says what it would write" grep -qF 'Would write HKEY_LOCAL_MACHINE\Software\Classes\Folder\Shell\Import in ORBISK\Command = "C:\Sonavel\orbisk.exe" /i "%1"' "$out/dry.txt"
snapshot dry
check "dry run: nothing changed" cmp -s "$out/before.snapshot" "$out/dry.snapshot"
vendrix=$(md5sum <"$vendrix_link")

run mend --mend --format json
check "mend: exit status 0" status_is mend 0
check "mend: nothing on standard error" test ! -s "$out/mend.err"
check "mend: the JSON meets its schema" valid_json mend
check "mend: 21 entries written, all right now" json_says mend \
    "len(d['mended']) == 21 and all(a['done'] for a in d['mended']) and d['needs_mending'] == 0
     and all(e['state'] in ('right', 'absent', 'foreign') for e in d['entries'])"
check "mend: the backup in the user's local application data" json_says mend \
    "d['backup'].startswith('C:\\\\users\\\\') and '\\\\AppData\\\\Local\\\\Kestrune\\\\Mends\\\\' in d['backup']"
check "mend: the verb names the file found" sh -c \
    "wine reg query 'HKLM\\Software\\Classes\\Folder\\Shell\\Compare with ORBISK\\Command' /ve 2>/dev/null | tr -d '\\r' | grep -qF '\"C:\\Sonavel\\orbisk.exe\" /c \"%1\"'"
check "mend: the user's .db is another program's still" sh -c \
    "wine reg query 'HKCU\\Software\\Classes\\.db' /ve 2>/dev/null | grep -q Paradox.DB"
check "mend: another program's link untouched" test "$(md5sum <"$vendrix_link")" = "$vendrix"

run again --mend
check "mend again: exit status 0" status_is again 0
check "mend again: nothing to do, and it says so" grep -q '^Nothing to mend' "$out/again.txt"

backup=$(/usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['backup'])" "$out/mend.txt")
wine reg import "$backup\\registry.reg" >/dev/null 2>&1
snapshot restored
# The links' copies are not imported: compare the registry part alone.
check "the backup imported with reg.exe puts the machine's classes back" \
    cmp -s <(grep -v '\.lnk$' "$out/before.snapshot") <(grep -v '\.lnk$' "$out/restored.snapshot")

# A standard user: the machine's classes read-only for everyone. Wine keeps
# a key's access list in its running server: one that stays from here on.
wineserver -w
wineserver -p
wine 'C:\key-rights.exe' read-only 'Software\Classes\Folder\Shell' 'Software\Classes\.db' \
    'Software\Classes\ORBISK_File' >/dev/null 2>&1
wine reg delete 'HKCU\Software\Classes\.db' /f >/dev/null 2>&1
snapshot user-before
run user --mend --format json
check "standard user: exit status 0" status_is user 0
check "standard user: the machine's verbs mended in the user's classes" json_says user \
    "[a['written_to'] for a in d['mended'] if a['kind'] == 'verb'] == ['user'] * 3
     and all(e['hidden_by_user_entry'] for e in d['entries']
             if e['kind'] in ('verb', 'association') and e['scope'] == 'machine')"
check "standard user: the user's verb names the file found" sh -c \
    "wine reg query 'HKCU\\Software\\Classes\\Folder\\Shell\\Import in ORBISK\\Command' /ve 2>/dev/null | tr -d '\\r' | grep -qF '\"C:\\Sonavel\\orbisk.exe\" /i \"%1\"'"
snapshot user-after
check "standard user: the machine's classes unchanged" \
    cmp -s <(grep -v '\.lnk$' "$out/user-before.snapshot") <(grep -v '\.lnk$' "$out/user-after.snapshot")
run user-check --check
check "standard user: the check is clean for this user" status_is user-check 0
wine 'C:\key-rights.exe' full 'Software\Classes\Folder\Shell' 'Software\Classes\.db' \
    'Software\Classes\ORBISK_File' >/dev/null 2>&1

[ -n "${KEEP_OUTPUT:-}" ] && cp -r "$out" "$KEEP_OUTPUT"
finish_checks shell-entries
