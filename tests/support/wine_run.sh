#!/usr/bin/env bash
# Runs a Windows test program under Wine, in a prefix of the build's own
# (created on first use; nothing outside it is touched), as a Slovak Windows
# (code page 1250, decimal comma) without a display, unless ORVX_WINE_LOCALE
# names another locale.
#
#   wine_run.sh PREFIX [--com N] PROGRAM [ARGS...]
#
# --com N maps the pseudo-terminal in ORVX_COM1 (orvx-sim --exec puts it
# there) as COMN. Wine links com1..com32 anew to the machine's /dev/ttyS*
# whenever it starts, so N is above 32.
set -euo pipefail

prefix=$1
shift
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
# No downloads of Wine's add-ons, no menu entries; the user folders Wine
# links to $HOME point into the prefix.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$prefix/home XDG_CONFIG_HOME=$prefix/home/.config XDG_DATA_HOME=$prefix/home/.local/share
export XDG_CACHE_HOME=$prefix/home/.cache
# Read by Wine for the Windows locale (ORVX_WINE_LOCALE for another one);
# the shell itself need not have it.
slovak=(env LC_ALL="${ORVX_WINE_LOCALE:-sk_SK.UTF-8}")
unset DISPLAY WAYLAND_DISPLAY

# One test creates the prefix while the others wait for it.
mkdir -p "$(dirname "$prefix")" "$HOME"
wineserver=$(command -v wineserver || echo "${wine%/*}/wineserver")
(
  flock 9
  if [ ! -d "$prefix/dosdevices" ]; then
    "${slovak[@]}" "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
  fi
  # A server that outlives each program a little spares the next one its
  # start (about a second); it ends by itself.
  # (It must hold none of our descriptors: not the lock, not a caller's pipe.)
  "$wineserver" -p5 9>&- </dev/null >/dev/null 2>&1 || true  # one may be running already
) 9>"$prefix.lock"

if [ "${1:-}" = --com ]; then
  port=$2
  shift 2
  : "${ORVX_COM1:?--com maps ORVX_COM1, which is not set}"
  ln -sfn "$ORVX_COM1" "$prefix/dosdevices/com$port"
fi
# Wine starts its own services from the first program of a new server, and
# they keep that program's descriptors until the server ends: a caller reading
# our output through a pipe would wait for them. So the program writes to
# files, which are passed on once it has ended.
out=$(mktemp "$prefix/out.XXXXXX")
err=$(mktemp "$prefix/err.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
status=0
"${slovak[@]}" "$wine" "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit "$status"
