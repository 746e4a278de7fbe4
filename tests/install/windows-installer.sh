#!/usr/bin/env bash
# Installs Kestrune with its Windows installer, silently, into a fresh Wine
# prefix and checks what Windows keeps of it: the files in Program Files,
# the uninstaller's key and the Start-menu shortcut (read back through
# Wine's reg.exe). Then uninstalls silently and checks that every installed
# file is gone and a file of the user's in the same folder is not.
#
#   tests/install/windows-installer.sh INSTALLER
set -euo pipefail
installer=$(realpath "${1:?usage: windows-installer.sh INSTALLER}")

source "$(dirname "$0")/../../scripts/windows-common.sh"
fresh_wine_prefix installer
prefix=$WINEPREFIX

source "$(dirname "$0")/../support/checks.sh"

program_files=$prefix/drive_c/Program\ Files
case $(basename "$installer") in
    *-i686-setup.exe) program_files=$prefix/drive_c/Program\ Files\ \(x86\) ;;
esac
folder=$program_files/Kestrune
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Sonavel Kestrune"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune'
installed=(Kestrune.exe kestrune-report.exe kestrune-reg.exe report.schema.json Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll
    platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll libwinpthread-1.dll
    Uninstall.exe)

wine "$installer" /S
wineserver -w
for file in "${installed[@]}"; do check "installed $file" test -f "$folder/$file"; done
check "the uninstaller's key names the uninstaller" \
    bash -c "wine reg query '$uninstall_key' /v UninstallString 2>/dev/null | grep -q 'Uninstall.exe'"
check "the uninstaller's key names the program" \
    bash -c "wine reg query '$uninstall_key' /v DisplayName 2>/dev/null | grep -q 'Sonavel Kestrune'"
check "a Start-menu shortcut to the program" test -f "$start_menu/Kestrune.lnk"
if command -v lnkinfo >/dev/null; then
    check "the shortcut's target is the installed program" \
        bash -c "lnkinfo '$start_menu/Kestrune.lnk' | grep -qi 'Kestrune\\\\Kestrune.exe'"
fi

# A file of the user's beside the program stays.
echo "mine" >"$folder/notes.txt"
wine "$folder/Uninstall.exe" /S
wineserver -w
# The uninstaller runs from a copy of itself that ends after it returns.
for _ in $(seq 1 60); do
    [ -e "$folder/Kestrune.exe" ] || [ -e "$folder/Uninstall.exe" ] || break
    sleep 1
done
for file in "${installed[@]}"; do check "removed $file" test ! -e "$folder/$file"; done
check "removed the plugin folders" test ! -e "$folder/platforms" -a ! -e "$folder/styles"
check "kept the user's file" test -f "$folder/notes.txt"
check "removed the uninstaller's key" \
    bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"
check "removed the Start-menu shortcut" test ! -e "$start_menu"

finish_checks installer
