#!/bin/bash
# The Linux side of the power-cut and full-disk tests, started by them from under Wine (which
# cannot wait for a Linux program): each command ends by making the file DONE, which the test
# waits for, with "ok" or what went wrong in it.
#
#   power_cut.sh prepare DONE VICTIM LOADER QQ_INSTALL WINRAR_FOLDER
#       a Wine prefix of its own for the program whose power is cut, with QQ and the stand-in
#       archiver recorded (made once, then kept)
#   power_cut.sh start DONE VICTIM LOADER [NAME=VALUE...] -- PROGRAM [ARGS...]
#       starts a Windows program in that prefix, detached
#   power_cut.sh cut DONE VICTIM [WATCHED]
#       once WATCHED exists (a glob; at once without one), every process of the prefix, its
#       wineserver included, is stopped in the same instant and then killed: nothing it held is
#       closed, flushed or deleted on close, as after a power cut
#   power_cut.sh cut-at-open DONE VICTIM PATTERN
#       the same cut in the instant a process of the prefix opens a file the glob PATTERN names,
#       on a drive mounted for the test: the kernel holds the opener in its open until the prefix
#       is stopped, so even a file that stands only for a moment is caught, before it is written
#   power_cut.sh mount DONE MOUNT_POINT SIZE_MB PREFIX LETTER
#       a tmpfs of that size given the drive letter in the prefix
#   power_cut.sh unmount DONE MOUNT_POINT PREFIX LETTER
#   power_cut.sh sweep DONE FOLDER PREFIX...
#       every drive mounted below FOLDER unmounted, and the letter R: of each prefix removed: what
#       a test that was itself killed left
set -u
command=$1 done_file=$2
shift 2
exec >"$done_file.log" 2>&1

finish() {
  echo "$1" >"$done_file.tmp"
  mv -f "$done_file.tmp" "$done_file"
  exit 0
}

# Every process whose environment names this prefix: its programs and its wineserver.
processes_of() {
  grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null | sed 's#^/proc/\([0-9]*\)/environ$#\1#' | grep -vx "$$"
}

unmount() {
  local point=$1 prefix=$2 letter=$3
  rm -f "$prefix/dosdevices/$letter:"
  if mountpoint -q "$point"; then umount "$point" || umount -l "$point"; fi
  rmdir "$point" 2>/dev/null
  return 0
}

# Stops every process of the prefix, those named and any started since, then kills them all and
# waits until each is gone: the moment of the cut is the moment of the first stop.
stop_all() {
  local victim=$1 later pid
  shift
  kill -STOP "$@" 2>/dev/null
  # A program started during the wait is stopped too; with the wineserver stopped, none can start.
  later=$(processes_of "$victim")
  kill -STOP $later 2>/dev/null
  kill -KILL "$@" $later 2>/dev/null
  for pid in "$@" $later; do
    while kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; do :; done
  done
  finish ok
}

case "$command" in
prepare)
  victim=$1 loader=$2 install=$3 winrar=$4
  export WINEPREFIX=$victim WINEDEBUG=-all LANG=zh_CN.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$victim/.brinkvale-ready" ]; then
    mkdir -p "$victim"
    "$loader" wineboot -i </dev/null || finish "wineboot failed"
    touch "$victim/.brinkvale-ready"
  fi
  "$loader" reg add 'HKLM\SOFTWARE\Tencent\QQ2009' /v Install /d "$install" /f /reg:32 </dev/null || finish "reg failed"
  "$loader" reg add 'HKCU\Software\WinRAR SFX' /v 'C%%Program Files%WinRAR' /d "$winrar" /f /reg:32 </dev/null ||
    finish "reg failed"
  # Wine writes its registry to disk only when the prefix's wineserver ends: let it end now, so
  # that a cut later in the test takes only what the cut program itself had not written, as on
  # a PC whose settings were saved long before the power went.
  wineserver -w
  finish ok
  ;;
start)
  victim=$1 loader=$2
  shift 2
  settings=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  env WINEPREFIX="$victim" WINEDEBUG=-all LANG=zh_CN.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    "${settings[@]}" setsid "$loader" "$@" </dev/null >/dev/null 2>&1 &
  finish ok
  ;;
cut)
  victim=$1 watched=${2:-}
  # Found before the wait, so that the cut follows the moment at once.
  pids=$(processes_of "$victim")
  [ -n "$pids" ] || finish "no process of $victim"
  if [ -n "$watched" ]; then
    # The moment the name appears is the moment to cut: the watcher sleeps on the file system's
    # notices (inotify) for the name's folder and the one above it, and stops the prefix as soon
    # as one wakes it and the name is there. The watcher wakes at real-time priority where it may,
    # so a busy machine delays the cut little; a name that stands only for a moment needs
    # cut-at-open instead.
    rt=()
    chrt -f 10 true 2>/dev/null && rt=(chrt -f 10)
    "${rt[@]}" /usr/bin/python3 -c '
import ctypes, glob, os, select, signal, sys, time
pattern, pids = sys.argv[1], [int(p) for p in sys.argv[2].split()]
libc = ctypes.CDLL(None, use_errno=True)
notices = libc.inotify_init1(os.O_CLOEXEC | os.O_NONBLOCK)
# Created, moved in, moved out, deleted: whatever can make or unmake a match, here or above.
mask = 0x100 | 0x80 | 0x40 | 0x200
watched = set()
deadline = time.monotonic() + 300
while True:
    folder = os.path.dirname(pattern)
    for path in (folder, os.path.dirname(folder)):
        if path not in watched and os.path.isdir(path) and libc.inotify_add_watch(notices, path.encode(), mask) >= 0:
            watched.add(path)
    if glob.glob(pattern):
        for pid in pids:
            try: os.kill(pid, signal.SIGSTOP)
            except OSError: pass
        sys.exit(0)
    if time.monotonic() > deadline: sys.exit(1)
    select.select([notices], [], [], 1.0)
    try:
        while os.read(notices, 65536): pass
    except BlockingIOError: pass
' "$watched" "$pids" || finish "$watched never appeared"
  fi
  stop_all "$victim" $pids
  ;;
cut-at-open)
  victim=$1 watched=$2
  pids=$(processes_of "$victim")
  [ -n "$pids" ] || finish "no process of $victim"
  # fanotify's permission notices for the opens on that mount: every open waits for our answer.
  # Others are allowed at once; the one that matches is left unanswered while the prefix is
  # stopped, and the kill ends it inside its open. The watcher never opens a file on the mount
  # itself, which would wait on its own answer.
  /usr/bin/python3 -c '
import ctypes, fnmatch, os, select, signal, struct, sys, time
pattern, pids = sys.argv[1], [int(p) for p in sys.argv[2].split()]
libc = ctypes.CDLL(None, use_errno=True)
libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p]
FAN_CLASS_CONTENT, FAN_CLOEXEC, FAN_MARK_ADD, FAN_MARK_MOUNT = 0x4, 0x1, 0x1, 0x10
FAN_OPEN_PERM, FAN_ALLOW, AT_FDCWD = 0x10000, 0x1, -100
notices = libc.fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, os.O_RDONLY | os.O_LARGEFILE)
if notices < 0: sys.exit("fanotify_init: " + os.strerror(ctypes.get_errno()))
if libc.fanotify_mark(notices, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM, AT_FDCWD,
                      os.path.dirname(pattern).encode()) < 0:
    sys.exit("fanotify_mark: " + os.strerror(ctypes.get_errno()))
deadline = time.monotonic() + 300
while time.monotonic() < deadline:
    if not select.select([notices], [], [], 1.0)[0]: continue
    data = os.read(notices, 65536)
    at = 0
    while at + 24 <= len(data):
        length, _, _, _, _, fd, _ = struct.unpack_from("=IBBHQii", data, at)
        at += length
        if fd < 0: continue
        if fnmatch.fnmatchcase(os.readlink("/proc/self/fd/%d" % fd), pattern):
            for pid in pids:
                try: os.kill(pid, signal.SIGSTOP)
                except OSError: pass
            sys.exit(0)
        os.write(notices, struct.pack("=iI", fd, FAN_ALLOW))
        os.close(fd)
sys.exit("never opened")
' "$watched" "$pids" || finish "$watched was never opened"
  stop_all "$victim" $pids
  ;;
mount)
  point=$1 size=$2 prefix=$3 letter=$4
  unmount "$point" "$prefix" "$letter"
  mkdir -p "$point" || finish "cannot make $point"
  mount -t tmpfs -o "size=${size}m" tmpfs "$point" || finish "cannot mount a tmpfs at $point"
  ln -sfn "$point" "$prefix/dosdevices/$letter:" || { unmount "$point" "$prefix" "$letter"; finish "cannot link"; }
  finish ok
  ;;
unmount)
  unmount "$1" "$2" "$3"
  finish ok
  ;;
sweep)
  folder=$1
  shift
  for point in "$folder"/*; do
    [ -d "$point" ] || continue
    for prefix in "$@"; do unmount "$point" "$prefix" r; done
  done
  finish ok
  ;;
*)
  finish "unknown command $command"
  ;;
esac
