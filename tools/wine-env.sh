# Sourced by the scripts that run programs under Wine: the private prefix, the GBK code page,
# a display (an Xvfb of the run's own for the tests) and one persistent wineserver for the whole run.
# Needs WINEPREFIX set by the caller; defines bv_wine_up and bv_wine_down.

export LANG=zh_CN.UTF-8
export WINEDEBUG=-all
# No first-run installers for .NET or the HTML engine, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

bv_started_xvfb=""
bv_started_server=""
bv_display_dir=""

# Whether this machine can run 32-bit Windows programs (it needs 32-bit Linux processes).
bv_can_run_win32() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Which build a script runs: the 32-bit product wherever this machine runs 32-bit Windows code,
# else a 64-bit build of the same sources. A BV_ARCH set by the caller is kept (to try the other
# build on purpose). Sets BV_ARCH and BV_BUILD_WHY.
bv_choose_build() {
  if [ -n "${BV_ARCH:-}" ]; then
    BV_BUILD_WHY="chosen by BV_ARCH"
    if [ "$BV_ARCH" = i686 ] && ! bv_can_run_win32; then
      echo "BV_ARCH=i686, but this machine cannot run 32-bit Windows code" >&2
      return 1
    fi
  elif bv_can_run_win32; then
    BV_ARCH=i686
    BV_BUILD_WHY="this machine runs 32-bit Windows code (the 32-bit Wine loader answers)"
  else
    BV_ARCH=x86_64
    BV_BUILD_WHY="this machine cannot run 32-bit code (the 32-bit Wine loader does not start), so the product is only checked as a file"
  fi
  export BV_ARCH BV_BUILD_WHY
}

# One line for a script's log: which build it ran and why.
bv_build_line() {
  local what="the i686 build, the 32-bit product itself"
  [ "$BV_ARCH" = i686 ] || what="the $BV_ARCH build of the same sources, not the 32-bit product"
  echo "$1: $what; $BV_BUILD_WHY"
}

# A script's first steps: install what is missing, choose the build and say which in the first
# line; the same line comes again last, with how the script ended, and Wine is taken down.
bv_begin() {
  BV_SCRIPT=$1
  bv_install_quietly
  bv_choose_build
  bv_build_line "$BV_SCRIPT"
  trap bv_end EXIT
}

bv_end() {
  local rc=$?
  bv_wine_down
  local ended="done"
  [ "$rc" -eq 0 ] || ended="FAILED (exit $rc)"
  echo "$(bv_build_line "$BV_SCRIPT") -- $ended"
  exit "$rc"
}

# Installs what is missing quietly; its output is shown only when it fails.
bv_install_quietly() {
  mkdir -p build
  if ! bash tools/install-deps.sh >build/install-deps.log 2>&1; then
    cat build/install-deps.log >&2
    return 1
  fi
}

bv_wine_loader() {
  if [ "${BV_ARCH:-i686}" = i686 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

bv_prepare_prefix() {
  local marker="$WINEPREFIX/.brinkvale-ready"
  [ -f "$marker" ] && return 0
  mkdir -p "$WINEPREFIX"
  "$(bv_wine_loader)" wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # A new prefix links the user's shell folders to $HOME; give it folders of its own.
  local user_dir
  for user_dir in "$WINEPREFIX"/drive_c/users/*; do
    [ -d "$user_dir" ] || continue
    local f
    for f in Desktop Documents Downloads Music Pictures Videos Templates; do
      if [ -L "$user_dir/$f" ]; then rm -f "$user_dir/$f"; mkdir -p "$user_dir/$f"; fi
    done
  done
  # One virtual desktop of a known size: frames are drawn and centring can be checked.
  cat > "$WINEPREFIX/bv-desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
REG
  "$(bv_wine_loader)" regedit /S "$(winepath_of "$WINEPREFIX/bv-desktop.reg")" >/dev/null 2>&1 || true
  wineserver -w
  touch "$marker"
}

winepath_of() { echo "Z:$(echo "$1" | sed 's#/#\\#g')"; }

# This run's own X server: the server picks a free display itself and tells us which (a display
# number is also an abstract socket, which another root or container on this machine holds
# unseen), and it lets in only clients with this run's random cookie, so an answer from the display
# is an answer from our server and no other run can draw on it.
bv_start_display() {
  bv_display_dir=$(mktemp -d /tmp/bv-display.XXXXXX)
  local cookie
  cookie=$(mcookie)
  : >"$bv_display_dir/server-auth"
  : >"$bv_display_dir/client-auth"
  xauth -q -f "$bv_display_dir/server-auth" add :0 . "$cookie"
  mkfifo "$bv_display_dir/number"
  Xvfb -displayfd 3 -auth "$bv_display_dir/server-auth" -screen 0 1024x768x24 -nolisten tcp \
       3>"$bv_display_dir/number" >"$bv_display_dir/xvfb.log" 2>&1 </dev/null &
  bv_started_xvfb=$!
  local n=""
  # The number comes once the server listens; an end of file, when it could not start.
  read -r -t 60 n <"$bv_display_dir/number" || true
  if [ -z "$n" ]; then
    echo "wine-env: Xvfb could not start a display of its own; its log ($bv_display_dir/xvfb.log):" >&2
    sed 's/^/  /' "$bv_display_dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n" XAUTHORITY="$bv_display_dir/client-auth"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  if ! kill -0 "$bv_started_xvfb" 2>/dev/null || ! xdpyinfo >/dev/null 2>&1; then
    echo "wine-env: the display $DISPLAY that our Xvfb reported does not answer with our cookie" >&2
    return 1
  fi
}

# The process id of the wineserver of $WINEPREFIX, if one runs: a wineserver works in the folder
# named after its prefix's device and inode.
bv_prefix_server() {
  local name pid
  name="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
  for pid in $(pgrep '^wineserver'); do  # wineserver, wineserver32, wineserver64
    [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$name" ] && { echo "$pid"; return 0; }
  done
  return 0
}

# Up to 60 s for a window of that name to be shown on our display. Until the desktop shows, the
# X server refuses Wine's moves of the pointer, and a test's pointer would stay where it was.
bv_wait_for_x_window() {
  local _
  for _ in $(seq 600); do
    xwininfo -name "$1" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    sleep 0.1
  done
  echo "wine-env: no window \"$1\" showed on $DISPLAY" >&2
  return 1
}

# Takes the prefix for this run: a second run in the same build folder waits for the first, as
# both would share one wineserver and its desktop.
bv_lock_prefix() {
  # A run that starts a new session in its own prefix (at another DPI, say) holds it already.
  [ "${bv_locked_prefix:-}" = "$WINEPREFIX" ] && return 0
  mkdir -p "$WINEPREFIX"
  exec {bv_prefix_lock}>"$WINEPREFIX.lock"
  if ! flock -n "$bv_prefix_lock"; then
    echo "wine-env: another run uses $WINEPREFIX; waiting for it to end"
    flock "$bv_prefix_lock"
  fi
  bv_locked_prefix=$WINEPREFIX
}

# own-display: always a display of the run's own, also where $DISPLAY is set (the tests).
bv_wine_up() {
  if [ "${1:-}" = own-display ] || [ -z "${DISPLAY:-}" ]; then bv_start_display || return 1; fi
  bv_lock_prefix
  bv_prepare_prefix
  # A wineserver already running for this prefix is not this run's (the lock says no run holds
  # it): it is used, and left running at the end.
  [ -n "$(bv_prefix_server)" ] || bv_started_server=1
  wineserver -p {bv_prefix_lock}>&-
  # Start the prefix's services and its desktop now, detached from our output: a test's wine
  # process would otherwise hand them the pipes CTest reads, and CTest would wait for them.
  "$(bv_wine_loader)" wineboot >/dev/null 2>&1 </dev/null {bv_prefix_lock}>&- || true
  setsid "$(bv_wine_loader)" explorer /desktop=Default,1024x768 >/dev/null 2>&1 </dev/null {bv_prefix_lock}>&- &
  bv_wait_for_x_window "Default - Wine desktop"
}

bv_wine_down() {
  if [ -n "$bv_started_server" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$bv_started_xvfb" ]; then
    kill "$bv_started_xvfb" 2>/dev/null || true
    wait "$bv_started_xvfb" 2>/dev/null || true
  fi
  [ -z "$bv_display_dir" ] || rm -rf "$bv_display_dir"
}
