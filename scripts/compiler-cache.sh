# Sourced by the build scripts: CMake compiles through ccache where it is
# installed (cmake/Ccache.cmake); its cache, kept where ccache keeps it
# (~/.cache/ccache), is held to 5 GB unless the user chose a size.
if command -v ccache >/dev/null && [ -z "${CCACHE_MAXSIZE:-}" ] &&
    ccache --show-config 2>/dev/null | grep -q '^(default) max_size '; then
    ccache --max-size 5G >/dev/null
fi
