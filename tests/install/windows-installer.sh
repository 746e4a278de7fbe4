#!/usr/bin/env bash
# Installs Kestrune with its Windows installer, silently, into a fresh Wine
# prefix over a stand-in for an older version (tests/install/
# older-kestrune.nsi), and checks what Windows keeps of it: the files in
# Program Files and none of the older version's, nothing under the suite
# maker's key in either registry view, the Uninstall entry's values and
# their types (read back through Wine's reg.exe), the Start-menu shortcut,
# and the installer's and uninstaller's resources (pefile). Then, with
# Kestrune running, a setup and an uninstall must fail and change nothing.
# Last, uninstalls silently and checks that every installed file is gone
# and a file of the user's in the same folder is not.
#
#   tests/install/windows-installer.sh INSTALLER
#
# INSTALLER lies in the build folder that made it, whose CMake cache gives
# the build number and Qt (for its offscreen platform, with which Kestrune
# runs here without a display). Only an x86_64 installer runs here (a
# 32-bit Wine needs a kernel that runs 32-bit programs); of an i686 one
# only the resources are checked.
set -euo pipefail
installer=$(realpath "${1:?usage: windows-installer.sh INSTALLER}")
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=$(dirname "$installer")/CMakeCache.txt

source "$root/scripts/windows-common.sh"
source "$root/tests/support/checks.sh"

cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
name=$(basename "$installer")
version=$(echo "$name" | sed -n 's/^Kestrune-\(.*\)-\(x86_64\|i686\)-setup\.exe$/\1/p')
arch=$(echo "$name" | sed -n 's/^Kestrune-.*-\(x86_64\|i686\)-setup\.exe$/\1/p')
[ -n "$version" ] || { echo "windows-installer.sh: $name is no Kestrune installer" >&2 && exit 2; }
file_version=$version.$(cached KESTRUNE_BUILD_NUMBER)
icon=$root/dist/windows/kestrune.ico
check_resources() { /usr/bin/python3 "$root/tests/platform/win32/check_program_resources.py" "$@"; }

programs=(Kestrune.exe kestrune-report.exe kestrune-reg.exe)
check "the installer's manifest, icon and version record" \
    check_resources installer "$installer" "$icon" "$file_version" "$version"
if [ "$arch" = i686 ]; then
    for program in "${programs[@]}"; do
        check "$program's manifest, icon and version record" \
            check_resources program "$(dirname "$installer")/$program" "$icon" "$file_version" "$version"
    done
    finish_checks installer
    exit
fi

fresh_wine_prefix installer
prefix=$WINEPREFIX
folder=$prefix/drive_c/Program\ Files/Kestrune
windows_folder='C:\Program Files\Kestrune'
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Sonavel Kestrune"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune'
installed=(Kestrune.exe kestrune-report.exe kestrune-reg.exe report.schema.json
    shell-entries.schema.json kestrune-network.dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
    Qt6Network.dll
    platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll
    libstdc++-6.dll libwinpthread-1.dll
    Uninstall.exe)

# reg_value KEY NAME VIEW: "TYPE DATA" of one value in the 32- or 64-bit
# view; the default value is named (Default).
reg_value() {
    local which=(/v "$2")
    [ "$2" != '(Default)' ] || which=(/ve)
    wine reg query "$1" "${which[@]}" "/reg:$3" 2>/dev/null | tr -d '\r' |
        sed -n "s/^    $2    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2/p"
}
value_is() { [ "$(reg_value "$uninstall_key" "$1" 64)" = "$2" ]; }
no_key() { ! wine reg query "$1" "/reg:$2" >/dev/null 2>&1; }
# The installed folder's files and what they hold.
snapshot() { (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
setup() { wine "$installer" /S; }

# The older version, as its setup left it and as the older program left it:
# its update check wrote its files beside itself.
older=$prefix/older-setup.exe
makensis -V1 -DTARGET=amd64-unicode "-DOUTFILE=$older" "$root/tests/install/older-kestrune.nsi" >/dev/null
wine "$older" /S
echo "[version]" >"$folder/version.ini"
echo "HTTP/1.0 200 OK" >"$folder/Head.txt"
echo "mine" >"$folder/notes.txt"
check "the older version is installed" value_is DisplayVersion "REG_SZ 0.9.0"
check "... with files the newer one does not have" test -f "$folder/Qt6Svg.dll" -a -f "$folder/imageformats/qico.dll"
check "... and the setup's key under the suite maker's" \
    test "$(reg_value 'HKLM\Software\Nalvor\Kestrune' '(Default)' 64)" = "REG_SZ $windows_folder"

check "the setup over the older version succeeds" setup
for file in "${installed[@]}"; do check "installed $file" test -f "$folder/$file"; done
# Shipped without symbols: no program or library keeps a debugging section
# (.debug_*; a PE file keeps a long section name in its string table).
without_symbols() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
import pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
strings = pe.FILE_HEADER.PointerToSymbolTable + pe.FILE_HEADER.NumberOfSymbols * 18
names = []
for section in pe.sections:
    name = section.Name.rstrip(b"\0")
    if name.startswith(b"/"):
        at = strings + int(name[1:])
        name = pe.__data__[at:at + 256].split(b"\0")[0]
    names.append(name)
if any(name.startswith(b".debug") for name in names):
    sys.exit(f"{sys.argv[1]}: {names}")
PY
}
for file in "${installed[@]}"; do
    case $file in
        *.dll | *.exe) check "$file is shipped without symbols" without_symbols "$folder/$file" ;;
    esac
done
for file in Qt6Svg.dll imageformats version.ini Head.txt; do
    check "removed the older version's $file" test ! -e "$folder/$file"
done
check "kept the user's file" test -f "$folder/notes.txt"
for view in 32 64; do
    check "no HKLM\\Software\\Nalvor in the $view-bit view" no_key 'HKLM\Software\Nalvor' $view
done

# The Uninstall entry, in the 64-bit view only, as the 64-bit program is.
check "DisplayName" value_is DisplayName "REG_SZ Sonavel Kestrune"
check "DisplayVersion" value_is DisplayVersion "REG_SZ $version"
check "Publisher" value_is Publisher "REG_SZ Nalvor"
check "DisplayIcon: the program's icon" value_is DisplayIcon "REG_SZ $windows_folder\\Kestrune.exe,0"
check "InstallLocation" value_is InstallLocation "REG_SZ $windows_folder"
check "UninstallString" value_is UninstallString "REG_SZ \"$windows_folder\\Uninstall.exe\""
check "NoModify is the number 1" value_is NoModify "REG_DWORD 0x1"
check "NoRepair is the number 1" value_is NoRepair "REG_DWORD 0x1"
estimated_size() {
    local shown kib
    shown=$(reg_value "$uninstall_key" EstimatedSize 64)
    [[ $shown == "REG_DWORD 0x"* ]] || return 1
    kib=$(du -sk --exclude=notes.txt "$folder" | cut -f1)
    # In KiB, of the installed files: within 5% of what they take on disk.
    (( ${shown#REG_DWORD } * 100 > kib * 95 && ${shown#REG_DWORD } * 100 < kib * 105 ))
}
check "EstimatedSize is the number of KiB installed" estimated_size
check "no Uninstall entry in the 32-bit view" no_key "$uninstall_key" 32
check "the uninstaller's icon" check_resources uninstaller "$folder/Uninstall.exe" "$icon"
for program in "${programs[@]}"; do
    check "the installed $program's manifest, icon and version record" \
        check_resources program "$folder/$program" "$icon" "$file_version" "$version"
done
check "a Start-menu shortcut to the program" test -f "$start_menu/Kestrune.lnk"
if command -v lnkinfo >/dev/null; then
    check "the shortcut's target is the installed program" \
        bash -c "lnkinfo '$start_menu/Kestrune.lnk' | grep -qi 'Kestrune\\\\Kestrune.exe'"
fi

# The suite's keys, where the suite and Kestrune keep them: a setup leaves
# them as they are, however little they hold.
suite='HKLM\Software\Nalvor'
wine reg add "$suite" /v Location /t REG_SZ /d 'C:\Suite\' /reg:32 /f >/dev/null 2>&1
wine reg add "$suite" /ve /t REG_SZ /d 'a default value alone' /reg:64 /f >/dev/null 2>&1
check "the same version installs over itself" setup
for file in "${installed[@]}"; do check "still installed $file" test -f "$folder/$file"; done
check "kept the user's file again" test -f "$folder/notes.txt"
check "one Uninstall entry, of this version" value_is DisplayVersion "REG_SZ $version"
check "kept the suite's Location (32-bit view)" \
    test "$(reg_value "$suite" Location 32)" = 'REG_SZ C:\Suite\'
check "kept the suite maker's key with its default value (64-bit view)" \
    test "$(reg_value "$suite" '(Default)' 64)" = 'REG_SZ a default value alone'
wine reg delete "$suite" /reg:32 /f >/dev/null 2>&1
wine reg delete "$suite" /reg:64 /f >/dev/null 2>&1

# Kestrune running, with Qt's offscreen platform, as there is no display.
qt_platforms=$(cd "$(cached Qt6_DIR)/../../../plugins/platforms" && pwd)
echo "changed by the user" >>"$folder/report.schema.json"
wine "$folder/Kestrune.exe" -platform offscreen -platformpluginpath "Z:$qt_platforms" >/dev/null 2>&1 &
running=$!
# Wine's loader becomes the program under the same process ID, which then
# shows its Windows path as its command line.
for _ in $(seq 1 120); do
    grep -q '^C:' "/proc/$running/cmdline" 2>/dev/null && break
    sleep 1
done
before=$(snapshot)
status=0
setup || status=$?
check "with Kestrune running the setup fails" test "$status" -ne 0
check "... and changes no file" test "$(snapshot)" = "$before"
check "... nor the Uninstall entry" value_is DisplayVersion "REG_SZ $version"
# Wine quotes an argument that holds a blank, and the uninstaller takes its
# folder (_?=, which makes it run in place and give its exit status) only
# unquoted: a batch file passes the line as written.
printf '@"%s\\Uninstall.exe" /S _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n' \
    "$windows_folder" "$windows_folder" >"$prefix/drive_c/uninstall-in-place.bat"
status=0
wine cmd /c 'C:\uninstall-in-place.bat' || status=$?
check "with Kestrune running the uninstall fails" test "$status" -ne 0
check "... and removes nothing" test "$(snapshot)" = "$before"
kill "$running"
wait "$running" 2>/dev/null || true

wine "$folder/Uninstall.exe" /S
wineserver -w
# The uninstaller runs from a copy of itself that ends after it returns.
for _ in $(seq 1 60); do
    [ -e "$folder/Kestrune.exe" ] || [ -e "$folder/Uninstall.exe" ] || break
    sleep 1
done
for file in "${installed[@]}"; do check "removed $file" test ! -e "$folder/$file"; done
check "removed the plugin folders" test ! -e "$folder/platforms" -a ! -e "$folder/styles" \
    -a ! -e "$folder/tls"
check "kept the user's file" test -f "$folder/notes.txt"
check "removed the Uninstall entry" no_key "$uninstall_key" 64
check "removed the Start-menu folder" test ! -e "$start_menu"

finish_checks installer
