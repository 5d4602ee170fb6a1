#!/usr/bin/env bash
# Builds everything twice - normal, and with AddressSanitizer +
# UndefinedBehaviorSanitizer - and runs the whole test suite in both.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_config() {
  local dir=$1; shift
  echo "== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $dir: tests"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

run_config build/normal
run_config build/asan -DORVX_SANITIZE=ON
echo "== all tests passed in both configurations"
