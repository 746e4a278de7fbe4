#!/usr/bin/env bash
# The inventory report of the installed Windows program, under Wine without
# a display: installs Kestrune silently into a fresh prefix, lays the sample
# suite in C:\Suite\ and points Windows' registry at it with Wine's reg.exe,
# then runs kestrune-report.exe (and Kestrune.exe --report) as a script
# would and checks the exit status and output of each outcome. The JSON is
# checked against docs/report.schema.json with Python's jsonschema.
#
#   tests/core/report/windows-report.sh INSTALLER
#
# KEEP_OUTPUT=FOLDER keeps what the programs printed there.
set -euo pipefail
installer=$(realpath "${1:?usage: windows-report.sh INSTALLER}")
root=$(cd "$(dirname "$0")/../../.." && pwd)

source "$root/scripts/windows-common.sh"
source "$root/tests/support/checks.sh"
fresh_wine_prefix report
wine "$installer" /S
wineserver -w
# The installed program needs nothing of the host: no drive for its root.
rm -f "$WINEPREFIX/dosdevices/z:"
cd "$WINEPREFIX/drive_c"

bash "$root/scripts/sample-suite.sh" --files-only "$WINEPREFIX/drive_c/Suite" >/dev/null
# The 32-bit suite keeps its keys in the registry's 32-bit view.
nalvor='HKLM\Software\Nalvor'
wine reg add "$nalvor" /v Location /t REG_SZ /d 'C:\Suite\' /f /reg:32 >/dev/null 2>&1
program='C:\Program Files\Kestrune'
out=$WINEPREFIX/report-output  # goes with the prefix
mkdir -p "$out"

# report NAME PROGRAM ARGUMENTS...: its output in $out/NAME.out and .err,
# its exit status in $out/NAME.status.
report() {
    local name=$1
    shift
    local status=0
    wine "$@" >"$out/$name.out" 2>"$out/$name.err" || status=$?
    echo "$status" >"$out/$name.status"
    tr -d '\r' <"$out/$name.out" >"$out/$name.txt"
}
status_is() { [ "$(cat "$out/$1.status")" = "$2" ]; }
err_has() { grep -qF -- "$2" "$out/$1.err"; }
valid_json() {
    /usr/bin/python3 "$root/tests/core/report/validate_report.py" "$root/docs/report.schema.json" "$out/$1.txt"
}
json_says() { # NAME PYTHON-EXPRESSION over the document `d`
    /usr/bin/python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" \
        "$out/$1.txt"
}

report text "$program\\kestrune-report.exe"
check "the whole suite: exit status 0" status_is text 0
check "a header and eight programs" test "$(grep -c . "$out/text.txt")" -eq 9
check "Talvano in C:\\Suite\\Bin\\" grep -qE '^Talvano +C:\\Suite\\Bin\\ +2\.0\.0\.1' "$out/text.txt"
check "Kestrune's own record" grep -qE '^Kestrune +C:\\Program Files\\Kestrune\\ +1\.' "$out/text.txt"

report windowed "$program\\Kestrune.exe" --report
check "Kestrune.exe --report says the same" cmp -s "$out/text.txt" "$out/windowed.txt"

report json "$program\\kestrune-report.exe" --format json
check "JSON: exit status 0" status_is json 0
check "JSON meets the schema" valid_json json
check "JSON: all found, with their folders" json_says json \
    "all(p['state'] == 'found' for p in d['programs']) and d['suite_folder'] == 'C:\\\\Suite\\\\'
     and [p['folder'] for p in d['programs'] if p['name'] == 'Talvano'] == ['C:\\\\Suite\\\\Bin\\\\']"
check "JSON: Orbisk's record" json_says json \
    "d['programs'][0]['version_record']['file_version'] == '1.5.0.13'"

mkdir -p "$out/www/homepages/o/r/b/orbisk"
printf '[Versions]\r\nORBISK=1.6\r\nQuenta=3.1\r\n' >"$out/www/homepages/o/r/b/orbisk/version.ini"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/www" >/dev/null 2>&1 &
server=$!
for _ in $(seq 1 50); do
    /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" \
        2>/dev/null && break
    sleep 0.1
done
KESTRUNE_UPDATE_HOST=127.0.0.1:$port report updates "$program\\kestrune-report.exe" \
    --format json --check-updates
kill "$server"
check "a newer release: exit status 1" status_is updates 1
check "the newer release is named" err_has updates "Orbisk 1.5 is installed; 1.6 is available."
check "JSON with updates meets the schema" valid_json updates
check "Orbisk: Upgrade, Quenta: OK" json_says updates \
    "[(p['name'], p['update']['status']) for p in d['programs'] if p['name'] in ('Orbisk', 'Quenta')]
     == [('Orbisk', 'Upgrade'), ('Quenta', 'OK')]"

KESTRUNE_UPDATE_HOST=127.0.0.1:1 report offline "$program\\kestrune-report.exe" --check-updates
check "no update host: exit status 3" status_is offline 3
check "no update host: said why" err_has offline "could not be fetched"
check "no update host: nothing printed" test ! -s "$out/offline.out"

rm "$WINEPREFIX/drive_c/Suite/quenta.exe"
report missing "$program\\kestrune-report.exe"
check "a program missing: exit status 1" status_is missing 1
check "a program missing: said which" err_has missing 'Quenta was not found: no quenta.exe below C:\Suite\.'

wine reg add "$nalvor" /v Location /t REG_DWORD /d 7 /f /reg:32 >/dev/null 2>&1
report store "$program\\kestrune-report.exe"
check "a Location that is no text: exit status 3" status_is store 3
check "a Location that is no text: said why" err_has store "Invalid data type for 'Location'"

report usage "$program\\kestrune-report.exe" --format xml
check "a wrong format: exit status 2" status_is usage 2

[ -n "${KEEP_OUTPUT:-}" ] && cp -r "$out" "$KEEP_OUTPUT"
finish_checks report
