#!/usr/bin/env bash
# Builds the tools and runs the desktop program:
#   ./run.sh             against the simulated register (choose COM1 in the
#                        connection dialog: it is the simulator's pseudo-terminal)
#   ./run.sh --port N    against the real register; choose COMN in the dialog
#   ./run.sh --cli       tarvex-cli against the simulated register, no display needed
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

mode=desktop
case "${1:-}" in
  --port) mode=real; port=${2:?"--port needs a number"} ;;
  --cli) mode=cli ;;
  "") ;;
  *) echo "usage: ./run.sh [--port N | --cli]" >&2; exit 2 ;;
esac

build=build/normal
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarvex tarvex-cli orvx-sim
sim=$PWD/$build/sim/orvx-sim
tarvex=$PWD/$build/tarvex/main/tarvex
cli=$PWD/$build/tarvex/cli/tarvex-cli

if [ "$mode" = cli ]; then
  "$sim" --exec bash -c "
    echo '\$ tarvex-cli lastupdate'; '$cli' lastupdate
    echo '\$ tarvex-cli login service'; '$cli' login service
    echo '\$ tarvex-cli status'; '$cli' status
    echo '\$ tarvex-cli report x'; '$cli' report x"
  exit 0
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
There is no display to show the desktop program on. Either
  - run it in a virtual display:  xvfb-run -a ./run.sh   (apt-get install xvfb)
  - look at pictures of its windows: see "Screenshots" in README.md
  - or use the command-line tool:  ./run.sh --cli
MSG
  exit 1
fi

if [ "$mode" = real ]; then
  echo "Choose COM$port in the connection dialog."
  exec "$tarvex"
fi
echo "Starting the simulated register; choose COM1 in the connection dialog."
exec "$sim" --exec "$tarvex"
