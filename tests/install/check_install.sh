#!/usr/bin/env bash
# Installs the build into a scratch folder and packs it, as a packager would,
# and checks that a desktop finds what it needs.
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root=$scratch/root/usr
for f in bin/tovik bin/tovik-render bin/tovik-import share/applications/tovik.desktop \
    share/icons/hicolor/32x32/apps/tovik.png share/mime/packages/tovik.xml \
    share/man/man1/tovik.1 share/man/man1/tovik-render.1 share/man/man1/tovik-import.1; do
    [[ -s $root/$f ]] || { echo "missing after install: $f"; exit 1; }
done
[[ -x $root/bin/tovik && -x $root/bin/tovik-render && -x $root/bin/tovik-import ]]

desktop-file-validate "$root/share/applications/tovik.desktop"
grep -qx 'Icon=tovik' "$root/share/applications/tovik.desktop"
grep -q 'Categories=Graphics;' "$root/share/applications/tovik.desktop"
grep -q '<glob pattern="\*.tab"/>' "$root/share/mime/packages/tovik.xml"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    "$root/share/mime/packages/tovik.xml"

version=$(QT_QPA_PLATFORM=offscreen "$root/bin/tovik-render" --version)
[[ $version == "tovik-render "* ]]
# A manual renders with the sections it needs and without one warning.
# (A negated command cannot stop a script under set -e: failures say so.)
check_manual() {
    local page=$1 manual section
    shift
    manual=$(groff -man -Tutf8 -P -bcou -ww "$root/share/man/man1/$page.1" 2>&1)
    for section in NAME SYNOPSIS DESCRIPTION "$@" 'SEE ALSO'; do
        grep -q "^$section" <<<"$manual" || { echo "$page.1 has no $section"; exit 1; }
    done
    if grep 'warning' <<<"$manual"; then
        echo "$page.1 does not render cleanly"
        exit 1
    fi
}
check_manual tovik MENUS 'TABLE FORMAT' FILES
check_manual tovik-render OPTIONS 'EXIT STATUS'
check_manual tovik-import OPTIONS 'EXIT STATUS'
[[ $("$root/bin/tovik-import" --version) == "tovik-import "* ]]

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null)
deb=$(ls "$scratch"/pkg/tovik_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6gui6 libqt6widgets6 libcsv3 tzdata qt6-qpa-plugins qt6-image-formats-plugins \
    fonts-liberation2; do
    grep -q "$p" <<<"$depends" || { echo "the package does not depend on $p: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for f in bin/tovik bin/tovik-render bin/tovik-import share/man/man1/tovik.1 \
    share/man/man1/tovik-render.1 share/man/man1/tovik-import.1; do
    grep -q "\./usr/$f\(\.gz\)\?$" <<<"$contents" || { echo "the package lacks /usr/$f"; exit 1; }
done
echo "install and package: fine"
