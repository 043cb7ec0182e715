#!/usr/bin/env bash
# Checks what the tool installs and the Debian package made from a built tree:
#  - installs the tree into a temporary folder (DESTDIR) and runs the installed program's --version;
#  - validates the desktop entry (desktop-file-validate; its program and icon are installed) and the
#    AppStream metadata with the entry it launches (appstreamcli validate-tree --no-net), the
#    metadata also in its form with a home page and screenshots;
#  - checks the manual page with man's own warnings, as lintian does;
#  - makes the package with CPack and runs lintian on it: errors fail the check, warnings are shown.
# Usage: scripts/check-packaging.sh [BUILD_DIR]   (default build; the tree must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[[ -f "$dir/CPackConfig.cmake" ]] || { echo "check-packaging: $dir is not a configured build tree" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"

echo "== install into a temporary prefix"
DESTDIR="$root" cmake --install "$dir" --prefix /usr > /dev/null
version=$("$root/usr/bin/zentra-checker" --version)
echo "$version"
[[ "$version" =~ ^zentra-checker\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "unexpected --version output" >&2; exit 1; }
[[ -x "$root/usr/libexec/zentra-checker/zentra-glprobe" ]] || { echo "zentra-glprobe is not installed" >&2; exit 1; }
[[ -x "$root/usr/libexec/zentra-checker/zentra-modelload" ]] || { echo "zentra-modelload is not installed" >&2; exit 1; }
[[ -x "$root/usr/libexec/zentra-checker/zentra-checker-gui" ]] || { echo "zentra-checker-gui is not installed" >&2; exit 1; }
for size in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
  ls "$root/usr/share/icons/hicolor/$size/apps/zentra-checker."* > /dev/null
done

echo "== desktop entry"
desktop="$root/usr/share/applications/zentra-checker.desktop"
desktop-file-validate "$desktop"
# The entry starts the installed program and shows the installed icon.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[[ -x "$root/usr/bin/$exec_name" ]] || { echo "desktop entry: Exec=$exec_name is not installed" >&2; exit 1; }
ls "$root/usr/share/icons/hicolor/"*/apps/"$icon_name".* > /dev/null \
  || { echo "desktop entry: Icon=$icon_name is not installed" >&2; exit 1; }
echo "valid: usr/share/applications/zentra-checker.desktop (Exec=$exec_name, Icon=$icon_name)"

echo "== AppStream metadata"
# The installed tree: the metadata and the desktop entry it launches.
ls "$root"/usr/share/metainfo/*.metainfo.xml > /dev/null
appstreamcli validate-tree --no-net "$root"
cmake -DZC_METAINFO_OUTPUT="$work/with-homepage.metainfo.xml" -DZC_VERSION="${version#* }" \
      -DZC_HOMEPAGE_URL=https://zentra.example.org/checker -P packaging/Metainfo.cmake
appstreamcli validate --no-net "$work/with-homepage.metainfo.xml"
# Its screenshots are pictures of docs/ in this repository.
for picture in $(grep -o 'docs/[^<]*\.png' "$work/with-homepage.metainfo.xml"); do
  [[ -f "$picture" ]] || { echo "metadata names a screenshot that docs/ does not have: $picture" >&2; exit 1; }
done

echo "== manual page"
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/zentra-checker.1.gz" 2>&1 > /dev/null)
if [[ -n "$man_warnings" ]]; then
  echo "$man_warnings" >&2
  exit 1
fi
echo "no warnings: usr/share/man/man1/zentra-checker.1.gz"

echo "== Debian package"
rm -f "$dir"/zentra-checker_*.deb
(cd "$dir" && cpack --config CPackConfig.cmake > "$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$dir"/zentra-checker_*.deb)
dpkg-deb --field "$deb" Package Version Depends
# Every package the tool needs at run time, whether found by dpkg-shlibdeps or named by hand.
depends=$(dpkg-deb --field "$deb" Depends)
for p in libwxgtk3.2-1 libwxgtk-gl3.2-1 libgl1 libglx-mesa0 libgl1-mesa-dri libegl1 libegl-mesa0 libglu1-mesa libpci3 pci.ids \
         fonts-ipafont-gothic libx11-6 libxcb-glx0 libx11-xcb1 libxrandr2 libassimp5; do
  [[ ", $depends," =~ [,\|]\ "$p"[\ ,] ]] || { echo "the package does not depend on $p" >&2; exit 1; }
done
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "lintian: no errors in $deb"
