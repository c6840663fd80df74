#!/usr/bin/env bash
# End-to-end scenarios: kitebar.exe against tradesim.exe under Wine, driven
# from outside with real keystrokes and clicks (kbdrive), checked against
# tradesim's journal. Screenshots and journals go to artifacts/e2e/.
#
#   e2e/run.sh [--dpi N] [BUILD_DIR] [SCENARIO...]     BUILD_DIR defaults to build/win
#
# Artefacts go to artifacts/e2e (artifacts/e2e-NAME for a build folder
# build/NAME other than build/win; -dpiN added for a display of N DPI,
# 96 by default, as a trader's display scaled to N/96).
#
# Every scenario starts from a deleted HKLM\Software\Kitebar (it writes the
# settings it needs) and fresh programs. Waits are bounded wait-untils, never
# fixed sleeps.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KB_E2E_DPI=96
if [ "${1:-}" = --dpi ]; then
  KB_E2E_DPI="${2:-}"
  [[ "$KB_E2E_DPI" =~ ^[1-9][0-9]*$ ]] || { echo "e2e: --dpi needs a number of dots per inch, such as 144" >&2; exit 2; }
  shift 2
fi
build="$(cd "${1:-$root/build/win}" && pwd)"
shift || true
# Runs for different build folders (each helper has its own) keep apart:
# a Wine session and an artefacts folder of their own.
suffix=""
[ "$(basename "$build")" = win ] || suffix="-$(basename "$build")"
export KB_E2E_WINEPREFIX="${KB_E2E_WINEPREFIX:-$root/build/wineprefix-e2e$suffix}"
source "$root/e2e/lib.sh"

artifacts="$root/artifacts/e2e$suffix"
[ "$KB_E2E_DPI" = 96 ] || artifacts+="-dpi$KB_E2E_DPI"
rm -rf "$artifacts"
mkdir -p "$artifacts"
e2e_log="$artifacts/harness.log"
: >"$e2e_log"

tradesim="$build/tradesim/tradesim.exe"
kitebar="$build/app/kitebar.exe"
kbdrive="$build/e2e/kbdrive.exe"
for exe in "$tradesim" "$kbdrive"; do
  [ -f "$exe" ] || { echo "e2e: $exe is missing (build the Windows configuration first)" >&2; exit 1; }
done

started=$(e2e_now_ms)
unset DISPLAY
kb_start_xvfb
trap 'e2e_stop_driver; kb_stop_xvfb' EXIT
e2e_prepare_prefix
e2e_start_driver "$kbdrive"

passed=0
failed=0
skipped=0
failures=()
journal=""
scenario_name=""

# ---- helpers for the scenarios

# A design length of 96-DPI pixels on this run's display, rounded as the
# bar rounds it.
scaled() { echo $((($1 * KB_E2E_DPI + 48) / 96)); }

fail() {
  echo "    FAIL: $*" | tee -a "$e2e_log"
  return 1
}

expect_journal() {  # FRAGMENT [MS]
  wait_journal "$journal" "$1" "${2:-5000}" >/dev/null || fail "journal has no \"$1\""
}

start_tradesim() {  # key=value ...
  # The client shows its order page as it handles F6, so the bar's 200 ms
  # wait after F6 is the only time it has to be there: a 100 ms switch left
  # half of that to a host where a timer can fire a second late. (The native
  # tests cover clients that switch later.)
  kb start tradesim "$tradesim" --journal "$journal" --state "$journal.state" switch-delay=0 "$@" >/dev/null
  wait_journal "$journal" " ready" 15000 >/dev/null || fail "tradesim did not start"
}

kitebar_built() { [ -f "$kitebar" ]; }

start_kitebar() {
  kb start kitebar "$kitebar" >/dev/null
  kb wait-class KitebarForm 15000 >/dev/null || fail "the bar did not appear"
}

# Settings of the bar as REG_DWORD values; the bar reads them when it is
# shown, so they go in before start_kitebar (reset_session deleted the key).
bar_settings() {  # NAME=VALUE ...
  local pair
  for pair in "$@"; do
    kb_wine reg add 'HKLM\Software\Kitebar' /v "${pair%%=*}" /t REG_DWORD /d "${pair#*=}" /f /reg:32 >/dev/null 2>&1 ||
      fail "cannot set ${pair%%=*} in the registry"
  done
}

# Once tradesim journals the mark, every message posted to it before has
# been handled: what is not in the journal by then was never posted.
journal_mark() {  # word
  kb tradesim mark "$1" >/dev/null || fail "tradesim took no mark"
  expect_journal "marked $1" 3000
}

# A mark posted after tradesim's tick reached `tick`: marks until one is
# handled at that tick or later, then one more, which was posted after it.
# Whatever the bar posted before that tick is in the journal ahead of it.
journal_mark_after() {  # tick word
  local n=0
  while :; do
    n=$((n + 1))
    journal_mark "probe-$n-$2"
    [ "$(journal_tick "marked probe-$n-$2" 1)" -lt "$1" ] || break
    sleep 0.05
  done
  journal_mark "$2"
}

trading_title=网上股票交易系统

expect_front() {
  local why
  why="$(kb foreground-is "$trading_title" 3000)" || fail "the trading window is not in front: $why"
}

# The tick of the N-th journal line holding FRAGMENT.
journal_tick() {  # fragment n
  grep -F -- "$1" "$journal" | sed -n "${2}p" | cut -d' ' -f1
}

reset_session() {
  kb stop kitebar >/dev/null 2>&1 || true
  kb stop tradesim >/dev/null 2>&1 || true
  # A client the bar started, left by a failed scenario.
  if kb tradesim quit >/dev/null 2>&1; then
    kb wait-gone TradesimLog 5000 >/dev/null 2>&1 || true
  fi
  kb reg-delete HKLM 'Software\Kitebar' >/dev/null
  kb reg-delete HKCU 'Software\Kitebar' >/dev/null
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Kitebar
}

# ---- scenarios: tradesim answers Kitebar's own driver

scenario_tradesim_order_page() {
  start_tradesim
  expect_journal "page query shown"
  kb driver-map >/dev/null || fail "control map: $(kb driver-map || true)"
  expect_journal "key F6 MainWindow"
  expect_journal "page order shown"
}

scenario_tradesim_orders() {
  start_tradesim start-page=order
  kb driver-order buy 600000 0 0 1000 submit >/dev/null
  expect_journal "fill #1 buy 600000 qty 1000 at 10.51"
  expect_journal "select BuyTypeCombo 0"
  kb driver-order sell 000002 3 0 2300 submit >/dev/null
  expect_journal "order #2 sell 000002 万科A 3-即时成交剩余撤销"
  expect_journal "fill #2 sell 000002 qty 2300 at 8.01"
  kb driver-order buy 000001 0 4 500 submit >/dev/null  # 卖五 12.39 fills at 卖一
  expect_journal "fill #3 buy 000001 qty 500 at 12.35"
  local rows
  rows="$(kb driver-copy)"
  case "$rows" in
    *"证券代码"*"可用余额"*"600000	浦发银行	6000	5000"*"000001	平安银行	500	0"*) ;;
    *) fail "grid copy: $rows" ;;
  esac
  expect_journal "copy holdings to clipboard (2 rows)"
}

scenario_tradesim_cancels() {
  # Limit orders at the last price, between bid and ask, wait in the book.
  start_tradesim start-page=order "holding=600036 招商银行 1000 1000 30.00"
  kb driver-order buy 600036 0 5 100 submit >/dev/null
  kb driver-order sell 600036 0 5 200 submit >/dev/null
  kb driver-order buy 000001 0 5 100 submit >/dev/null
  expect_journal "open #1 waits at 35.08"
  expect_journal "open #2 waits at 35.08"
  expect_journal "open #3 waits at 12.34"
  kb driver-cancel last >/dev/null
  expect_journal "cancel #3 buy 000001"
  kb driver-cancel sells >/dev/null
  expect_journal "cancel #2 sell 600036"
  kb driver-cancel all >/dev/null
  expect_journal "cancel #1 buy 600036"
  kb driver-cancel buys >/dev/null
  expect_journal "cancel buys: nothing to cancel"
}

scenario_tradesim_login() {
  start_tradesim start=login login-edits=disabled
  kb wait-window 用户登录 5000 >/dev/null
  kb driver-login 880012345678 135790 9999 >/dev/null
  expect_journal "login failed for account \"880012345678\""
  kb driver-login 880012345678 135790 2468 >/dev/null
  expect_journal "login ok for account 880012345678"
  kb wait-window 网上股票交易系统 5000 >/dev/null || fail "no main window after the login"
  kb wait-gone 用户登录 5000 >/dev/null || fail "the login window stayed"
}

# One click on a box's button, and the client journals the answer.
press_box_button() {  # box-title button-text journal-fragment
  local why
  why="$(kb click-child "$1" Button "$2")" || fail "no click on $2 in $1: $why"
  wait_journal "$journal" "$3" 5000 >/dev/null || fail "$2 in $1 did not answer the box"
}

# The client's answers: a confirmation whose 是 books the order and shows
# its contract number, and a notice over the main window from the control
# channel. kbdrive presses the boxes' buttons as the trader would.
scenario_tradesim_answers() {
  start_tradesim start-page=order answer=confirm
  kb driver-order buy 600000 0 0 1000 submit >/dev/null
  expect_journal "dialog 委托确认 shown: 操作类别：买入 | 证券代码：600000 | 证券名称：浦发银行 | 委托价格：10.51 | 委托数量：1000"
  kb wait-window 委托确认 3000 >/dev/null || fail "no confirmation box"
  screenshot "$artifacts/tradesim_answers-confirm.png"
  [ "$(count_journal "$journal" "order #")" -eq 0 ] || fail "booked before the confirmation"
  press_box_button 委托确认 "是(&Y)" "dialog 委托确认 answered yes"
  expect_journal "order #1 buy 600000"
  expect_journal "dialog 提示 shown: 您的买入委托已成功提交， | 合同编号：1001"
  kb wait-window 提示 3000 >/dev/null || fail "no result box"
  screenshot "$artifacts/tradesim_answers-result.png"
  press_box_button 提示 确定 "dialog 提示 answered yes"
  kb tradesim dialog "系统将于今晚 22:00 维护" >/dev/null
  expect_journal "dialog 提示 shown: 系统将于今晚 22:00 维护"
}

# ---- scenarios: kitebar.exe driven as a trader would
# ---- the bar's answers: its order journal and its balloons

# %LOCALAPPDATA%\Kitebar\orders-YYYYMMDD.csv of the prefix's user; every
# scenario starts without one, so the file there is today's.
order_journal() {
  local file
  for file in "$WINEPREFIX"/drive_c/users/*/AppData/Local/Kitebar/orders-*.csv; do
    [ -f "$file" ] && { printf '%s\n' "$file"; return 0; }
  done
  return 1
}

# The journal's row of the N-th command (1 the first), its time taken off.
order_row() {  # n ms
  local deadline=$(($(e2e_now_ms) + $2)) file rows
  while :; do
    if file="$(order_journal)"; then
      rows="$(tail -n +2 "$file" | tr -d '\r')"
      if [ "$(wc -l <<<"$rows")" -ge "$1" ] && [ -n "$rows" ]; then
        sed -n "${1}p" <<<"$rows" | cut -d, -f2-
        return 0
      fi
    fi
    [ "$(e2e_now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

expect_order_row() {  # n row ms
  local got
  got="$(order_row "$1" "${3:-8000}")" || fail "no row $1 in the order journal: $(cat "$(order_journal)" 2>/dev/null || true)"
  [ "$got" = "$2" ] || fail "order journal row $1: \"$got\", not \"$2\""
}

# The tray icon's balloon: a tooltip window over the tray corner, not the
# bar's own hints, which show at the bar.
expect_balloon() {  # picture
  local deadline=$(($(e2e_now_ms) + 5000)) list
  while :; do
    list="$(kb windows)" || true
    grep -q -E 'tooltips_class32 "[^"]*" [0-9]+,[67][0-9][0-9],' <<<"${list//|/$'\n'}" && break
    [ "$(e2e_now_ms)" -lt "$deadline" ] || fail "no balloon over the tray: $list"
    sleep 0.1
  done
  screenshot "$1"
}

# Ctrl+F11 with auto-submit: the order button is pressed, the client's answer
# (or its silence) is in the journal and in a balloon, and the box the client
# shows stays for the trader.
answer_scenario() {  # mode outcome
  bar_settings cbSubmit=1 wtSH=0
  start_tradesim "answer=$1"
  start_kitebar
  hotkey_order ctrl+F11 600000 1000
  expect_journal "click BuyButton" 3000
  expect_order_row 1 "买入,600000,浦发银行,买入,限价委托,10.54,1000,是,$2"
  expect_balloon "$artifacts/answer_$1-balloon.png"
  if [ "$1" != none ]; then
    [ "$(count_journal "$journal" "answered")" -eq 0 ] || fail "the bar answered the client's box"
    # The holdings read after the order does not go in behind the box: it
    # would start (F6) 1000 ms after the click and copy 300 ms later.
    local click
    click="$(journal_tick "click BuyButton" 1)"
    journal_mark_after $((click + 1800)) after
    [ "$(awk -v t="$click" '$1 > t && /key F6 MainWindow/' "$journal" | wc -l)" -eq 0 ] ||
      fail "the holdings read started behind the box"
    [ "$(count_journal "$journal" "key Ctrl+C HoldingsGrid")" -eq 0 ] || fail "the holdings were read behind the box"
  fi
}

scenario_answer_none() { answer_scenario none "已按下委托按钮，交易系统没有提示"; }
scenario_answer_confirm() {
  answer_scenario confirm "【委托确认】操作类别：买入 证券代码：600000 证券名称：浦发银行 委托价格：10.54 委托数量：1000 您是否确认以上委托？"
}
scenario_answer_result() { answer_scenario result "【提示】您的买入委托已成功提交， 合同编号：1001"; }
scenario_answer_error() { answer_scenario error "【提示】委托失败：当前时间不允许委托"; }

# A notice of the client left open: Ctrl+F11 sends nothing, and says which
# box is in the way.
scenario_dialog_in_the_way() {
  bar_settings cbSubmit=1
  start_tradesim
  start_kitebar
  kb tradesim dialog "系统将于今晚 22:00 维护" >/dev/null
  expect_journal "dialog 提示 shown: 系统将于今晚 22:00 维护"
  hotkey_order ctrl+F11 600000 1000
  expect_order_row 1 "买入,600000,浦发银行,买入,2-最优五档成交剩余转限价,,1000,否,没有发送：交易系统有对话框没有关闭：【提示】系统将于今晚 22:00 维护"
  expect_balloon "$artifacts/dialog_in_the_way-balloon.png"
  journal_mark after
  [ "$(count_journal "$journal" "key F6")" -eq 0 ] || fail "a key reached the client behind its box"
}

# The trader lets go of Ctrl 300 ms after F11: the bar waits for it, so the
# client reads F6, not Ctrl+F6.
scenario_hotkey_ctrl_held() {
  start_tradesim
  start_kitebar
  bar_order 600000 300
  local tick f6
  # Wine sets Ctrl, Shift and Alt to what X says they are whenever a window
  # takes a crossing event (X sends a keymap with it), and X does not know
  # of keys pressed through SendInput: a crossing left from bar_order's
  # clicks, taken while Ctrl is held, lets go of Ctrl for the bar. Every
  # window handles what it has first.
  kb settle >/dev/null
  tick="$(kb key-hold ctrl+F11 300)"
  f6="$(wait_journal "$journal" "key F6 MainWindow" 3000)" || fail "no F6 reached the client: $(grep -F "key " "$journal" || true)"
  [ "$(count_journal "$journal" "key Ctrl+F6")" -eq 0 ] || fail "the client read Ctrl+F6"
  expect_journal "text BuyQuantityEdit \"300\"" 3000
  echo "ctrl_held: Ctrl+F11, Ctrl up 300 ms later -> F6 $((${f6%% *} - tick)) ms" >>"$artifacts/timings.txt"
  ((${f6%% *} - tick >= 290)) || fail "F6 came $((${f6%% *} - tick)) ms after the hotkey, before Ctrl was up"
}


# The shell's tray corner of the virtual desktop, as an image.
tray_shot() {
  import -display "$DISPLAY" -window root -gravity SouthEast -crop "$(scaled 240)x$(scaled 20)+0+0" +repage "$1" \
    2>>"$e2e_log" || fail "no picture of the tray corner"
}

# The number of differing pixels of two pictures. A comparison that could
# not be made is a failure, never a difference.
pixels_differing() {  # a.png b.png
  local diff
  diff="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
  if ! [[ "${diff%% *}" =~ ^[0-9]+$ ]]; then
    fail "cannot compare $1 with $2: $diff" >&2
    return 1
  fi
  echo "${diff%% *}"
}

# Wine's tray draws its icons without windows of their own: an icon shows as
# a change in the tray corner against a picture taken before.
wait_tray_icon() {  # before.png after.png
  local deadline=$(($(e2e_now_ms) + 3000))
  local differing
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    tray_shot "$2" || return 1
    differing="$(pixels_differing "$1" "$2")" || return 1
    [ "$differing" != 0 ] && return 0
    sleep 0.1
  done
  fail "no tray icon appeared"
}

scenario_startup() {
  start_tradesim
  tray_shot "$artifacts/startup-tray-before.png"
  start_kitebar
  local info
  info="$(kb info KitebarForm)"
  echo "    bar: $info" >>"$e2e_log"
  case "$info" in
    *"rect=828,32,"*) ;;
    *) fail "bar not at its designed place 828,32: $info" ;;
  esac
  wait_tray_icon "$artifacts/startup-tray-before.png" "$artifacts/startup-tray.png"
  # Two programs, one bar; the settings dialog stays hidden.
  kb children Shell_TrayWnd >>"$e2e_log" || true
}

# How many visible bars there are.
count_bars() {
  local list
  list="$(kb windows)" || return 1
  grep -c -F -- "KitebarForm " <<<"${list//|/$'\n'}" || true
}

# A second kitebar.exe shows the running bar, hidden as it was, in front, and
# ends: one bar, one tray icon.
scenario_second_start() {
  start_tradesim
  tray_shot "$artifacts/second_start-tray-before.png"
  start_kitebar
  wait_tray_icon "$artifacts/second_start-tray-before.png" "$artifacts/second_start-tray-one.png"
  main_menu 最小化
  kb wait-gone KitebarForm 5000 >/dev/null || fail "the bar did not hide"
  kb start kitebar2 "$kitebar" >/dev/null
  local code
  code="$(kb exited kitebar2 10000)" || fail "the second kitebar.exe kept running"
  [ "$code" = 0 ] || fail "the second kitebar.exe ended with $code"
  kb wait-class KitebarForm 5000 >/dev/null || fail "the hidden bar was not shown"
  kb foreground-is KitebarForm 3000 >/dev/null || fail "the bar is not in front: $(kb foreground-is KitebarForm 1 || true)"
  [ "$(count_bars)" -eq 1 ] || fail "not one bar: $(kb windows)"
  tray_shot "$artifacts/second_start-tray.png"
  [ "$(pixels_differing "$artifacts/second_start-tray-one.png" "$artifacts/second_start-tray.png")" = 0 ] ||
    fail "the tray changed: a second icon?"
}

# Types a code and a quantity into the bar and gives the focus to another
# program. The code goes in once the pickup has filled the box with the
# chart's stock: from then on a typed code stays until the chart moves.
bar_order() {  # code quantity
  local deadline=$(($(e2e_now_ms) + 3000))
  until [ -n "$(kb text KitebarForm Edit 1 || true)" ]; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || fail "the pickup never filled the code box"
    sleep 0.05
  done
  kb set-text KitebarForm Edit 1 "$1" >/dev/null
  kb set-text KitebarForm Edit 2 "$2" >/dev/null
  kb foreground TradesimLog >/dev/null
  kb foreground-is TradesimLog 2000 >/dev/null || fail "tradesim's log did not take the focus"
}

# bar_order, then the hotkey pressed in the other program. The bar waits for
# the trader to let go of Ctrl before its first key, but the client's thread,
# which had the keyboard, may take the bar's posted F6 before the release
# still waiting in its input queue: the journal then shows Ctrl+F6 (and the
# client switches pages all the same). The order scenarios look for the key
# alone; hotkey_ctrl_held is about the modifiers.
hotkey_order() {  # hotkey code quantity
  bar_order "$2" "$3"
  hotkey_tick="$(kb key "$1")"
}

# Shanghai with the default order type (item 2, a market type): no price is
# typed, the quantity is.
scenario_hotkey_buy() {
  start_tradesim
  start_kitebar
  hotkey_order ctrl+F11 600000 300
  expect_journal "F6 MainWindow" 3000
  expect_journal "F1 OrderPage" 3000
  expect_journal "text BuyCodeEdit \"600000\"" 3000
  expect_journal "select BuyTypeCombo 2 \"2-最优五档成交剩余转限价\"" 3000
  local last
  last="$(wait_journal "$journal" "text BuyQuantityEdit \"300\"" 3000)" || fail "no quantity reached tradesim"
  [ "$(count_journal "$journal" "text BuyPriceEdit")" -eq 0 ] || fail "a price was typed for a market order"
  # What was typed into the bar stayed there.
  [ "$(count_journal "$journal" "key 0x")" -eq 0 ] || fail "keys typed into the bar reached tradesim"
  echo "    Ctrl+F11 at $hotkey_tick, quantity at ${last%% *}: $((${last%% *} - hotkey_tick)) ms" | tee -a "$e2e_log"
  echo "hotkey_buy: Ctrl+F11 -> last input $((${last%% *} - hotkey_tick)) ms" >>"$artifacts/timings.txt"
  expect_front
}

# One click on 买 enters the buy once: one page switch, one code, one
# quantity. A second entry from the same click would run inside the first
# one's waits, so it would be in the journal by the time the first has
# brought the client to the front.
scenario_click_buy() {
  start_tradesim
  start_kitebar
  bar_order 600000 300
  local why
  why="$(kb click-child KitebarForm Button 买)" || fail "no click on 买: $why"
  expect_journal "text BuyQuantityEdit \"300\"" 5000
  expect_front
  journal_mark clicked
  [ "$(count_journal "$journal" "key F6 MainWindow")" -eq 1 ] || fail "not one F6: $(grep -F F6 "$journal" | tr '\n' ';')"
  [ "$(count_journal "$journal" "text BuyCodeEdit")" -eq 1 ] || fail "the code was entered more than once"
  [ "$(count_journal "$journal" "text BuyQuantityEdit")" -eq 1 ] || fail "the quantity was entered more than once"
}

# A quote of the scenarios' own, so that the price levels are known here:
# 卖一 10.61, 卖二 10.62 ... 买一 10.60 ...
pufa_quote="quote=600000 浦发银行 10.61 10.62 10.63 10.64 10.65 10.60 10.59 10.58 10.57 10.56 10.60"

# Auto-submit on, the limit order at 卖二价: Ctrl+F11 buys at 10.62, the
# client fills at 卖一 and says nothing, and once the 3000 ms watch for its
# answer are over the bar reads the holdings.
scenario_submit_on() {
  bar_settings cbSubmit=1 wtSH=0 xjBuy=1
  start_tradesim "$pufa_quote"
  start_kitebar
  hotkey_order ctrl+F11 600000 1000
  expect_journal "text BuyCodeEdit \"600000\"" 3000
  expect_journal "select BuyTypeCombo 0 \"限价委托\"" 3000
  expect_journal "text BuyPriceEdit \"10.62\"" 3000
  expect_journal "text BuyQuantityEdit \"1000\"" 3000
  expect_journal "click BuyButton" 3000
  expect_journal "order #1 buy 600000 浦发银行 限价委托 price 10.62 qty 1000"
  expect_journal "fill #1 buy 600000 qty 1000 at 10.61"
  expect_front
  local copy
  copy="$(wait_journal "$journal" "key Ctrl+C HoldingsGrid" 6000)" || fail "the holdings were not read after the buy"
  expect_journal "copy holdings to clipboard (2 rows)"
  local click refresh
  click="$(journal_tick "click BuyButton" 1)"
  refresh="$(journal_tick "F6 MainWindow" 2)"
  [ -n "$refresh" ] || fail "no F6 before the holdings read"
  # The refresh follows the watch (a lower bound only).
  [ $((refresh - click)) -ge 2900 ] || fail "the holdings were read $((refresh - click)) ms after the click"
  [ "$(count_journal "$journal" "key 0x")" -eq 0 ] || fail "keys typed into the bar reached tradesim"
  local total=$((${copy%% *} - hotkey_tick))
  echo "    Ctrl+F11 at $hotkey_tick, holdings Ctrl+C at ${copy%% *}: $total ms (waits before it: 3900 ms)" |
    tee -a "$e2e_log"
  echo "submit_on: Ctrl+F11 -> holdings Ctrl+C $total ms; click -> refresh F6 $((refresh - click)) ms" \
    >>"$artifacts/timings.txt"
}

# Auto-submit off: the same order is filled in and left for the trader.
scenario_submit_off() {
  bar_settings cbSubmit=0 wtSH=0 xjBuy=1
  start_tradesim "$pufa_quote"
  start_kitebar
  hotkey_order ctrl+F11 600000 1000
  expect_journal "text BuyCodeEdit \"600000\"" 3000
  expect_journal "select BuyTypeCombo 0 \"限价委托\"" 3000
  expect_journal "text BuyPriceEdit \"10.62\"" 3000
  expect_journal "text BuyQuantityEdit \"1000\"" 3000
  # The bar brings the client to the front after its last post.
  expect_front
  journal_mark entered
  [ "$(count_journal "$journal" "click BuyButton")" -eq 0 ] || fail "BuyButton was clicked with auto-submit off"
  [ "$(count_journal "$journal" "order #")" -eq 0 ] || fail "an order was booked with auto-submit off"
}

# A Shenzhen code at a market type (not the default one): no price is typed,
# the sell is booked at market and the holdings are read after it.
scenario_shenzhen_market_sell() {
  bar_settings cbSubmit=1 wtSZ=3 xjSell=0
  start_tradesim
  start_kitebar
  hotkey_order ctrl+F12 000002 1000
  expect_journal "F2 OrderPage" 3000
  expect_journal "text SellCodeEdit \"000002\"" 3000
  expect_journal "select SellTypeCombo 3 \"3-即时成交剩余撤销\"" 3000
  expect_journal "text SellQuantityEdit \"1000\"" 3000
  expect_journal "click SellButton" 3000
  expect_journal "order #1 sell 000002 万科A 3-即时成交剩余撤销"
  expect_journal "fill #1 sell 000002 qty 1000 at 8.01"
  [ "$(count_journal "$journal" "text SellPriceEdit")" -eq 0 ] || fail "a price was typed for a market order"
  expect_front
  expect_journal "key Ctrl+C HoldingsGrid" 6000
  expect_journal "copy holdings to clipboard (2 rows)"
}

# With the bar's 限价 box ticked the limit order is entered at the default
# sell price level, 买四价 (Static 1035, beside the sell code Edit 1035).
scenario_hotkey_sell() {
  start_tradesim
  start_kitebar
  kb check-child KitebarForm Button 限价 on >/dev/null
  hotkey_order ctrl+F12 000002 1000
  expect_journal "F2 OrderPage" 3000
  expect_journal "text SellCodeEdit \"000002\"" 3000
  expect_journal "select SellTypeCombo 0 \"限价委托\"" 3000
  expect_journal "text SellPriceEdit \"7.98\"" 3000  # default level 买四价
  expect_journal "text SellQuantityEdit \"1000\"" 3000
}

# until_answer EXPECTED MS COMMAND...: until kbdrive answers the command
# with EXPECTED; on a timeout prints the last answer and fails.
until_answer() {
  local expected="$1" ms="$2"
  shift 2
  local deadline=$(($(e2e_now_ms) + ms)) got=""
  while :; do
    got="$(kb "$@")" || true
    [ "$got" = "$expected" ] && return 0
    [ "$(e2e_now_ms)" -lt "$deadline" ] || break
    sleep 0.05
  done
  printf '%s\n' "$got"
  return 1
}

wait_code() {  # code [ms]
  local code
  code="$(until_answer "$1" "${2:-3000}" text KitebarForm Edit 1)" || fail "the bar's code box reads \"$code\", not $1"
}

# 大智慧 is watched from the start and found by name in the code table;
# 交易师 once ticked in the menu, with the code in its title.
scenario_chart_pickup() {
  start_tradesim "chart=dzh 000001" "chart=kingtrader 000002"
  start_kitebar
  wait_code 000001
  kb tradesim chart dzh 600000 >/dev/null
  wait_code 600000
  # A stock of the current listing, not in the 2016 one.
  kb tradesim chart dzh 300750 >/dev/null
  wait_code 300750
  main_menu "监控交易师(KingTrader)"
  kb tradesim chart-title dzh "大智慧 行情" >/dev/null  # no stock shown
  wait_code 000002
}

# A code typed into the bar stays while the chart shows the same stock: no
# tick of the pickup in 2.5 s (at least two) takes it away. The chart moving
# to another stock replaces it.
scenario_typed_code_stays() {
  start_tradesim "chart=dzh 000001"
  start_kitebar
  wait_code 000001
  kb set-text KitebarForm Edit 1 600036 >/dev/null
  local deadline=$(($(e2e_now_ms) + 2500)) code
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    code="$(kb text KitebarForm Edit 1)" || true
    [ "$code" = 600036 ] || fail "the typed code was replaced by \"$code\""
    sleep 0.1
  done
  kb tradesim chart dzh 000002 >/dev/null
  wait_code 000002
}

# A 大智慧 name the code table does not know: the box keeps its code and the
# trader is told in a balloon of the tray icon, which takes no focus.
scenario_unknown_name_notice() {
  start_tradesim "chart=dzh 000001"
  start_kitebar
  wait_code 000001
  kb foreground TradesimLog >/dev/null
  kb tradesim chart-title dzh "大智慧 - [某某科技]" >/dev/null
  expect_balloon "$artifacts/unknown_name_notice-balloon.png"
  kb foreground-is TradesimLog 1000 >/dev/null || fail "the balloon took the focus"
  [ "$(kb text KitebarForm Edit 1)" = 000001 ] || fail "the code box changed"
}

# The bar's main menu as it opens on the grip, selectable items only (the
# separators are skipped by the arrow keys). Another process's menu cannot
# be read under Wine, so the harness keeps the list.
main_menu_items=(最小化 监控大智慧 "监控交易师(KingTrader)" 一键减仓 一键清仓 一键卖出 全部减仓 全部清仓 一键买入
  全部撤单 撤买 撤卖 撤最后一笔 查询持仓 委托日志 打开交易系统 设置 关于 退出)

# Opens the bar's main menu with a right click on the grip and picks an item.
main_menu() {  # item
  local i
  for i in "${!main_menu_items[@]}"; do
    if [ "${main_menu_items[$i]}" = "$1" ]; then
      local why
      why="$(kb rclick-child KitebarForm Button "")" || fail "no right click on the grip: $why"
      why="$(kb menu-pick $((i + 1)))" || fail "no pick of $1: $why"
      return 0
    fi
  done
  fail "no menu item $1"
}

# Grid rows A, B, C: the report lists C, then B, then A.
scenario_holdings_three() {
  start_tradesim clear-holdings= "holding=600036 招商银行 1000 800 30.00" \
    "holding=000001 平安银行 2000 1500 12.00" "holding=300750 宁德时代 300 300 200.00"
  start_kitebar
  main_menu 查询持仓
  expect_journal "copy holdings to clipboard (3 rows)" 3000
  kb wait-class "#32770" 3000 >/dev/null || fail "no report box"
  local report expected
  report="$(kb text "#32770" Static 2)" || fail "no report text: $report"
  echo "    report: $report" >>"$e2e_log"
  expected='发现3只股票持仓！可用余额如下：\r\n\r\n股票名称(代码)  余额  可用余额\r\n'
  expected+='宁德时代(300750) 300  300\r\n平安银行(000001) 2000  1500\r\n招商银行(600036) 1000  800\r\n'
  [ "$report" = "$expected" ] || fail "holdings report: $report"
  kb key enter >/dev/null
  kb wait-gone "#32770" 3000 >/dev/null || fail "the report box stayed"
}

# Limit orders at the last price wait in the book: buys of 平安银行 at 12.34,
# sells of 招商银行 at 35.08.
place_open() {  # buy|sell number code quantity
  kb driver-order "$1" "$3" 0 5 "$4" submit >/dev/null || fail "cannot place #$2"
  expect_journal "open #$2 waits" 3000
}

# Each fragment is cancelled, and nothing else: N cancels in all so far.
expect_cancels() {  # n fragment...
  local n="$1" fragment
  shift
  for fragment in "$@"; do
    expect_journal "cancel $fragment" 3000
  done
  local got
  got="$(count_journal "$journal" "cancel #")"
  [ "$got" -eq "$n" ] || fail "$got orders cancelled, not $n: $(grep -F "cancel #" "$journal" | tr '\n' ';')"
}

scenario_cancel_menu() {
  start_tradesim "holding=600036 招商银行 1000 1000 30.00"
  start_kitebar
  place_open buy 1 000001 100
  place_open sell 2 600036 100
  place_open buy 3 000001 200
  place_open sell 4 600036 200
  kb tradesim stop-client >/dev/null # the client elsewhere: F6 brings the order page
  kb tradesim start-client >/dev/null
  main_menu 撤最后一笔
  expect_journal "click CancelLastButton" 3000
  expect_cancels 1 "#4 sell 600036 qty 200"
  main_menu 撤卖
  expect_cancels 2 "#2 sell 600036 qty 100"
  place_open sell 5 600036 300
  main_menu 撤买
  expect_cancels 4 "#1 buy 000001 qty 100" "#3 buy 000001 qty 200"
  place_open buy 6 000001 300
  main_menu 全部撤单
  expect_cancels 6 "#5 sell 600036 qty 300" "#6 buy 000001 qty 300"
}

# Text settings (REG_SZ), written like bar_settings.
bar_texts() {  # NAME=VALUE ...
  local pair
  for pair in "$@"; do
    kb_wine reg add 'HKLM\Software\Kitebar' /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f /reg:32 >/dev/null 2>&1 ||
      fail "cannot set ${pair%%=*} in the registry"
  done
}

windows_path() { echo "Z:${1//\//\\}"; }

# The older stored form of a credential: the Base64 of its own bytes.
base64_of() { printf '%s' "$1" | base64 -w0; }

wait_journal_count() {  # fragment n ms
  local deadline=$(($(e2e_now_ms) + $3))
  while [ "$(count_journal "$journal" "$1")" -lt "$2" ]; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# How many visible top-level windows have a title holding FRAGMENT.
count_windows() {  # fragment
  local list
  list="$(kb windows)" || return 1
  grep -o -F -- "\"$1" <<<"${list//|/$'\n'}" | wc -l
}

# The bar starts the client by its path, as the shell would: a copy of
# tradesim.exe in the scenario's folder that takes its journal and the
# logged-out start from tradesim.cfg beside it, having no arguments.
scenario_launch_login() {
  local dir="$artifacts/launch_login"
  mkdir -p "$dir"
  cp "$tradesim" "$dir/tradesim.exe"
  printf '%s\r\n' "journal $(windows_path "$journal")" "state $(windows_path "$journal.state")" \
    "start login" "login-edits disabled" >"$dir/tradesim.cfg"
  bar_settings cbAutoRunXD=1 cbAutoLogin=1
  # Blanks around the credentials are trimmed before they are typed.
  bar_texts "XDDir=$(windows_path "$dir/tradesim.exe")" "edZhanghao=$(base64_of " 880012345678")" \
    "edPWD=$(base64_of " 135790 ")" "edPWD2=$(base64_of "2468 ")"
  start_kitebar
  expect_journal " ready" 15000
  expect_journal "login window opened (password boxes disabled)" 3000
  expect_journal "text AccountCombo \"880012345678\"" 5000
  expect_journal "text TradePasswordEdit (6 bytes, hidden)" 3000
  expect_journal "text CommPasswordEdit (4 bytes, hidden)" 3000
  [ "$(count_journal "$journal" "while disabled")" -eq 0 ] || fail "a password went into a disabled box"
  expect_journal "click LoginOkButton" 3000
  expect_journal "login ok for account 880012345678" 3000
  expect_journal "main window opened: 网上股票交易系统" 3000
  kb wait-window "$trading_title" 5000 >/dev/null || fail "no main window after the login"
  kb wait-gone 用户登录 3000 >/dev/null || fail "the login window stayed"
  local filled click
  filled="$(journal_tick "text CommPasswordEdit" 1)"
  click="$(journal_tick "click LoginOkButton" 1)"
  (((click - filled) >= 950 && (click - filled) <= 2000)) ||
    fail "OK was clicked $((click - filled)) ms after the fields"
  echo "launch_login: fields -> OK click $((click - filled)) ms" >>"$artifacts/timings.txt"
  # With the client running, 打开交易系统 starts nothing: a second copy
  # would journal its own start here.
  main_menu 打开交易系统
  # The command has run once the bar answers again; a client it started
  # would be a process by then.
  kb idle KitebarForm >/dev/null || fail "the bar does not answer"
  [ "$(kb processes tradesim.exe)" = 1 ] || fail "打开交易系统 started a second client"
  [ "$(count_windows "$trading_title")" -eq 1 ] || fail "not one trading window: $(kb windows)"
  stop_started_tradesim
}

# A tradesim that kbdrive did not start (the bar did) ends by its control
# channel.
stop_started_tradesim() {
  kb tradesim quit >/dev/null 2>&1 || return 0
  kb wait-gone TradesimLog 5000 >/dev/null || fail "the client the bar started did not end"
}

# Three holdings, ratio 1/2: one submitted sell per holding in grid order,
# half the available rounded up to lots, 500 ms apart, then the holdings
# read once the watch for the last sell's answer is over.
scenario_reduce_all() {
  bar_settings cbCangWei=0
  start_tradesim clear-holdings= "holding=600000 浦发银行 5000 5000 9.80" \
    "holding=000002 万科A 2300 2300 10.20" "holding=600036 招商银行 1000 700 30.00"
  start_kitebar
  main_menu 全部减仓
  expect_journal "order #1 sell 600000" 5000
  expect_journal "order #2 sell 000002" 5000
  expect_journal "order #3 sell 600036" 5000
  local sells expected
  sells="$(grep -F "text SellQuantityEdit" "$journal" | cut -d' ' -f4 | tr '\n' ' ')"
  expected='"2500" "1200" "400" '
  [ "$sells" = "$expected" ] || fail "sell quantities $sells, not $expected"
  [ "$(count_journal "$journal" "click SellButton")" -eq 3 ] || fail "not three sells submitted"
  # Each wait runs from one sell's click to the start (F6) of what follows.
  # The bar times it from posting the click, which the client may handle
  # late, and F6 comes back only once the client has it: the lower bounds
  # leave 100 ms for the client's lateness and still catch a shortened wait.
  local i click next gap
  for i in 1 2 3; do
    [ $i -lt 3 ] || wait_journal_count "key Ctrl+C HoldingsGrid" 2 4000 || fail "the holdings were not read after the sells"
    click="$(journal_tick "click SellButton" $i)"
    next="$(awk -v t="$click" '$1 > t && /key F6 MainWindow/ { print $1; exit }' "$journal")"
    gap=$((${next:-0} - click))
    if [ $i -lt 3 ]; then
      ((gap >= 400 && gap <= 1000)) || fail "sell $((i + 1)) started $gap ms after sell $i"
      echo "reduce_all: sell $i -> next sell's F6 $gap ms" >>"$artifacts/timings.txt"
    else
      # The client says nothing: the last sell's answer is watched 3000 ms.
      ((gap >= 2900 && gap <= 3600)) || fail "the holdings were read $gap ms after the last sell"
      echo "reduce_all: last sell -> holdings F6 $gap ms" >>"$artifacts/timings.txt"
    fi
  done
  # The walk used the one read before it; nothing was read in between.
  [ "$(count_journal "$journal" "key Ctrl+C HoldingsGrid")" -eq 2 ] || fail "the holdings were read more than twice"
  # One row per sell, and one balloon for them all.
  expect_order_row 3 "全部减仓,600036,招商银行,卖出,2-最优五档成交剩余转限价,,400,是,已按下委托按钮，交易系统没有提示"
  expect_balloon "$artifacts/reduce_all-balloon.png"
}

# A space in the quantity box opens its menu; the third preset is 3000.
scenario_preset() {
  start_tradesim
  start_kitebar
  local before
  before="$(kb text KitebarForm Edit 2)" || fail "no quantity box"
  [ "$before" != 3000 ] || fail "the quantity box held 3000 before the pick"
  local why
  why="$(kb focus-child KitebarForm Edit 2)" || fail "the quantity box took no focus: $why"
  kb key space >/dev/null
  why="$(kb menu-pick 3)" || fail "no pick from the quantity menu: $why"
  local count
  count="$(until_answer 3000 3000 text KitebarForm Edit 2)" || fail "the quantity box reads \"$count\", not 3000"
}

# The settings dialog, opened from the bar's menu.
open_settings() {
  main_menu 设置
  kb wait-window 设置 5000 >/dev/null || fail "no settings dialog"
}

close_settings() {
  kb foreground 设置 >/dev/null
  kb foreground-is 设置 2000 >/dev/null || fail "the settings dialog did not take the focus"
  kb key alt+F4 >/dev/null
  kb wait-gone 设置 3000 >/dev/null || fail "the settings dialog stayed open"
}

# A pixel of the bar's own background, between 买 and the code box: the
# bar is the KitebarForm without a title (the settings dialog is one too).
bar_background=("KitebarForm=" 93 13)

# While the dialog is open the bar takes no clicks and still follows the
# chart. The dialog's buttons open the real colour, font and file dialogs,
# which cancel; the sample panel's click copies the colour; the picker recolours
# the bar; wtSZ, xjSell and cbSubmit change through their controls and the
# next Shenzhen sell follows them; after a restart the dialog and the bar
# show what was chosen.
scenario_settings_dialog() {
  start_tradesim
  start_kitebar
  open_settings
  screenshot "$artifacts/settings-dialog-open.png"
  # Shown modally: the bar takes no clicks meanwhile ...
  local style got
  style="$(kb info "KitebarForm=")"
  style="${style#style=}"
  (((${style%% *} & 0x08000000) != 0)) || fail "the bar is not disabled while the dialog is open: $style"
  # ... and still follows the chart once a second.
  kb tradesim chart dzh 600036 >/dev/null
  got="$(until_answer 600036 3000 text "KitebarForm=" Edit 1)" || fail "no pickup while the dialog is open: \"$got\""
  kb click-child 设置 Static 工具条 >/dev/null
  got="$(until_answer '$20393C39  RGB(57,60,57)' 3000 clipboard)" || fail "the clipboard holds \"$got\""
  local title
  kb click-child 设置 Button "" 2 >/dev/null  # setcolor
  title="$(kb dialog-cancel 5000)" || fail "no colour dialog to cancel: $title"
  echo "    colour dialog: $title" >>"$e2e_log"
  kb click-child 设置 Button "" 3 >/dev/null  # setfont
  title="$(kb dialog-cancel 5000)" || fail "no font dialog to cancel: $title"
  echo "    font dialog: $title" >>"$e2e_log"
  kb click-child 设置 Button ... >/dev/null
  kb wait-window 选择网上交易系统的位置 5000 >/dev/null || fail "no file dialog titled 选择网上交易系统的位置"
  title="$(kb dialog-cancel 5000)" || fail "no file dialog to cancel: $title"
  got="$(kb pixel "${bar_background[@]}")"
  [ "$got" = "57 60 57" ] || fail "a cancelled dialog changed the bar: $got"

  # The picker, dragged onto the desktop below tradesim's log, gives the bar
  # the colour there.
  local colour
  colour="$(kb drag-pick 设置 Static 3 1100 700 "${bar_background[@]}" 3000)" || fail "the picker: $colour"
  [ "$colour" != "57 60 57" ] || fail "the picker's target has the bar's own colour"
  echo "    picked colour: $colour" >>"$e2e_log"

  kb combo-pick 设置 2 0 >/dev/null || fail "cannot pick 限价委托 in wtSZ"
  kb combo-pick 设置 4 1 >/dev/null || fail "cannot pick 买二价 in xjSell"
  kb check-child 设置 Button 自动提交下单 on >/dev/null || fail "cannot tick cbSubmit"
  close_settings
  # Saved as the dialog closed, so a hidden bar shown again keeps it.
  local saved="" try
  for try in 1 2 3 4 5 6 7 8 9 10; do
    saved="$(kb_wine reg query 'HKCU\Software\Kitebar' /v cbSubmit 2>/dev/null | awk '$1 == "cbSubmit" { print $3 }' | tr -d '\r')"
    [ "$saved" != 0x1 ] || break
  done
  [ "$saved" = 0x1 ] || fail "closing the dialog did not save cbSubmit: \"$saved\" after $try reads"

  hotkey_order ctrl+F12 000002 1000
  expect_journal "select SellTypeCombo 0 \"限价委托\"" 3000
  expect_journal "text SellPriceEdit \"8.00\"" 3000  # 买二价
  expect_journal "click SellButton" 3000
  expect_journal "order #1 sell 000002 万科A 限价委托 price 8.00 qty 1000"

  main_menu 退出
  kb exited kitebar 10000 >/dev/null || fail "the bar did not end"
  start_kitebar
  got="$(until_answer "$colour" 3000 pixel "${bar_background[@]}")" || fail "after the restart the bar shows $got, not $colour"
  open_settings
  [ "$(kb combo-index 设置 2)" = 0 ] || fail "wtSZ after the restart: $(kb combo-index 设置 2)"
  [ "$(kb combo-index 设置 4)" = 1 ] || fail "xjSell after the restart: $(kb combo-index 设置 4)"
  [ "$(kb checked 设置 Button 自动提交下单)" = on ] || fail "cbSubmit is not ticked after the restart"
  close_settings
}

# The first screen rectangle X,Y,WxH in a line of kbdrive's, as "X Y W H".
rect_of() {  # line
  [[ "$1" =~ (-?[0-9]+),(-?[0-9]+),([0-9]+)x([0-9]+) ]] || return 1
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

# The window's picture with a margin of 8 pixels of what surrounds it.
window_shot() {  # top file
  local x y w h rect
  rect="$(rect_of "$(kb info "$1")")" || fail "no place of $1"
  read -r x y w h <<<"$rect"
  kb settle >/dev/null || true
  import -display "$DISPLAY" -window root -crop "$((w + 16))x$((h + 16))+$((x - 8))+$((y - 8))" +repage "$2" \
    2>>"$e2e_log" || fail "no picture of $1"
}

# The child of TOP whose line in kbdrive's list holds FRAGMENT: "X Y W H".
child_rect() {  # top fragment
  local line
  line="$(kb children "$1" | tr '|' '\n' | grep -F -m1 -- "$2")" || return 1
  rect_of "$line"
}

# The bar and the settings dialog at the display's DPI: the designed sizes
# scaled, the stored place kept in screen pixels; pictures of both.
scenario_display_scale() {
  bar_settings Left=16 Top=40
  start_tradesim
  start_kitebar
  local info x y w h bx by bw bh rect
  info="$(kb info "KitebarForm=")"
  echo "    bar: $info" >>"$e2e_log"
  read -r x y w h <<<"$(rect_of "$info")"
  [ "$x,$y" = 16,40 ] || fail "the bar is at $x,$y, not at its stored place 16,40"
  case "$info" in
    *" client=$(scaled 448)x$(scaled 26) "*) ;;
    *) fail "the bar's client area at $KB_E2E_DPI DPI: $info" ;;
  esac
  # 买 is 31 pixels right of the client's left edge and 61 x 26 in the design.
  rect="$(child_rect "KitebarForm=" '"买"')" || fail "no 买 button"
  read -r bx by bw bh <<<"$rect"
  local border=$(((w - $(scaled 448)) / 2))
  [ "$((bx - x - border)) $bw $bh" = "$(scaled 31) $(scaled 61) $(scaled 26)" ] ||
    fail "买 at $KB_E2E_DPI DPI: $bx,$by ${bw}x$bh"
  window_shot "KitebarForm=" "$artifacts/display-scale-bar.png"
  # The main menu with its picture, at the system's menu size for this DPI.
  kb rclick-child KitebarForm Button "" >/dev/null
  kb wait-class "#32768" 3000 >/dev/null || fail "no main menu"
  window_shot "#32768" "$artifacts/display-scale-menu.png"
  kb key escape >/dev/null
  kb wait-gone "#32768" 3000 >/dev/null || fail "the main menu stayed open"

  open_settings
  info="$(kb info 设置)"
  echo "    dialog: $info" >>"$e2e_log"
  case "$info" in
    *" client=$(scaled 632)x$(scaled 441) "*) ;;
    *) fail "the dialog's client area at $KB_E2E_DPI DPI: $info" ;;
  esac
  # GroupBox1 at 7,59 and 473 x 377, 56 pixels below GroupBox2 in the design.
  local gx gy gw gh
  rect="$(child_rect 设置 '"设置"')" || fail "no group 设置"
  read -r x y w h <<<"$rect"
  rect="$(child_rect 设置 '"交委托易设置"')" || fail "no group 交委托易设置"
  read -r gx gy gw gh <<<"$rect"
  [ "$((gx - x)) $((gy - y)) $gw $gh" = "0 $(($(scaled 59) - $(scaled 3))) $(scaled 473) $(scaled 377)" ] ||
    fail "交委托易设置 at $KB_E2E_DPI DPI: $gx,$gy ${gw}x$gh (设置 at $x,$y)"
  window_shot 设置 "$artifacts/display-scale-settings.png"
  close_settings
}

# ---- runner

run_scenario() {
  local name="$1" needs_bar="$2"  # sim, bar, or pending
  if [ "$needs_bar" != sim ] && ! kitebar_built; then
    echo "  skip $name (no $kitebar yet)"
    skipped=$((skipped + 1))
    return
  fi
  # A scenario whose feature has not landed in the bar yet runs only when
  # named on the command line; its issue moves it into the default run.
  if [ "$needs_bar" = pending ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then
    echo "  skip $name (pending: run it by name)"
    skipped=$((skipped + 1))
    return
  fi
  scenario_name="$name"
  journal="$artifacts/$name.journal"
  reset_session
  local t0 result
  t0=$(e2e_now_ms)
  echo "== $name" >>"$e2e_log"
  set +e
  (
    set -e
    "scenario_$name"
  )
  result=$?
  set -e
  screenshot "$artifacts/$name.png"
  if [ $result -eq 0 ]; then
    passed=$((passed + 1))
    echo "  pass $name ($(($(e2e_now_ms) - t0)) ms)"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "  FAIL $name ($(($(e2e_now_ms) - t0)) ms; see $artifacts/$name.journal, $name.png, harness.log)"
  fi
}

all=(tradesim_order_page:sim tradesim_orders:sim tradesim_cancels:sim tradesim_login:sim tradesim_answers:sim
  startup:bar second_start:bar hotkey_buy:bar click_buy:bar hotkey_sell:bar submit_on:bar submit_off:bar shenzhen_market_sell:bar
  holdings_three:bar cancel_menu:bar answer_none:bar answer_confirm:bar answer_result:bar answer_error:bar
  dialog_in_the_way:bar hotkey_ctrl_held:bar chart_pickup:bar typed_code_stays:bar unknown_name_notice:bar launch_login:bar
  reduce_all:bar preset:bar settings_dialog:bar display_scale:bar)
wanted=("$@")
for entry in "${all[@]}"; do
  name="${entry%%:*}"
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then
    continue
  fi
  run_scenario "$name" "${entry##*:}"
done
reset_session
echo "e2e: $(($(e2e_now_ms) - started)) ms in all; artefacts in $artifacts"
summary="$passed passed, $failed failed"
[ $skipped -gt 0 ] && summary+=", $skipped skipped"
echo "$summary"
[ $failed -eq 0 ]
