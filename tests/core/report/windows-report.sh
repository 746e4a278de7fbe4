#!/usr/bin/env bash
# The inventory report of the installed Windows program, under Wine without
# a display: installs Kestrune silently into a fresh prefix, lays the sample
# suite in C:\Suite\ and points Windows' registry at it with Wine's reg.exe,
# then runs kestrune-report.exe (and Kestrune.exe --report) as a script
# would and checks the exit status and output of each outcome. The JSON is
# checked against docs/report.schema.json with Python's jsonschema. The
# update check fetches over http, and over https (schannel) from a server
# whose certificate's authority is put into the prefix's certificate store,
# and names a certificate the store does not trust.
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
free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_for_port() {
    for _ in $(seq 1 50); do
        /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 1)" \
            2>/dev/null && return
        sleep 0.1
    done
}
port=$(free_port)
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/www" >/dev/null 2>&1 &
server=$!
wait_for_port "$port"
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
check "no update host: said why" err_has offline "could not be fetched: Unable to connect to 127.0.0.1:1"
check "no update host: the inventory all the same" test "$(grep -c . "$out/offline.txt")" -eq 9
KESTRUNE_UPDATE_HOST=127.0.0.1:1 report offline-json "$program\\kestrune-report.exe" \
    --check-updates --format json
check "no update host: JSON names the failure" json_says offline-json \
    "d['update_error']['kind'] == 'offline' and all('update' not in p for p in d['programs'])"
check "no update host: JSON meets the schema" valid_json offline-json

# https through Windows' own TLS (schannel): a test authority's certificate
# for 127.0.0.1, the authority put into the prefix's store of trusted roots
# (the machine's, as an administrator or a group policy puts it), and a
# self-signed certificate that nothing trusts.
certs=$out/certs
mkdir -p "$certs"
make_key() { openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$certs/$1.key" "${@:2}" 2>/dev/null; }
make_key ca -x509 -days 2 -subj "/CN=Kestrune Test Authority" -out "$certs/ca.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
make_key server -subj "/CN=127.0.0.1" -out "$certs/server.csr"
printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' >"$certs/server.ext"
openssl x509 -req -in "$certs/server.csr" -CA "$certs/ca.pem" -CAkey "$certs/ca.key" \
    -CAcreateserial -days 2 -extfile "$certs/server.ext" -out "$certs/server.pem" 2>/dev/null
make_key self -x509 -days 2 -subj "/CN=127.0.0.1" -out "$certs/self.pem" \
    -addext subjectAltName=IP:127.0.0.1
# The store keeps each certificate as a serialized element under its SHA-1
# thumbprint: the certificate's property (32), 1, its length, its DER bytes.
/usr/bin/python3 - "$certs/ca.pem" >"$WINEPREFIX/drive_c/test-root.reg" <<'PY'
import hashlib, ssl, struct, sys
der = ssl.PEM_cert_to_DER_cert(open(sys.argv[1]).read())
blob = struct.pack("<III", 32, 1, len(der)) + der
print("Windows Registry Editor Version 5.00\r\n\r")
print("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\%s]\r"
      % hashlib.sha1(der).hexdigest().upper())
print('"Blob"=hex:%s\r' % ",".join("%02x" % b for b in blob))
PY
wine reg import 'C:\test-root.reg' >/dev/null 2>&1
https_server() { # PORT CERTIFICATE KEY: $out/www over https on 127.0.0.1
    /usr/bin/python3 - "$@" "$out/www" >/dev/null 2>&1 <<'PY' &
import functools, http.server, ssl, sys
port, certificate, key, root = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
PY
    wait_for_port "$1"
}
port=$(free_port)
https_server "$port" "$certs/server.pem" "$certs/server.key"
server=$!
KESTRUNE_UPDATE_URL=https://127.0.0.1:$port/homepages/o/r/b/orbisk/version.ini \
    report https "$program\\kestrune-report.exe" --format json --check-updates
kill "$server"
check "https, a trusted certificate: exit status 1" status_is https 1
check "https: the newer release is named" err_has https "Orbisk 1.5 is installed; 1.6 is available."
check "https: fetched from the https address" json_says https \
    "d['update_check']['url'].startswith('https://127.0.0.1:') and 'update_error' not in d"
port=$(free_port)
https_server "$port" "$certs/self.pem" "$certs/self.key"
server=$!
KESTRUNE_UPDATE_URL=https://127.0.0.1:$port/homepages/o/r/b/orbisk/version.ini \
    report untrusted "$program\\kestrune-report.exe" --format json --check-updates
kill "$server"
check "https, an untrusted certificate: exit status 3" status_is untrusted 3
check "https, an untrusted certificate: named" err_has untrusted \
    "could not be fetched: The certificate of 127.0.0.1:$port is not trusted: "
check "https, an untrusted certificate: its kind" json_says untrusted \
    "d['update_error']['kind'] == 'certificate'"
check "https, an untrusted certificate: JSON meets the schema" valid_json untrusted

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
