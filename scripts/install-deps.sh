#!/usr/bin/env bash
# Installs the Debian 12 packages that building (with ccache), running and
# testing need.
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache
    qt6-base-dev libgl-dev
    googletest libgtest-dev libgmock-dev
    xvfb xauth
    liblnk-utils python3 python3-pefile python3-jsonschema
    desktop-file-utils appstream dpkg-dev lintian file groff-base xdotool strace
    unicode-data  # CaseFolding.txt, which scripts/gen-case-fold.py reads
    libxcb-damage0-dev dbus  # bench/startup.sh: the X watcher, and a session bus
    libssl3 ca-certificates  # https for the update check (Qt loads OpenSSL 3)
    openssl  # the certificates of the update check's https tests
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
