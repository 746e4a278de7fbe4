#!/usr/bin/env bash
# Makes Qt's qtbase for Windows (ARCH i686 or x86_64, cross-built with
# mingw-w64, with Qt's schannel TLS backend for https) available in the
# build cache and prints its installed prefix as the last line.
#
# The cache entry is keyed by everything that shapes the build: the Debian
# source version, the patches, the configure line, the compilers and the host
# Qt. A missing entry is taken from a seed tarball when the folder named by
# KESTRUNE_QT_SEED holds one of the right name
# (qt-6.4.2-mingw-ARCH-schannel.tar.xz) that matches that folder's
# SHA256SUMS; otherwise it is built from Debian's qt6-base source package,
# which takes 35 to 75 minutes on two cores.
#
# The cache lives in ${XDG_CACHE_HOME:-~/.cache}/kestrune/qt; remove the
# entries there that are no longer used to reclaim their space (about 110 MB
# each).
set -euo pipefail

usage="usage: qt-windows.sh i686|x86_64"
source "$(dirname "$0")/windows-common.sh"
require_windows_arch "${1:-}" "$usage"
arch=$1
root=$(cd "$(dirname "$0")/.." && pwd)
exec 3>&1 1>&2 # progress to stderr; the prefix alone to stdout

bash "$root/scripts/install-windows-deps.sh"

qt_version=6.4.2
debian_version=6.4.2+dfsg-10
debian_suite=bookworm
debian_mirror=${KESTRUNE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
# Debian's security fixes for this version; its other patches are about Linux.
debian_patches=(cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff cve-2023-24607.patch)
# Debian's source lacks src/3rdparty/wintab, hence no tablet events and no
# Direct2D; the rest is what the program needs and nothing else. TLS is the
# system's own (schannel), so no OpenSSL is shipped.
configure_options=(
    -release -shared -nomake examples -nomake tests -qt-host-path /usr
    -no-opengl -no-dbus -no-icu -no-openssl -schannel -no-glib
    -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz
    -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-vulkan -no-feature-direct2d
    -no-feature-tabletevent -no-feature-zstd -no-feature-brotli
    -no-feature-gssapi
)
host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
triple=$arch-w64-mingw32
compiler=$triple-g++-posix
toolchain_files=("$root/cmake/toolchains/mingw-$arch.cmake" "$root/cmake/toolchains/mingw-common.cmake")
case $arch in
    i686) runtime_dlls=(libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll) ;;
    x86_64) runtime_dlls=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll) ;;
esac

# Qt 6.4.2 leaves QWindowsDirectWriteFontDatabase out without Direct2D but
# still refers to it under DirectWrite 3, so qwindows.dll would not link.
fix_sources() { # source tree
    local file=$1/src/plugins/platforms/windows/qwindowsintegration.cpp
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$file"
    [ "$(grep -c '^#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)$' "$file")" -eq 2 ]
}

package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }

cache_key() {
    {
        echo "qt6-base $debian_version"
        echo "patches ${debian_patches[*]}"
        declare -f fix_sources
        echo "configure ${configure_options[*]} -DQT_HOST_PATH_CMAKE_DIR=$host_cmake_dir"
        "$compiler" --version | head -1
        echo "compiler $(package_version "g++-mingw-w64-${arch/_/-}-posix") mingw-w64 $(package_version mingw-w64-common)"
        echo "host Qt $(package_version qt6-base-dev) $(package_version qt6-base-dev-tools)"
        cat "${toolchain_files[@]}"
        echo "runtime ${runtime_dlls[*]}"
    } | sha256sum | cut -c1-16
}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestrune/qt
flavour=schannel
entry=$cache/$qt_version-mingw-$arch-$flavour-$(cache_key)
prefix=$entry/qt6-mingw-$arch
mkdir -p "$cache"

fetch_debian_source() { # folder
    # A private apt state, so that neither root nor deb-src lines in the
    # system's sources are needed; apt checks the files against the signed
    # index.
    local apt=$1/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "$debian_mirror $debian_suite main" >"$apt/sources.list"
    local options=(
        -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User="$(id -un)"
    )
    apt-get "${options[@]}" update
    (cd "$1" && apt-get "${options[@]}" source --download-only "qt6-base=$debian_version")
}

unpack_source() { # download folder, source tree
    mkdir -p "$2"
    tar -xf "$1/qt6-base_${debian_version%-*}.orig.tar.xz" -C "$2" --strip-components=1
    tar -xf "$1/qt6-base_$debian_version.debian.tar.xz" -C "$2"
    local patch
    for patch in "${debian_patches[@]}"; do
        patch -p1 -d "$2" --forward --quiet <"$2/debian/patches/$patch"
    done
    fix_sources "$2"
}

build_from_source() { # work folder, prefix
    echo "Building Qt $qt_version for $arch from Debian's source; this takes 35 to 75 minutes."
    fetch_debian_source "$1/download"
    unpack_source "$1/download" "$1/source"
    mkdir -p "$1/build"
    (cd "$1/build" && "$1/source/configure" "${configure_options[@]}" -prefix "$2" -- \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir")
    cmake --build "$1/build" --parallel "$(nproc)"
    cmake --install "$1/build"
    local dll
    for dll in "${runtime_dlls[@]}"; do
        cp "$(realpath "$("$compiler" -print-file-name="$dll")")" "$2/bin/"
    done
}

unpack_seed() { # tarball, folder holding the prefix
    local name
    name=$(basename "$1")
    grep -q " [ *]$name\$" "$(dirname "$1")/SHA256SUMS" &&
        (cd "$(dirname "$1")" && grep " [ *]$name\$" SHA256SUMS | sha256sum --check --status) || {
        echo "qt-windows.sh: $1 does not match its SHA256SUMS" >&2
        return 1
    }
    echo "Taking Qt $qt_version for $arch from the seed $1."
    mkdir -p "$2"
    tar -xJf "$1" -C "$2"
}

exec 9>"$entry.lock"
flock 9
if [ ! -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    work=$(mktemp -d "$cache/.work.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    seed=${KESTRUNE_QT_SEED:+$KESTRUNE_QT_SEED/qt-$qt_version-mingw-$arch-$flavour.tar.xz}
    if [ -n "$seed" ] && [ -f "$seed" ]; then
        unpack_seed "$seed" "$work/entry"
    else
        build_from_source "$work" "$work/entry/qt6-mingw-$arch"
    fi
    [ -f "$work/entry/qt6-mingw-$arch/lib/cmake/Qt6/qt.toolchain.cmake" ]
    [ -f "$work/entry/qt6-mingw-$arch/plugins/tls/qschannelbackend.dll" ] || {
        echo "qt-windows.sh: Qt for $arch has no schannel TLS backend" >&2
        exit 1
    }
    rm -rf "$entry"
    mv "$work/entry" "$entry"
fi
echo "$prefix" >&3
