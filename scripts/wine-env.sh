# Sourced by the scripts that run Windows programs under Wine.
kb_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${KB_WINEPREFIX:-$kb_root/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LC_ALL=zh_CN.UTF-8
export LANG=zh_CN.UTF-8

# Wine 8's loader ends at random, about once in 8,000 starts and silently
# under WINEDEBUG=-all ("failed to map the shared user data", exit code 1),
# when the kernel puts the randomised heap on the page Wine must map at
# 0x7ffe0000. Without address randomisation the heap stays below it. Where
# the system does not let a process turn randomisation off, Wine runs as is.
if setarch -R true >/dev/null 2>&1; then
  kb_wine_prefix=(setarch -R)
else
  kb_wine_prefix=()
fi
# Every start of a Wine program goes through here; what it starts inherits
# the setting.
kb_wine() {
  "${kb_wine_prefix[@]}" wine "$@"
}
# Starts one in the background with $! its own process, for a caller that
# measures or stops it: "kb_wine ... &" would run the function in a subshell,
# and $! would be that shell, not the program.
kb_wine_start() {
  "${kb_wine_prefix[@]}" wine "$@" &
}

# Creates the prefix once; parallel callers wait for the first one.
kb_wine_init() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.kb-ready" ]; then
      "${kb_wine_prefix[@]}" wineboot -i >/dev/null 2>&1 || true
      wineserver -w || true
      touch "$WINEPREFIX/.kb-ready"
    fi
    # The window frame's glyphs (minimise, maximise, close) are Marlett's.
    # Wine 8 as Debian builds it draws them only with a Marlett in the
    # prefix's own Fonts folder, and the letters "0 1 r" without; Debian's
    # fonts-wine ships the font.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
      cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
    fi
  ) 9>"$WINEPREFIX.lock"
}

kb_xvfb_pid=""
# A private Xvfb on a display it picks itself (-displayfd): parallel callers
# cannot race for the same display number.
kb_start_xvfb() {
  local numberFile i
  numberFile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${KB_XVFB_SCREEN:-1280x800}x24" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  kb_xvfb_pid=$!
  for i in $(seq 1 200); do
    [ -s "$numberFile" ] && break
    kill -0 "$kb_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  local n
  n="$(tr -dc 0-9 <"$numberFile")"
  rm -f "$numberFile"
  if [ -n "$n" ] && kill -0 "$kb_xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    return 0
  fi
  echo "wine-env: could not start Xvfb" >&2
  kb_stop_xvfb
  return 1
}
kb_stop_xvfb() {
  [ -n "$kb_xvfb_pid" ] && kill "$kb_xvfb_pid" 2>/dev/null || true
}
