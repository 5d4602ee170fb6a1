#!/usr/bin/env bash
# A fuzz campaign: builds every fuzz target with clang, ASan and UBSan in its
# own build directory and runs them one after another, SECONDS each (default
# 600), at low priority. Prints one line per target: runs, coverage, findings.
#
#   tests/fuzz/campaign.sh [SECONDS] [TARGET...]
#
# The corpus grows in build/fuzz-campaign/corpus/<target> across runs;
# findings (crash-, leak-, timeout-, oom-) land in build/fuzz-campaign/findings/<target>.
# A finding stops its target: fix it, copy the input into tests/fuzz/seeds/<target>/
# so every test run replays it, and run the target again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2 ;; esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$f" _fuzz.cpp)
    targets+=("$name")
  done
fi

build=$root/build/fuzz-campaign
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVX_BUILD_GUI=OFF -DORVX_FUZZ=ON -DORVX_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j 2 --target fuzz_seeds "${targets[@]/#/fuzz_}" >/dev/null
"$build/tests/fuzz/fuzz_seeds" "$build/seeds"

# Inputs of a few formats only mean something past libFuzzer's default length.
max_len() {
  case $1 in
    ecc_convert) echo 20000 ;;
    fm_convert) echo 2000 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

printf '%-18s %12s %10s %9s\n' target runs coverage findings
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=()
  for d in "$build/seeds/$t" "$root/tests/fuzz/seeds/$t"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  before=$(find "$findings" -type f | wc -l)
  (cd "$findings" && nice -n 10 "$build/tests/fuzz/fuzz_$t" "$corpus" "${seeds[@]}" \
    -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/") >"$log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(($(find "$findings" -type f | wc -l) - before))
  printf '%-18s %12s %10s %9s\n' "$t" "${runs:-?}" "${cov:-?}" "$found"
done
