#!/usr/bin/env bash
# Builds the benchmark programs, makes the data in the private Wine prefix, times Brinkvale against
# its baselines in one run (each side several times, medians) and prints one table.
#   bench/run.sh                      BENCH_MB=500 (backup size), BENCH_FILES=20000 (its files),
#                                     BENCH_ROUNDS=21 (start-up, scan, engine alone),
#                                     BENCH_BACKUP_ROUNDS=3; BENCH_RECORD=1 also writes bench/RESULTS.md
#                                     BENCH_ONLY=startup runs the start-up part alone (no backup data made),
#                                     BENCH_ONLY=scan the account scan alone, BENCH_ONLY=backup the
#                                     backups and restores alone, BENCH_ONLY=sevenzip the
#                                     backups and restore with the real 7-Zip alone,
#                                     BENCH_ONLY=peak the backups alone, for the peak working set
#                                     BENCH_ENGINE_BEFORE=path/SkinH_EL.dll: another engine build timed
#                                     beside this one, in the start-up and the engine-alone rows
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mb=${BENCH_MB:-500}
# One start swings between about 80 and 400 ms on a small machine: 9 rounds left the start-up
# medians 0.1x apart from one run to the next.
rounds=${BENCH_ROUNDS:-21}
backup_rounds=${BENCH_BACKUP_ROUNDS:-3}
only=${BENCH_ONLY:-}
files=${BENCH_FILES:-20000}

source tools/wine-env.sh
bv_begin bench/run.sh
# The 32-bit product's own build tree where it can run, so build/brinkvale.exe is what is timed.
if [ "$BV_ARCH" = i686 ]; then tree=build; else tree=build/dev-bench; fi
log=$tree/bench.log

mkdir -p "$tree"
if ! BV_TARGETS="brinkvale brinkvale_phases bv_standin_winrar bench_bare_window bench_skin_alone bench_bare_scan bench_scan bench_driver" \
     BV_SKIP_PRODUCT=1 BV_TREE="$tree" BV_PREFIX="$root/build/wineprefix-dev-bench" \
     bash tools/test.sh -R nothing >"$tree/bench-build.log" 2>&1; then
  tail -30 "$tree/bench-build.log" >&2
  echo "the build failed (whole log: $tree/bench-build.log)" >&2
  exit 1
fi

export WINEPREFIX="$root/build/wineprefix-dev-bench"
# Before any process of the prefix maps them: what Wine maps, cached a page at a time, so that a
# working set does not depend on where a mapping happens to land (bench/small_pages.py).
python3 bench/small_pages.py /usr/lib/i386-linux-gnu /usr/lib/wine /usr/share/wine /usr/share/fonts \
  /usr/lib/locale /var/cache/fontconfig "$WINEPREFIX/drive_c/windows/resources" \
  "$WINEPREFIX/drive_c/windows/globalization"
bv_wine_up
wine_run() { "$(bv_wine_loader)" "$@" | tr -d '\r'; }

# The machine and the programs measured, for the table's heading and its size rows.
describe_run() {
  local measured=$tree/brinkvale.exe product=build/brinkvale.exe users="$data/backup/QQ/Users"
  echo "MACHINE date=$(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "MACHINE cpus=$(nproc)"
  echo "MACHINE memory=$(LC_ALL=C free -h | awk '/^Mem:/ {print $2 " total, " $7 " available"}')"
  echo "MACHINE wine=$("$(bv_wine_loader)" --version 2>/dev/null)"
  echo "MACHINE arch=$BV_ARCH"
  if [ -z "$only" ] || [ "$only" = backup ] || [ "$only" = sevenzip ] || [ "$only" = peak ]; then
    # The account alone: what the restores kept of it lies beside it, in the program's own folder.
    echo "MACHINE data=$(du -sm --apparent-size --exclude=.brinkvale "$users" | cut -f1) MB in $(find "$users" -path "$users/.brinkvale" -prune -o -type f -print | wc -l) files"
  fi
  echo "EXE measured $(stat -c %s "$measured") $(file -b "$measured" | cut -d, -f1)"
  if [ -f "$product" ]; then
    echo "EXE product $(stat -c %s "$product") $(file -b "$product" | cut -d, -f1) built $(date -u -r "$product" '+%Y-%m-%d %H:%M UTC')"
  else
    echo "EXE product missing"
  fi
}

data="$WINEPREFIX/drive_c/bvbench"
echo "making the data in $data ($mb MB account) ..." >&2
python3 bench/make_data.py "$data" "$mb" 1000 10000 "$files" ${only:+--$only-only} >&2

: > "$log"
# Engines are loaded from C:, as the program loads its own from its folder.
mkdir -p "$data/skin/before"
cp "$tree/SkinH_EL.dll" "$data/skin/SkinH_EL.dll"
engines=("ours C:\bvbench\skin\SkinH_EL.dll")
before=()
if [ -n "${BENCH_ENGINE_BEFORE:-}" ]; then
  cp "$BENCH_ENGINE_BEFORE" "$data/skin/before/SkinH_EL.dll"
  engines+=("before C:\bvbench\skin\before\SkinH_EL.dll")
  before=('before=C:\bvbench\skin\before\SkinH_EL.dll')
fi

# The scan baseline and ours, side by side in each round.
run_scan() {
  echo "account scan ..." >&2
  for _ in $(seq "$rounds"); do
    wine_run "$tree/bench_bare_scan.exe" 'C:\bvbench\scan\QQ\Users' 9 | sed 's/^/SCAN bare /' | tee -a "$log" >&2
    wine_run "$tree/bench_scan.exe" 'C:\bvbench\scan\QQ' 9 | sed 's/^/SCAN ours /' | tee -a "$log" >&2
    wine_run "$tree/bench_bare_scan.exe" 'C:\bvbench\scan\QQ\Users' 9 peek | sed 's/^/SCAN peek /' | tee -a "$log" >&2
  done
}
# The same jobs with the real 7-Zip as the only archiver (tools/install-deps.sh put it in build/).
run_sevenzip() {
  echo "backup and restore with the real 7-Zip ..." >&2
  wine_run "$tree/bench_driver.exe" sevenzip 'C:\bvbench\backup' 123456789 "$backup_rounds" \
    "$(winepath_of "$root/build/7zip-bin-5.2.0/win/ia32/7za.exe")" | tee -a "$log" >&2
}
if [ "$only" = sevenzip ]; then
  run_sevenzip
  describe_run >> "$log"
  python3 bench/table.py "$log" --measured-only
  exit 0
fi
if [ "$only" = scan ]; then
  run_scan
  describe_run >> "$log"
  python3 bench/table.py "$log" --measured-only
  exit 0
fi

if [ "$only" = peak ]; then
  echo "backups, for the peak working set ..." >&2
  wine_run "$tree/bench_driver.exe" peak 'C:\bvbench\backup' 123456789 "$backup_rounds" | tee -a "$log" >&2
  describe_run >> "$log"
  python3 bench/table.py "$log" --measured-only
  exit 0
fi

run_backup() {
  echo "backup and restore ..." >&2
  wine_run "$tree/bench_driver.exe" backup 'C:\bvbench\backup' 123456789 "$backup_rounds" | tee -a "$log" >&2
}
if [ "$only" = backup ]; then
  run_backup
  describe_run >> "$log"
  python3 bench/table.py "$log" --measured-only
  exit 0
fi

echo "start-up ..." >&2
sides='C:\bvbench\start2\QQ:2 C:\bvbench\start\QQ:1000'
# shellcheck disable=SC2086
wine_run "$tree/bench_driver.exe" startup 'C:\bvbench\start' - "$rounds" "${before[@]}" $sides | tee -a "$log" >&2
# As a user's prefix has it: Wine's desktop-menu builder not disabled. What it writes for the file
# type goes to a folder of the run's own, not to this machine's desktop menus.
menus_home="$root/$tree/menus-home"
rm -rf "$menus_home"; mkdir -p "$menus_home/data" "$menus_home/config"
WINEDLLOVERRIDES="mscoree,mshtml=" XDG_DATA_HOME="$menus_home/data" XDG_CONFIG_HOME="$menus_home/config" \
  wine_run "$tree/bench_driver.exe" startup 'C:\bvbench\start' menus "$rounds" "${before[@]}" 'C:\bvbench\start2\QQ:2' \
  | tee -a "$log" >&2
echo "NOTE with Wine's menu builder on, the association notice (sent only by a start that had to write the association) started it: it made $(find "$menus_home" -mindepth 1 -type d | wc -l) folders and wrote $(find "$menus_home" -type f | wc -l) files here" >> "$log"

# At 192 DPI, in a session of its own (Wine reads the DPI when a session starts); the bare window
# at that DPI too. Then the usual DPI again, for what follows.
session_at_dpi() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  "$(bv_wine_loader)" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  bv_wine_up
}
echo "start-up at 192 DPI ..." >&2
session_at_dpi 192
wine_run "$tree/bench_driver.exe" startup 'C:\bvbench\start' dpi192 "$rounds" 'C:\bvbench\start2\QQ:2' | tee -a "$log" >&2
session_at_dpi 96

echo "skin engine alone ..." >&2
for _ in $(seq "$rounds"); do
  wine_run "$tree/bench_skin_alone.exe" plain | sed 's/^/SKIN plain /' | tee -a "$log" >&2
  for engine in "${engines[@]}"; do
    wine_run "$tree/bench_skin_alone.exe" "${engine#* }" | sed "s/^/SKIN ${engine%% *} /" | tee -a "$log" >&2
  done
done


if [ -n "$only" ]; then
  describe_run >> "$log"
  python3 bench/table.py "$log" --measured-only
  exit 0
fi

run_scan

run_backup
run_sevenzip

describe_run >> "$log"
table=$(python3 bench/table.py "$log")
echo "$table"
if [ -n "${BENCH_RECORD:-}" ]; then
  { python3 bench/table.py "$log" --markdown; if [ -f bench/bounds.md ]; then echo; cat bench/bounds.md; fi; } > bench/RESULTS.md
  # The README carries the same table between its two markers.
  python3 - "$log" <<'PY'
import subprocess, sys
table = subprocess.run(["python3", "bench/table.py", sys.argv[1]], capture_output=True, text=True, check=True).stdout
readme = open("README.md", encoding="utf-8").read()
start, end = "<!-- bench table -->", "<!-- end of bench table -->"
if start in readme and end in readme:
    head, rest = readme.split(start, 1)
    readme = head + start + "\n" + table.strip() + "\n" + end + rest.split(end, 1)[1]
    open("README.md", "w", encoding="utf-8").write(readme)
PY
  echo "written: bench/RESULTS.md and the table in README.md" >&2
fi
