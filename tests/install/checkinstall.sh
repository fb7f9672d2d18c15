#!/bin/bash
# Installs the build into a throwaway prefix and checks the tree a desktop
# expects: the program linked in bin/ and runnable from there with only the
# installed libraries, the adapter libraries, engine profiles, documentation
# templates, the machine-wide profile and the macro file writer beside it, the
# desktop file, the MIME types and the icon. The installed writer makes the
# sample macro file again from its sources. Then starts the installed program
# once with an empty configuration folder and checks that it copied the
# adapter list into the user's profile.
#   checkinstall.sh <build folder>
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

program=$(readlink -f "$prefix/bin/DovOrvane") || fail "bin/DovOrvane is missing"
[ -x "$program" ] || fail "bin/DovOrvane does not lead to the program"
folder=$(dirname "$program")
case "$folder" in "$prefix"/lib*/dovorvane) ;; *) fail "the program is in $folder" ;; esac
for file in libDovIB.so libDovBDE.so dovmacrowriter Macros.dov "Dovetta Software/Orvane3.ini" \
    dbdefs/firebird.dbp dbdefs/sqlite.dbp dbdefs/postgresql.dbp \
    reports/Standard/report.ddt reports/Standard/report.html reports/Standard/style.css \
    "$prefix/share/applications/dovorvane.desktop" \
    "$prefix/share/mime/packages/dovorvane.xml" \
    "$prefix/share/icons/hicolor/scalable/apps/dovorvane.svg"; do
    case "$file" in /*) path=$file ;; *) path=$folder/$file ;; esac
    [ -f "$path" ] || fail "$file is not installed"
done

# Every library the program and the adapters need is found, ours in the
# installed folder (by the run path), none in the build folder.
for binary in "$program" "$folder/libDovIB.so" "$folder/libDovBDE.so" "$folder/dovmacrowriter"; do
    readelf -d "$binary" | grep -q 'R.*PATH.*\$ORIGIN' || fail "$binary has no \$ORIGIN run path"
    libraries=$(ldd "$binary")
    ! grep -q "not found" <<< "$libraries" || fail "$binary: $(grep 'not found' <<< "$libraries")"
    ours=$(grep -E 'liborvane_' <<< "$libraries" || true)
    ! grep -v -q "=> $folder/" <<< "$ours" || fail "$binary loads a library from elsewhere: $ours"
done

# The program names Qt Core and the C library before any library of ours, so
# that the loader finds the names Qt's libraries take at start without asking
# ours first.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
first_ours=$(grep -n -m1 '^liborvane_' <<< "$needed" | cut -d: -f1)
for library in libQt6Core.so.6 libc.so.6; do
    position=$(grep -n -m1 -x -F "$library" <<< "$needed" | cut -d: -f1)
    [ -n "$position" ] && [ "$position" -lt "${first_ours:-9999}" ] ||
        fail "the program does not name $library before its own libraries"
done

"$folder/dovmacrowriter" "$work/Macros.dov" Macros "$source/script/samples/Up.pas" \
    "$source/script/samples/QuoteList.pas" || fail "the macro file writer failed"
cmp -s "$work/Macros.dov" "$source/script/samples/Macros.dov" ||
    fail "the macro file writer does not write the sample macro file from its sources"

grep -q '^Exec=DovOrvane %f$' "$prefix/share/applications/dovorvane.desktop" ||
    fail "the desktop file does not start the program"
grep -q '^MimeType=application/x-dovorvane-diagram;application/x-dovorvane-schema;$' \
    "$prefix/share/applications/dovorvane.desktop" || fail "the desktop file names no MIME types"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/dovorvane.desktop"
fi
for document in "$prefix/share/mime/packages/dovorvane.xml" \
    "$prefix/share/icons/hicolor/scalable/apps/dovorvane.svg"; do
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$document" ||
        fail "$document is not well-formed"
done
for glob in '*.dsd' '*.dbs'; do
    grep -q -F "<glob pattern=\"$glob\"/>" "$prefix/share/mime/packages/dovorvane.xml" ||
        fail "no MIME type for $glob"
done

# A first start from the installed link, with nothing configured yet.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$prefix/bin/DovOrvane" > "$work/run.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$work/run.log" >&2; fail "the installed program ended with $status"; }
grep -q 'libDovIB.so' "$XDG_CONFIG_HOME/Dovetta Software/Orvane3.ini" ||
    fail "the adapter list was not copied into the user's profile"
echo "The install tree is complete."
