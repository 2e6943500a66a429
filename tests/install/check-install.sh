#!/usr/bin/env bash
# Checks the program as a desktop gets it.
#
#   check-install.sh prefix BUILD PLUGINS VERSION   cmake --install BUILD into a temporary prefix
#   check-install.sh deb BUILD PLUGINS VERSION      cpack's Debian package of BUILD: its control
#                                                   fields and contents, unpacked with dpkg -x
#
# Either way the installed tree must hold exactly the program, the menu entry, the icons and the
# rafter file's MIME type where a desktop looks for them, the AppStream metadata a software centre
# reads, the manual pages and the copyright file; the entry must pass desktop-file-validate, the
# MIME type's XML must be read by update-mime-database into a glob for *.morvalet, the metadata
# must pass appstreamcli validate, the manual page man's checks, and the program its Exec line
# starts must show its main window on the offscreen platform and end with exit code 0, with no file
# and with a rafter file in place of %f. The command-line check and its manual page must be there
# too, and the check must run without a display, map no Qt library, and write its document (--pdf)
# through the PDF module in lib/morvalet/modules/, which needs Qt Gui but not Qt's widgets. The package must also pass lintian without an error
# where lintian is installed (the test script installs it). PLUGINS is the folder of the
# shown-window probe (ShownProbe.cpp), which Qt loads into the program.
set -euo pipefail

mode=$1
build=$2
plugins=$3
version=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The sizes of the icon drawn into PNG files; a desktop picks the nearest, or the SVG.
icon_sizes=(16 24 32 48 64 128 256)

# The AppStream id the build was configured with; the metadata file is named after it.
appstream_id=$(sed -n 's/^MORVALET_APPSTREAM_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$appstream_id" ] || fail "no MORVALET_APPSTREAM_ID in $build/CMakeCache.txt"

# The folder of the libraries under the prefix, where the program's print module goes.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
[ -n "$libdir" ] || fail "no CMAKE_INSTALL_LIBDIR in $build/CMakeCache.txt"

# Every file the installation puts under its prefix, sorted.
expected_files() {
    {
        echo bin/morvalet
        echo bin/morvalet-check
        echo lib/morvalet/modules/morvalet-pdf.so
        echo lib/morvalet/modules/morvalet_print.so
        echo share/applications/morvalet.desktop
        echo share/man/man1/morvalet-check.1.gz
        echo share/doc/morvalet/changelog.gz
        echo share/doc/morvalet/copyright
        echo share/man/man1/morvalet.1.gz
        echo "share/metainfo/$appstream_id.metainfo.xml"
        echo share/mime/packages/morvalet.xml
        echo share/icons/hicolor/scalable/apps/morvalet.svg
        for size in "${icon_sizes[@]}"; do
            echo "share/icons/hicolor/${size}x${size}/apps/morvalet.png"
        done
    } | LC_ALL=C sort
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
    ' "$1"
}

check_entry() {
    local entry=$1
    local report
    # Errors make it fail, and a clean entry gets no warnings either.
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate warns: $report"

    local key expected actual
    while IFS='|' read -r key expected; do
        actual=$(desktop_key "$entry" "$key")
        [ "$actual" = "$expected" ] || fail "$key is '$actual', expected '$expected'"
    done <<'EOF'
Type|Application
Name|Morvalet
Name[ru]|Морвалет
Exec|morvalet %f
Icon|morvalet
Terminal|false
MimeType|application/x-morvalet;
EOF
    for key in Comment 'Comment[ru]'; do
        [ -n "$(desktop_key "$entry" "$key")" ] || fail "no $key"
    done
    local categories
    categories=";$(desktop_key "$entry" Categories)"
    for category in Science Engineering; do
        [[ $categories == *";$category;"* ]] || fail "Categories lacks $category: $categories"
    done
}

# check_mime PREFIX: the MIME type's XML is well formed, says what a rafter file is in English and
# Russian, and the desktop's own tool builds a database from it in which *.morvalet names the type.
check_mime() {
    local xml=$1/share/mime/packages/morvalet.xml
    xmllint --noout "$xml" || fail "the MIME type's XML is not well formed"
    # xpath QUERY: the text of what QUERY finds (namespaces left aside by local names).
    xpath() {
        xmllint --xpath "$1" "$xml" 2>/dev/null || true
    }
    local type='/*[local-name()="mime-info"]/*[local-name()="mime-type"]'
    [ "$(xpath "count($type)")" = 1 ] || fail "the XML does not define one MIME type"
    [ "$(xpath "string($type/@type)")" = application/x-morvalet ] \
        || fail "the MIME type is '$(xpath "string($type/@type)")'"
    [ "$(xpath "string($type/*[local-name()='glob']/@pattern)")" = '*.morvalet' ] \
        || fail "the glob is '$(xpath "string($type/*[local-name()='glob']/@pattern)")'"
    [ -n "$(xpath "string($type/*[local-name()='comment'][not(@xml:lang)])")" ] \
        || fail "no English comment"
    [[ $(xpath "string($type/*[local-name()='comment'][@xml:lang='ru'])") == *Морвалет* ]] \
        || fail "no Russian comment"

    # A database of our type alone, built in a scratch folder as the package's trigger would.
    mkdir -p "$work/mime/packages"
    cp "$xml" "$work/mime/packages/"
    update-mime-database "$work/mime" || fail "update-mime-database refused the XML"
    grep -qx 'application/x-morvalet' "$work/mime/types" || fail "the database lacks the type"
    grep -q ':application/x-morvalet:\*\.morvalet' "$work/mime/globs2" \
        || fail "the database has no glob *.morvalet: $(cat "$work/mime/globs2")"
}

check_icons() {
    local theme=$1/share/icons/hicolor
    local size kind
    for size in "${icon_sizes[@]}"; do
        kind=$(file -b "$theme/${size}x${size}/apps/morvalet.png")
        [[ $kind == "PNG image data, $size x $size,"* ]] \
            || fail "${size}x${size} icon is: $kind"
    done
    kind=$(file -b "$theme/scalable/apps/morvalet.svg")
    [[ $kind == *SVG* ]] || fail "scalable icon is: $kind"
}

# check_compressed FILE: gzip at the highest compression, without a file name or a time stamp
# (gzip -9n), as Debian wants a manual page or a changelog.
check_compressed() {
    local header
    header=$(od -An -tx1 -N10 "$1" | tr -d ' \n')
    # Magic, deflate, no flags (so no name), time 0, "maximum compression", any system.
    [[ $header == 1f8b08000000000002* ]] || fail "$1 is not gzip -9n output: $header"
    gzip -t "$1" || fail "$1 is not whole"
}

check_docs() {
    local prefix=$1
    local copyright=$prefix/share/doc/morvalet/copyright
    [ "$(head -n 1 "$copyright")" = \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
        || fail "the copyright file is not in Debian's machine-readable format"
    grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+ licence"
    grep -q '/usr/share/common-licenses/GPL-3' "$copyright" \
        || fail "the copyright file does not point to the GPL's full text"

    check_compressed "$prefix/share/doc/morvalet/changelog.gz"
    local page=$prefix/share/man/man1/morvalet.1.gz
    check_compressed "$page"
    [[ $(zcat "$page" | head -n 1) == ".TH MORVALET 1 "* ]] || fail "the manual page has no title"
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) \
        || fail "man cannot show the manual page: $warnings"
    [ -z "$warnings" ] || fail "man warns about the manual page: $warnings"

    local metainfo=$prefix/share/metainfo/$appstream_id.metainfo.xml
    command -v appstreamcli >/dev/null || fail "appstreamcli (Debian's appstream) is not installed"
    # No network here: the screenshot and home page addresses are not fetched.
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
    grep -q "<id>$appstream_id</id>" "$metainfo" || fail "the metadata's id is not $appstream_id"
    grep -q '<launchable type="desktop-id">morvalet.desktop</launchable>' "$metainfo" \
        || fail "the metadata does not launch the installed menu entry"
}

# start_program PREFIX ENTRY TITLE [FILE]: runs the entry's Exec line with PREFIX/bin first on the
# path, as a desktop whose search path holds the prefix would, with FILE in place of %f (nothing
# without one), and waits for the probe to see the window with the title TITLE.
start_program() {
    local prefix=$1 entry=$2 title=$3 file=${4:-}
    local words command=() word status=0 output
    read -ra words <<<"$(desktop_key "$entry" Exec)"
    for word in "${words[@]}"; do
        case $word in
        %f) [ -z "$file" ] || command+=("$file") ;;
        %*) fail "Exec has a field code this check does not know: $word" ;;
        *) command+=("$word") ;;
        esac
    done
    [ "$(PATH="$prefix/bin:$PATH" command -v "${command[0]}")" = "$prefix/bin/morvalet" ] \
        || fail "Exec=${command[0]} does not start $prefix/bin/morvalet"
    # The time limit only ends a program that hangs; a healthy one closes as soon as it is shown.
    # The settings (the recent files) go to a scratch folder.
    install -d -m 700 "$work/runtime"
    output=$(cd "$work" && PATH="$prefix/bin:$PATH" XDG_RUNTIME_DIR="$work/runtime" \
        XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
        QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=morvalet-shown-probe \
        timeout -k 5 60 "${command[@]}" 2>&1) || status=$?
    echo "$output"
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    grep -qx "shown: $title 650x415" <<<"$output" || fail "the main window was not shown as $title"
}

# check_command PREFIX: the installed morvalet-check, its manual page, and a check of a rafter file
# with the window's initial input (the strength check fails: exit code 1).
check_command() {
    local prefix=$1
    local check=$prefix/bin/morvalet-check
    [ -x "$check" ] || fail "bin/morvalet-check is not executable"
    if readelf -d "$check" | grep -E 'RPATH|RUNPATH'; then
        fail "the installed morvalet-check keeps a library search path"
    fi
    # The check itself maps no Qt library (nor does the loader find one for it); Qt draws the
    # document of --pdf inside the module, which is loaded from lib/morvalet/modules/ only then, and the
    # windows' library has no place there either.
    local libraries
    libraries=$(ldd "$check") || fail "ldd cannot list the libraries of morvalet-check"
    if grep -i qt <<<"$libraries"; then
        fail "morvalet-check maps Qt libraries"
    fi
    local module=$prefix/lib/morvalet/modules/morvalet-pdf.so
    [ -f "$module" ] || fail "the PDF module lib/morvalet/modules/morvalet-pdf.so is missing"
    if readelf -d "$module" | grep -E 'RPATH|RUNPATH'; then
        fail "the installed PDF module keeps a library search path"
    fi
    libraries=$(ldd "$module") || fail "ldd cannot list the libraries of the PDF module"
    if grep 'not found' <<<"$libraries"; then
        fail "the PDF module needs libraries that are not installed"
    fi
    grep -q -i 'libqt6gui' <<<"$libraries" || fail "the PDF module does not link Qt Gui: $libraries"
    if grep -i -E 'qt6(widgets|printsupport)' <<<"$libraries"; then
        fail "the PDF module needs Qt's widgets"
    fi
    [ "$("$check" --version)" = "morvalet-check (Морвалет) $version" ] \
        || fail "morvalet-check --version: $("$check" --version)"

    local manual=$prefix/share/man/man1/morvalet-check.1.gz
    [[ $(file -b "$manual") == "gzip compressed data, max compression"* ]] \
        || fail "the manual page is: $(file -b "$manual")"
    [[ $(zcat "$manual" | head -n 1) == ".TH MORVALET-CHECK 1 "* ]] || fail "the manual page's title"

    cat >"$work/roof.morvalet" <<'EOF'
{
  "format": "morvalet-input",
  "version": 1,
  "decimalSeparator": ",",
  "givenLoads": false,
  "grade": "2",
  "fields": {
    "spanA": "3", "spanB": "2", "slope": "30",
    "rafterWidth": "50", "rafterHeight": "150", "rafterSpacing": "1200",
    "battenWidth": "100", "battenHeight": "32", "battenSpacing": "350",
    "roofing": "10", "snow": "120", "snowFactor": "1,6",
    "givenDesign": "200", "givenNormative": "130"
  }
}
EOF
    local output status=0
    output=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$check" roof.morvalet) || status=$?
    [ "$status" -eq 1 ] || fail "morvalet-check ended with $status, expected 1: $output"
    [ "$(sed -n 2p <<<"$output")" = "Прочность не обеспечена." ] \
        || fail "morvalet-check printed: $output"

    # The document, without a display and without being told the platform; only the results on
    # the standard output, nothing on the error output.
    local errors
    status=0
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$check" \
        --pdf roof.pdf roof.morvalet >"$work/check.out" 2>"$work/check.err") || status=$?
    errors=$(cat "$work/check.err")
    [ "$status" -eq 1 ] || fail "morvalet-check --pdf ended with $status, expected 1: $errors"
    [ -z "$errors" ] || fail "morvalet-check --pdf wrote errors: $errors"
    [ "$(head -c 5 "$work/roof.pdf")" = "%PDF-" ] || fail "morvalet-check --pdf wrote no PDF"
    if command -v pdftotext >/dev/null; then
        local text
        text=$(pdftotext "$work/roof.pdf" -) || fail "pdftotext cannot read the document"
        grep -q 'Прочность не обеспечена' <<<"$text" || fail "the document does not hold the report"
    fi
    rm "$work/roof.pdf"
}

# check_tree PREFIX: everything a desktop finds under an installation prefix.
check_tree() {
    local prefix=$1
    local actual
    actual=$(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
    diff <(expected_files) <(echo "$actual") || fail "the installed files differ (< expected)"

    [ -x "$prefix/bin/morvalet" ] || fail "bin/morvalet is not executable"
    # No path of the build is compiled into what is installed (nothing there may be loaded from
    # it): neither as bytes nor as UTF-16, as QStringLiteral keeps its texts.
    # The debugging information, which names the sources and the folders they were compiled in
    # and which the package strips, is left aside.
    local binary source_root stripped=$work/stripped
    source_root=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
    for binary in bin/morvalet bin/morvalet-check lib/morvalet/modules/morvalet-pdf.so \
        lib/morvalet/modules/morvalet_print.so; do
        strip --strip-debug -o "$stripped" "$prefix/$binary" || fail "cannot strip a copy of $binary"
        for root in "$(cd "$build" && pwd -P)" "$build" "$source_root"; do
            [ -n "$root" ] || continue
            if { strings -a "$stripped"; strings -a -el "$stripped"; } | grep -F -e "$root/"; then
                fail "$binary holds a path of the build: $root"
            fi
        done
    done
    rm -f "$stripped"
    # Nothing may tie the installed program to the build tree.
    if readelf -d "$prefix/bin/morvalet" | grep -E 'RPATH|RUNPATH'; then
        fail "the installed program keeps a library search path"
    fi
    check_entry "$prefix/share/applications/morvalet.desktop"
    check_mime "$prefix"
    check_icons "$prefix"
    check_command "$prefix"
    check_docs "$prefix"
    start_program "$prefix" "$prefix/share/applications/morvalet.desktop" "Морвалет 1.1"
    # As a file manager opens a rafter file: the program shows it, its name in the title.
    start_program "$prefix" "$prefix/share/applications/morvalet.desktop" \
        "roof.morvalet — Морвалет 1.1" "$work/roof.morvalet"
}

case $mode in
prefix)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" \
        || { cat "$work/install.log"; fail "cmake --install failed"; }
    check_tree "$work/prefix"
    ;;
deb)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
        >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
    packages=("$work"/package/*.deb)
    if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
        fail "expected one package"
    fi
    deb=${packages[0]}
    dpkg-deb -I "$deb"
    dpkg-deb -c "$deb"

    [ "$(basename "$deb")" = "morvalet_${version}_$(dpkg --print-architecture).deb" ] \
        || fail "package file $(basename "$deb")"
    [ "$(dpkg-deb -f "$deb" Package)" = morvalet ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] \
        || fail "package architecture"
    # names_of FIELD: the package names a relationship field lists, without versions.
    names_of() {
        dpkg-deb -f "$deb" "$1" | tr ',|' '\n' | sed -E 's/\(.*\)//; s/:any//; s/^ +| +$//g'
    }
    for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libstdc++6 libc6; do
        names_of Depends | grep -qx "$needed" || fail "Depends lacks $needed"
    done
    # The pictures are replayed from their vector caches: nothing installed reads SVG with Qt.
    if names_of Depends | grep -qx libqt6svg6; then fail "Depends names libqt6svg6"; fi
    for recommended in fonts-liberation2 fonts-dejavu-extra qt6-translations-l10n; do
        names_of Recommends | grep -qx "$recommended" || fail "Recommends lacks $recommended"
    done

    # The listing: the same files under /usr, owned by root, with the usual modes.
    listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }')
    diff <(expected_files | sed 's|^|./usr/|') <(awk '{ print $3 }' <<<"$listed" | LC_ALL=C sort) \
        || fail "the package's files differ (< expected)"
    while read -r mode_bits owner path; do
        [ "$owner" = root/root ] || fail "$path is owned by $owner"
        wanted=-rw-r--r--
        [[ $path == ./usr/bin/* ]] && wanted=-rwxr-xr-x
        [ "$mode_bits" = "$wanted" ] || fail "$path has mode $mode_bits"
    done <<<"$listed"

    dpkg -x "$deb" "$work/root"
    for program in bin/morvalet bin/morvalet-check lib/morvalet/modules/morvalet-pdf.so; do
        [[ $(file -b "$work/root/usr/$program") == *", stripped"* ]] \
            || fail "the packaged $program is not stripped"
    done
    check_tree "$work/root/usr"

    if command -v lintian >/dev/null; then
        # Errors fail the test; the warnings and notes (I:) that stay are shown.
        lintian --fail-on error --tag-display-limit 0 --display-info "$deb" || fail "lintian found errors"
    else
        echo "lintian is not installed: the package was not checked by it"
    fi
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: $mode"
