# Sourced by the scripts that run Windows programs under Wine.
kb_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${KB_WINEPREFIX:-$kb_root/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LC_ALL=zh_CN.UTF-8
export LANG=zh_CN.UTF-8

# Creates the prefix once; parallel callers wait for the first one.
kb_wine_init() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.kb-ready" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w || true
      touch "$WINEPREFIX/.kb-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

kb_xvfb_pid=""
kb_start_xvfb() {
  local n
  for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      kb_xvfb_pid=$!
      local i
      for i in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.05
      done
      if kill -0 "$kb_xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
      fi
    fi
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}
kb_stop_xvfb() {
  [ -n "$kb_xvfb_pid" ] && kill "$kb_xvfb_pid" 2>/dev/null || true
}
