# Sourced by the Windows scripts: what they all need the same way.

# Checks the architecture argument ($1, i686 or x86_64) against the usage
# line ($2); a wrong or missing one ends the script with status 2.
require_windows_arch() {
    case ${1:-} in
        i686 | x86_64) ;;
        *) echo "$2" >&2 && exit 2 ;;
    esac
}

# Makes a fresh Wine prefix for the script ($1 names it), exported as
# WINEPREFIX with Wine's noise and its .NET and HTML installers off, and
# removes it when the script ends. Without a display: nothing here opens a
# window. With "persistent" as $2 its Wine server stays up until then, so
# that the programs started one after another do not each start one (and
# `wineserver -w` would not return).
fresh_wine_prefix() {
    wine_prefix=$(mktemp -d -t "kestrune-$1.XXXXXX")
    trap 'WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true; rm -rf "$wine_prefix"' EXIT
    export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY
    [ "${2:-}" != persistent ] || wineserver -p
    wine wineboot --init >/dev/null 2>&1
}
