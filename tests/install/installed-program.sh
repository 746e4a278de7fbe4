#!/usr/bin/env bash
# Installs Kestrune the way a user would and checks the installed copy.
#
#   installed-program.sh prefix|deb BUILD VERSION FILE_VERSION RECORD_PROBE PROGRAM...
#
# PROGRAM...: the programs the build installs (kestrune, kestrune-reg), each
# with its manual page.
#
#   prefix: `cmake --install BUILD --prefix TMP/usr`
#   deb:    the .deb that cpack makes from BUILD, checked by lintian and
#           unpacked with `dpkg-deb -x`
#
# Then: every file is where it belongs and passes its validator; --version
# prints the file version of the installed binary's own record (as the
# platform reader reads it) and that is the project's version; the program
# starts on a sample suite with a home of its own, shows its main window,
# stays up until it is asked to close, exits cleanly, and opens nothing in
# the build or source tree.
set -euo pipefail

mode=$1 build=$2 version=$3 file_version=$4 probe=$5
shift 5
programs=("$@")
source_dir="$(cd "$(dirname "$0")/../.." && pwd -P)"
app_id=org.kestrune.Kestrune
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs without any display: what needs none must not ask for one.
headless() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

install_copy() {
    case "$mode" in
        prefix)
            cmake --install "$build" --prefix "$work/root/usr" >/dev/null
            ;;
        deb)
            cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
                { cat "$work/cpack.log"; fail "cpack could not build the .deb"; }
            local deb
            deb="$(ls "$work"/package/kestrune_*.deb)"
            echo "lintian $(basename "$deb"):"
            lintian --fail-on error --info "$deb" || fail "lintian reports errors"
            dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
                fail "Depends does not come from the binaries: $(dpkg-deb --field "$deb" Depends)"
            # Qt opens OpenSSL 3 itself for https: no binary names it.
            dpkg-deb --field "$deb" Depends | grep -qE '(^|, )libssl3(,|$| )' ||
                fail "Depends lacks libssl3: $(dpkg-deb --field "$deb" Depends)"
            dpkg-deb -x "$deb" "$work/root"
            ;;
        *) fail "unknown mode $mode" ;;
    esac
    prefix="$work/root/usr"
}

check_files() {
    local expected=(
        "share/applications/$app_id.desktop"
        "share/metainfo/$app_id.metainfo.xml"
        "share/icons/hicolor/scalable/apps/$app_id.svg"
        share/doc/kestrune/copyright
        share/doc/kestrune/changelog.gz
        share/doc/kestrune/report.schema.json
        share/doc/kestrune/shell-entries.schema.json
    )
    local program file size
    for program in "${programs[@]}"; do
        expected+=("bin/$program" "share/man/man1/$program.1.gz")
    done
    for file in "${expected[@]}"; do
        [ -s "$prefix/$file" ] || fail "not installed: $file"
    done
    for size in 16 22 24 32 48 64 128 256; do
        file="$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png"
        file -b "$file" | grep -q "PNG image data, $size x $size," ||
            fail "icon of $size px: $(file -b "$file")"
    done

    desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
        fail "desktop-file-validate"
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metainfo has no release entry for $version"
    for file in "$prefix"/share/man/man1/*.1.gz; do
        local warnings
        warnings="$(zcat "$file" | groff -man -Tutf8 -ww -z 2>&1)"
        [ -z "$warnings" ] || fail "$(basename "$file"): $warnings"
    done
}

check_command_line() {
    local program="$prefix/bin/kestrune" shown recorded
    [[ "$file_version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ && "$file_version" == "$version".* ]] ||
        fail "file version $file_version is not four parts starting with $version"
    recorded="$("$probe" "$program")" || fail "the installed binary has no version record"
    [ "$recorded" = "$file_version" ] || fail "record says $recorded, project $file_version"
    for option in --version -v; do
        shown="$(headless "$program" "$option")" || fail "$option failed"
        [ "$shown" = "Kestrune $recorded" ] || fail "$option printed '$shown'"
    done
    # Qt's own options stay accepted before ours.
    shown="$(QT_QPA_PLATFORM=offscreen "$program" -platform offscreen --version)"
    [ "$shown" = "Kestrune $recorded" ] || fail "-platform offscreen --version printed '$shown'"

    shown="$(headless "$program" --help)" || fail "--help failed"
    grep -q -- '--version' <<<"$shown" || fail "--help does not name --version: $shown"

    local argument expected status
    for argument in "--no-such-option:Unknown option 'no-such-option'" \
        "extra:Unexpected argument 'extra'"; do
        expected="${argument#*:}"
        status=0
        QT_QPA_PLATFORM=offscreen "$program" "${argument%%:*}" >/dev/null 2>"$work/stderr" ||
            status=$?
        [ "$status" -eq 2 ] || fail "${argument%%:*} gave exit status $status"
        grep -qF "$expected" "$work/stderr" || fail "${argument%%:*}: $(cat "$work/stderr")"
    done
}

# The main window shows on a virtual X server: unlike the offscreen platform
# it lets another process see the window and close it as a user would.
check_program_runs() {
    # The installed store tool lays out the suite's store where there is one.
    [ -x "$prefix/bin/kestrune-reg" ] && export KESTRUNE_REG="$prefix/bin/kestrune-reg"
    bash "$source_dir/scripts/sample-suite.sh" "$work/Suite" >/dev/null
    mkdir -p "$work/cwd"

    # The inventory of the same suite, printed without a display.
    local report
    report="$(headless "$prefix/bin/kestrune" --report)" || fail "--report ended with $?"
    [ "$(grep -c . <<<"$report")" -eq 9 ] || fail "--report printed: $report"
    grep -qE "^Talvano +$work/Suite/Bin/ +2\.0\.0\.1" <<<"$report" ||
        fail "--report did not find Talvano: $report"

    local tracer=()
    if strace -f -o /dev/null true 2>/dev/null; then
        tracer=(strace -f -qq -e trace=%file,chdir -o "$work/trace")
    else
        echo "strace cannot trace here: file accesses are not checked"
    fi

    cat >"$work/session.sh" <<'SESSION'
set -u
"$@" 2>"$WORK/program.log" &
pid=$!
id="$(timeout 120 xdotool search --sync --onlyvisible --name '^Sonavel Kestrune Utility$' |
    head -n 1)"
if [ -z "$id" ]; then
    echo "the main window was never shown" >&2
    kill "$pid"
    exit 3
fi
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before it was asked to close" >&2
    exit 4
fi
xdotool windowfocus --sync "$id"
xdotool key --clearmodifiers ctrl+x
for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not close when asked to" >&2
    kill "$pid"
    exit 5
fi
wait "$pid"
SESSION
    local status=0
    (cd "$work/cwd" &&
        WORK="$work" QT_QPA_PLATFORM=xcb xvfb-run -a -n $((100 + RANDOM % 400)) \
            -s "-screen 0 1024x768x24" bash "$work/session.sh" \
            "${tracer[@]}" "$prefix/bin/kestrune") || status=$?
    [ "$status" -eq 0 ] || {
        cat "$work/program.log" >&2
        fail "the installed program ended with status $status"
    }

    if [ -f "$work/trace" ]; then
        ! grep -F -- "$source_dir" "$work/trace" ||
            fail "the installed program reached into $source_dir"
        grep -q "$work/Suite" "$work/trace" || fail "the program never searched the sample suite"
    fi
}

# A home and XDG folders of its own, so nothing of the user's is read or changed.
isolate_home() {
    local home="$work/home"
    mkdir -p "$home" "$work/runtime"
    chmod 700 "$work/runtime"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        XDG_RUNTIME_DIR="$work/runtime"
    # No session bus: where dbus-x11 is installed, Qt would autolaunch a bus
    # daemon that outlives the program and keeps the tracer waiting.
    export DBUS_SESSION_BUS_ADDRESS="disabled:"
}

install_copy
isolate_home
check_files
check_command_line
check_program_runs
echo "installed copy ($mode) checked"
