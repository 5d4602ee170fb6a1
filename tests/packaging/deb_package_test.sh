#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root (as dpkg would
# install it, without installing) and runs the tools from there.
#   deb_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
deb=$build/orvx-tools_${version}_amd64.deb
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

rm -f "$deb"
cmake --build "$build" --target package >/dev/null || fail "the package target"
[ -f "$deb" ] || fail "no $deb"
dpkg-deb -x "$deb" "$root"

for f in usr/bin/tarvex-cli usr/bin/orvx-sim usr/lib/libonline.so usr/include/orvx/online.h \
  usr/share/doc/orvx-tools/README.md; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
if [ -e "$root/usr/bin/tarvex" ]; then
  for f in usr/share/applications/tarvex.desktop usr/share/icons/hicolor/scalable/apps/tarvex.svg; do
    [ -e "$root/$f" ] || fail "$f is not in the package"
  done
fi
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "the package names no dependencies"

help=$("$root/usr/bin/tarvex-cli" --help) || fail "tarvex-cli --help"
grep -q '^  lastupdate' <<<"$help" || fail "tarvex-cli --help lists no lastupdate"
# The simulated register starts the tool with COM1 on its pseudo-terminal.
out=$(cd "$root" && usr/bin/orvx-sim --exec "$root/usr/bin/tarvex-cli" lastupdate)
echo "$out"
grep -q '^result: 0$' <<<"$out" || fail "orvx-sim --exec tarvex-cli lastupdate"
grep -q '^date: ' <<<"$out" || fail "no date in the answer"
