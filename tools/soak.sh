#!/usr/bin/env bash
# Runs the GUI tests many times in a row, as a busy machine would, and prints per test how many
# runs passed: a tool for finding tests that fail at random, not part of the test command.
#   tools/soak.sh [-n RUNS] [--load] [ctest arguments]   e.g. tools/soak.sh -n 20 --load -R skin_
# --load keeps every core busy with a loop of its own for the whole soak. BV_TREE and BV_PREFIX
# choose the build tree and Wine prefix as for tools/test.sh; the logs go to <tree>/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=10
load=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    --load) load=1; shift ;;
    *) break ;;
  esac
done

# The build as the test command makes it, with no test run.
mkdir -p build
if ! bash tools/test.sh -R '^$' >build/soak-build.log 2>&1; then
  tail -30 build/soak-build.log >&2
  echo "soak: the build failed (whole log: build/soak-build.log)" >&2
  exit 1
fi

source tools/wine-env.sh
bv_begin tools/soak.sh
if [ "$BV_ARCH" = i686 ]; then tree="${BV_TREE:-build}"; else tree="${BV_TREE:-build/test-$BV_ARCH}"; fi
export WINEPREFIX="${BV_PREFIX:-$root/build/wineprefix-$BV_ARCH}"
bv_wine_up own-display

loaders=()
stop_load() {
  local pid
  for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null || true; done
  loaders=()
}
trap 'rc=$?; stop_load; (exit $rc); bv_end' EXIT
if [ -n "$load" ]; then
  for _ in $(seq "$(nproc)"); do
    ( while :; do :; done ) &
    loaders+=($!)
  done
  echo "soak: ${#loaders[@]} busy loops keep every core busy"
fi

logs="$root/$tree/soak"
rm -rf "$logs"
mkdir -p "$logs"
declare -A passed=() ran=()
started=$(date +%s)
for run in $(seq "$runs"); do
  log="$logs/run-$run.log"
  (cd "$tree" && ctest -L gui --output-on-failure "$@" {bv_prefix_lock}>&-) >"$log" 2>&1 || true
  # CTest's result lines: "1/22 Test  #5: name ......   Passed    3.1 sec". A disabled test (a
  # template its per-code-page copies run) never runs, so it neither passes nor fails; a test that
  # could not run ("Not Run" for any other reason) fails.
  results=$(grep -vF 'Not Run (Disabled)' "$log" |
            sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.*[ *]*([A-Za-z]+).*/\1 \2/p' || true)
  failed=0
  while read -r name result; do
    [ -n "$name" ] || continue
    ran[$name]=$(( ${ran[$name]:-0} + 1 ))
    if [ "$result" = Passed ]; then passed[$name]=$(( ${passed[$name]:-0} + 1 )); else failed=$((failed + 1)); fi
  done <<<"$results"
  echo "soak: run $run of $runs: $failed failed ($(( $(date +%s) - started )) s so far; log $log)"
done

echo "soak: $runs runs in $(( $(date +%s) - started )) s${load:+, every core busy}; runs passed per test:"
for name in $(printf '%s\n' "${!ran[@]}" | sort); do
  printf '  %-36s %3d of %d\n' "$name" "${passed[$name]:-0}" "${ran[$name]}"
done
all=yes
for name in "${!ran[@]}"; do [ "${passed[$name]:-0}" -eq "$runs" ] || all=""; done
[ -n "$all" ] && [ ${#ran[@]} -gt 0 ]
