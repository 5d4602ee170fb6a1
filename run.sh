#!/usr/bin/env bash
# Builds the tools and shows them working against the simulated register:
#   ./run.sh             tarvex-cli against orvx-sim
#   ./run.sh --port N    tarvex-cli against the real register on COMN
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

port=""
if [ "${1:-}" = "--port" ]; then
  port=${2:?"--port needs a number"}
fi

build=build/normal
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarvex-cli orvx-sim

cli=$PWD/$build/tarvex/cli/tarvex-cli
demo=$(cat <<EOS
set -u
echo "\$ tarvex-cli lastupdate"; "$cli" --port \${PORT:-1} lastupdate
echo "\$ tarvex-cli login service"; "$cli" --port \${PORT:-1} login service
echo "\$ tarvex-cli login clerk 1"; "$cli" --port \${PORT:-1} login clerk 1
echo "\$ tarvex-cli exec 12 (a command the register does not know)"; "$cli" --port \${PORT:-1} exec 12 || true
EOS
)

if [ -n "$port" ]; then
  echo "Using the register on COM$port."
  PORT=$port bash -c "$demo"
else
  echo "Starting the simulated register; COM1 is its pseudo-terminal:"
  "$build/sim/orvx-sim" --exec bash -c "$demo"
fi
