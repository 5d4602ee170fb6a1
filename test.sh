#!/usr/bin/env bash
# Builds everything twice - normal, and with AddressSanitizer +
# UndefinedBehaviorSanitizer - and runs the whole test suite in both; then,
# where mingw-w64 and Wine are present, the Windows builds: online.dll for
# 32-bit Windows (its export table checked) and the 64-bit build whose tests
# run under Wine against the normal build's orvx-sim.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# run_config DIR [CMAKE OPTIONS...]: configure, build and test one
# configuration. BUILD_TARGETS and TESTS narrow it to some targets and tests.
run_config() {
  local dir=$1; shift
  local started=$SECONDS
  echo "== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
  echo "== $dir: tests"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 ${TESTS:+-R "$TESTS"}
  echo "== $dir: $((SECONDS - started)) s"
}

run_config build/normal
run_config build/asan -DORVX_SANITIZE=ON

if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v i686-w64-mingw32-g++-posix >/dev/null &&
  { command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ]; }; then
  BUILD_TARGETS=online TESTS=online_exports \
    run_config build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
  run_config build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DORVX_SIM="$PWD/build/normal/sim/orvx-sim"
  echo "== all tests passed in the normal, sanitizer and Windows configurations"
else
  echo "== all tests passed in both configurations (no mingw-w64 or Wine: Windows builds skipped)"
fi
