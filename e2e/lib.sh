# The end-to-end Wine session's environment: a private prefix on a virtual
# desktop, a private Xvfb (scripts/wine-env.sh), kbdrive as the trader's
# hands, tradesim's journal as the record of what reached the client.
# Sourced by scripts/demo.sh, and by the scenarios' session fixtures
# (e2e/conftest.py: the Xvfb, the prefix, the environment and kb_wine's
# command) so that both run Wine alike.

e2e_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KB_WINEPREFIX="${KB_E2E_WINEPREFIX:-$e2e_root/build/wineprefix-e2e}"
# shellcheck source=../scripts/wine-env.sh
source "$e2e_root/scripts/wine-env.sh"

e2e_log=/dev/null
e2e_kbd_pid=""

# Milliseconds since the epoch, for the harness's own timings.
e2e_now_ms() { date +%s%3N; }

# The session's display: KB_E2E_DPI dots per inch (96 unless set) on a
# screen as large in inches as 1280x800 pixels at 96 DPI, so a scaled run
# has the room a trader's scaled display has.
e2e_dpi="${KB_E2E_DPI:-96}"
e2e_screen="$(((1280 * e2e_dpi + 48) / 96))x$(((800 * e2e_dpi + 48) / 96))"
export KB_XVFB_SCREEN="$e2e_screen"

# Prefix with a virtual desktop of that size, so windows get frames, the
# shell's tray shows icons, and nothing of this session reaches another
# display. Wine reads the DPI when its processes start: a change of display
# ends the prefix's processes first.
e2e_prepare_prefix() {
  kb_wine_init
  if [ "$(cat "$WINEPREFIX/.kb-e2e-display" 2>/dev/null)" != "$e2e_dpi $e2e_screen" ]; then
    kb_wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    kb_wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$e2e_screen" /f >/dev/null 2>&1
    kb_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$e2e_dpi" /f >/dev/null 2>&1
    wineserver -w
    echo "$e2e_dpi $e2e_screen" >"$WINEPREFIX/.kb-e2e-display"
  fi
  if [ ! -f "$WINEPREFIX/.kb-e2e-fonts" ]; then
    # The bar's boxes use 宋体 (SimSun), which Wine lacks: its fallback is a
    # wide sans face in which a six-digit code no longer fits the code box.
    # AR PL UMing is a Song face of SimSun's build.
    local face
    for face in 宋体 SimSun; do
      kb_wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d 'AR PL UMing CN' /f >/dev/null 2>&1
    done
    wineserver -w
    touch "$WINEPREFIX/.kb-e2e-fonts"
  fi
  if [ ! -f "$WINEPREFIX/.kb-e2e-txt" ]; then
    # Windows opens a .txt file in Notepad (the about box's LICENSE.txt);
    # Wine's prefix has the txtfile class but not the extension's link to it.
    kb_wine reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.kb-e2e-txt"
  fi
}

# Starts kbdrive as a co-process; kb sends it one command and prints the answer.
e2e_start_driver() {
  local exe="$1"
  # The mouse works through X, as a hand's would (see kbdrive's Xdo);
  # without xdotool kbdrive uses SendInput.
  if command -v xdotool >/dev/null; then
    export KB_POINTER_FROM_SCRIPT=1
  fi
  coproc KBD { exec "${kb_wine_prefix[@]}" wine "$exe" 2>>"$e2e_log"; }
  e2e_kbd_pid=$KBD_PID
  # Copies of the co-process's pipes: bash closes the originals in
  # subshells, and each scenario runs in one.
  exec 7>&"${KBD[1]}" 8<&"${KBD[0]}"
  # The first answer also proves that the Wine session is up.
  kb tick >/dev/null
}

e2e_stop_driver() {
  if [ -n "$e2e_kbd_pid" ] && kill -0 "$e2e_kbd_pid" 2>/dev/null; then
    echo quit >&7 2>/dev/null || true
    local i
    for i in $(seq 1 100); do
      kill -0 "$e2e_kbd_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$e2e_kbd_pid" 2>/dev/null || true
  fi
  e2e_kbd_pid=""
}

# kb CMD ARG...: one kbdrive command; prints its answer, fails on "fail ...".
kb() {
  local line="" arg
  for arg in "$@"; do
    case "$arg" in
      "" | *" "*) line+=" \"$arg\"" ;;
      *) line+=" $arg" ;;
    esac
  done
  echo "${line# }" >&7
  local reply="" args
  while :; do
    if ! IFS= read -r -t 60 reply <&8; then
      echo "kbdrive did not answer: ${line# }" >&2
      return 1
    fi
    reply="${reply%$'\r'}"
    [ "${reply%% *}" = xdo ] || break
    read -r -a args <<<"${reply#xdo }"
    # kbdrive fails its command on any answer but "done".
    if xdotool "${args[@]}" 2>>"$e2e_log"; then
      echo done >&7
    else
      echo failed >&7
    fi
  done
  echo ">> ${line# }" >>"$e2e_log"
  echo "<< $reply" >>"$e2e_log"
  printf '%s\n' "${reply#ok }"
  [ "${reply%% *}" = ok ]
}

# wait_journal FILE FRAGMENT [MS]: until a line of FILE holds FRAGMENT
# (fixed string); prints that line.
wait_journal() {
  local file="$1" fragment="$2" ms="${3:-5000}"
  local deadline=$(($(e2e_now_ms) + ms)) line
  while :; do
    if [ -f "$file" ] && line="$(grep -F -m1 -- "$fragment" "$file")"; then
      printf '%s\n' "$line"
      return 0
    fi
    [ "$(e2e_now_ms)" -ge "$deadline" ] && return 1
    sleep 0.02
  done
}

# count_journal FILE FRAGMENT: how many lines hold FRAGMENT.
count_journal() {
  [ -f "$1" ] || { echo 0; return; }
  grep -c -F -- "$2" "$1" || true
}

screenshot() {
  kb settle >/dev/null || true
  import -display "$DISPLAY" -window root "$1" 2>>"$e2e_log" || echo "screenshot failed: $1" >>"$e2e_log"
}
