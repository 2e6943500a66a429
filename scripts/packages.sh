# Sourced by the run and test scripts: makes sure Debian's packages the project needs are there.
# As root it installs what is missing with apt-get; otherwise it prints the command and stops.

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
        # Fonts unpacked in the same second as the font cache was written can stay out of it, and
        # a document drawn then loses every glyph the fallback face would give (the verdict marks).
        if command -v fc-cache >/dev/null; then
            fc-cache -f
        fi
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
}

# What building the program needs. Qt SVG draws the pictures into their vector caches, which the
# tests compare with the SVG sources (the program reads no SVG); the windows are drawn in
# Liberation Sans, and DejaVu Sans Condensed is the next best fit. The start-up probe makes
# its round trip to the X server with libxcb.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev qt6-svg-dev fonts-dejavu-core fonts-liberation2
    fonts-dejavu-extra libxcb1-dev)
# What building the Debian package needs on top: dpkg-shlibdeps and file, for cpack.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the tests and benchmarks need on top.
# clang-format-14 checks that every C++ file is formatted by the root .clang-format; Qt's Russian
# translations are loaded under a Russian locale; appstream validates the AppStream metadata,
# man-db checks the manual page and lintian the Debian package; xmllint (libxml2-utils) and
# update-mime-database (shared-mime-info) check the MIME type's XML; poppler's pdftotext, pdfinfo
# and pdffonts read the printed document's PDF back.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev locales desktop-file-utils clang-format-14
    qt6-translations-l10n appstream man-db lintian libxml2-utils shared-mime-info poppler-utils)
# What measuring the start-up needs: GNU time, an X server without a screen, a session bus, and
# what building the plain form it is compared with takes (pkg-config; libxcb's headers, which the
# probe needs too).
STARTUP_PACKAGES=(time xvfb xauth dbus-daemon pkgconf libxcb1-dev python3)
# The fuzzing of the calculation: clang with libFuzzer and its sanitizers, and the symbolizer
# that turns a crash's addresses into file and line.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)
