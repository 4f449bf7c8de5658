#!/usr/bin/env bash
# The Debian package: built by CPack from this build tree, unpacked into a scratch
# root (dpkg -x, no root needed), and run from there without --resources: the
# unpacked program must find the unpacked resources beside it, play a run and
# say its version.
set -euo pipefail
build=$1
cpack=${2:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && "$cpack" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { echo "cpack failed"; cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb --field "$deb" Depends | tr ',' '\n' | grep -q 'libsdl2' ||
    { echo "the package does not depend on SDL2:"; dpkg-deb --field "$deb" Depends; exit 1; }
dpkg -x "$deb" "$work/root"
for f in usr/bin/lifespan usr/share/lifespan/scenes/Game.json usr/share/applications/lifespan.desktop \
         usr/share/icons/hicolor/256x256/apps/lifespan.png; do
    [ -e "$work/root/$f" ] || { echo "the package has no $f"; exit 1; }
done
unset LIFESPAN_RESOURCES
# The folder it finds is the unpacked one, not the checkout it was built from.
"$work/root/usr/bin/lifespan" --check-resources >"$work/check" 2>&1 || { cat "$work/check"; exit 1; }
grep -q "files under $work/root/usr/share/lifespan, all load" "$work/check" ||
    { echo "the unpacked program did not take the unpacked resources:"; cat "$work/check"; exit 1; }
out=$("$work/root/usr/bin/lifespan" --headless --autoplay 1 --seed 2 --data-dir "$work/data" 2>"$work/err") ||
    { echo "the unpacked program failed"; cat "$work/err"; exit 1; }
grep -q '^summary runs=1 ' <<<"$out" || { echo "no summary line"; echo "$out"; exit 1; }
"$work/root/usr/bin/lifespan" --version | grep -Eq '^lifespan [0-9]+\.[0-9]+\.[0-9]+ \(.+\)$' ||
    { echo "--version does not print the version and the commit"; exit 1; }
echo "package: $(basename "$deb") unpacks, finds its resources and plays; $("$work/root/usr/bin/lifespan" --version)"
