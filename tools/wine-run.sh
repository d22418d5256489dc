#!/usr/bin/env bash
# CTest's emulator: runs one test program under Wine with its output in a file, shown when it
# ends, so that a process it left behind (a Wine service, a killed program's archiver) cannot
# keep CTest waiting on the output pipe. A loader that dies of a signal is named as such, with the
# stack of its core where the system leaves one here, so a rare crash can be read from the log.
loader=$1; shift
out=$(mktemp)
ulimit -c unlimited 2>/dev/null || true
started=$(mktemp)
"$loader" "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
# Status 128+N is what a process killed by signal N ends with (a Windows exit code can look alike,
# so the line says what the status is, and a core, when there is one, settles it).
signal=$(( rc > 128 ? rc - 128 : 0 ))
if [ "$signal" -gt 0 ] && name=$(kill -l "$signal" 2>/dev/null); then
  echo "wine-run: the Wine loader ($loader) ended with status $rc, as one killed by signal $signal ($name) does, whatever the program printed above"
  core=$(find . -maxdepth 1 -type f -name 'core*' -newer "$started" 2>/dev/null | head -n 1)
  if [ -n "$core" ] && command -v gdb >/dev/null; then
    echo "wine-run: the stack of every thread in its core:"
    gdb -batch -nx -ex 'thread apply all bt 20' "$loader" "$core" 2>&1 | grep -E '^(Thread|#)' | head -n 120
    rm -f "$core"
  elif [ -n "$core" ]; then
    echo "wine-run: its core is $PWD/${core#./} (no gdb here to read it)"
  else
    echo "wine-run: no core was left in $PWD (core pattern: $(cat /proc/sys/kernel/core_pattern 2>/dev/null))"
  fi
fi
rm -f "$started"
exit $rc
