#!/usr/bin/env bash
# Lays out a sample Sonavel suite in FOLDER, made of the PE test fixtures
# under the names the searches look for, and points Kestrune at it: the value
# Location in $XDG_CONFIG_HOME/kestrune/machine.reg (default ~/.config).
#
#   scripts/sample-suite.sh [--location-only] FOLDER
#
# Also seeds Orbisk's last used database and an .MP3 association with a
# sample player, but only where the store holds no such values yet; Location
# itself is always set. An existing store is edited in place under the lock
# Kestrune takes, never rewritten from scratch.
set -euo pipefail

usage() {
    echo "usage: $0 [--location-only] FOLDER" >&2
    exit 2
}

extras=1
if [ "${1:-}" = "--location-only" ]; then
    extras=0
    shift
fi
[ $# -eq 1 ] && [ -n "$1" ] || usage

fixtures="$(cd "$(dirname "$0")/../tests/fixtures/pe" && pwd)"
mkdir -p -- "$1"
folder="$(cd -- "$1" && pwd -P)"
case "$folder" in
    *$'\n'* | *$'\r'*)
        echo "$0: a folder name with a line break cannot be stored as Location" >&2
        exit 1
        ;;
esac

# Catalogue file name <- fixture; distinct versions so every tab differs.
files=(
    "orbisk.exe       all-fields/orbisk.exe"
    "Mirondel.exe     flags-outside-mask/mirondel.exe"
    "sleevit.exe      private-build/sleevit.exe"
    "Bin/TALVANO.exe  two-translations/talvano.exe"
    "lumeric.exe      dll64/lumeric.dll"
    "Vendrix.exe      no-translation/sleevit.exe"
    "quenta.exe       unmatched-translation/quenta.exe"
)
if [ "$extras" = 1 ]; then
    # The player that .MP3 files open with; a name no search looks for.
    files+=("Player/mirondel-player.exe  commas/mirondel.exe")
fi
for entry in "${files[@]}"; do
    read -r target source <<<"$entry"
    mkdir -p -- "$(dirname -- "$folder/$target")"
    cp -- "$fixtures/$source" "$folder/$target"
done

store="${XDG_CONFIG_HOME:-$HOME/.config}/kestrune"
mkdir -p -- "$store"

python3 - "$store/machine.reg" "$folder/" "$extras" <<'PYTHON'
import fcntl, os, sys

hive, location, extras = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
HEADER = "Windows Registry Editor Version 5.00"
ROOT = "HKEY_LOCAL_MACHINE"


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def key_of(section):
    """Full key path of a section line, HKEY_CLASSES_ROOT folded in, lower case."""
    path = section.strip()[1:-1].strip()
    if path.startswith("-"):
        path = path[1:]
    head, _, rest = path.partition("\\")
    if head.upper() == "HKEY_CLASSES_ROOT":
        rest = "Software\\Classes\\" + rest
    elif head.upper() != ROOT:
        return None
    return "\\".join(p for p in rest.split("\\") if p).lower()


def name_of(line):
    """Value name of a value line, lower case; None for anything else."""
    if line.startswith("@"):
        return ""
    if not line.startswith('"'):
        return None
    out, i = [], 1
    while i < len(line) and line[i] != '"':
        if line[i] == "\\" and i + 1 < len(line) and line[i + 1] in '\\"':
            i += 1
        out.append(line[i])
        i += 1
    return "".join(out).lower()


def logical_lines(lines):
    """Groups continued value lines (ending in a backslash) with their value."""
    groups, i = [], 0
    while i < len(lines):
        group = [lines[i]]
        while group[-1].rstrip().endswith("\\") and name_of(group[0].strip()) is not None \
                and not group[0].strip().endswith('"') and i + 1 < len(lines):
            i += 1
            group.append(lines[i])
        groups.append(group)
        i += 1
    return groups


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xff\xfe"):
        text = data[2:].decode("utf-16-le")
    else:
        text = data.decode("utf-8-sig")
    return text


# (key, name, text, always): Location is always set, the rest only when absent.
folder = location
wanted = [("Software\\Nalvor", "Location", location, True)]
if extras:
    wanted += [
        ("SOFTWARE\\Nalvor\\ORBISK", "LastDataBasePath", folder + "Data/", False),
        ("SOFTWARE\\Nalvor\\ORBISK", "LastDataBase", "music.db", False),
        ("Software\\Classes\\.MP3", "", "Sonavel.mp3", False),
        ("Software\\Classes\\Sonavel.mp3", "", "MP3 audio file (sample player)", False),
        ("Software\\Classes\\Sonavel.mp3\\shell\\Play\\Command", "",
         '"' + folder + 'Player/mirondel-player.exe" "%1"', False),
    ]

with open(hive + ".lock", "a") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    if os.path.exists(hive):
        try:
            text = read(hive)
        except (UnicodeDecodeError, OSError) as error:
            sys.exit(f"{hive}: cannot be read ({error}); not changed")
        lines = text.splitlines()
        first = next((l.strip() for l in lines if l.strip()), "")
        if first != HEADER:
            sys.exit(f"{hive}: does not start with '{HEADER}'; not changed.\n"
                     f"Fix or move the file, or set Location with Kestrune's "
                     f"'Change Sonavel Path...' (F8).")
        newline = "\r\n" if "\r\n" in text else "\n"
    else:
        lines, newline = [HEADER, ""], "\r\n"

    groups = logical_lines(lines)
    present = set()
    section = None
    for group in groups:
        line = group[0].strip()
        if line.startswith("["):
            section = key_of(line)
            continue
        name = name_of(line)
        if section is not None and name is not None and not line.rstrip().endswith("=-"):
            present.add((section, name))

    chosen = [(k, n, t) for k, n, t, always in wanted
              if always or (k.lower(), n.lower()) not in present]
    replaced = {(k.lower(), n.lower()) for k, n, _ in chosen}

    # Drop the old lines of the values we set; everything else stays as it is.
    kept, section = [], None
    for group in groups:
        line = group[0].strip()
        if line.startswith("["):
            section = key_of(line)
        elif (section, name_of(line)) in replaced:
            continue
        kept.extend(group)
    while kept and not kept[-1].strip():
        kept.pop()

    out = kept + [""]
    for key in dict.fromkeys(k for k, _, _ in chosen):
        out.append(f"[{ROOT}\\{key}]")
        for k, name, value in chosen:
            if k == key:
                out.append(("@" if name == "" else quoted(name)) + "=" + quoted(value))
        out.append("")

    temp = hive + ".tmp"
    with open(temp, "w", encoding="utf-8", newline="") as f:
        f.write(newline.join(out))
        f.flush()
        os.fsync(f.fileno())
    os.rename(temp, hive)
    directory = os.open(os.path.dirname(hive), os.O_RDONLY)
    os.fsync(directory)
    os.close(directory)
    for k, name, value in chosen:
        print(f"{ROOT}\\{k}: {name or '@'} = {value}")
PYTHON
echo "Sample suite in $folder/"
