#!/usr/bin/env bash
# Builds everything and runs Kitebar against tradesim, the paper-trading
# stand-in for the brokerage client.
#
# With a display (DISPLAY set) both programs open there, on a Wine desktop
# of their own, for you to try: type a code and a quantity into the bar,
# press 买 or Ctrl+F11, and watch tradesim's order log. Close the bar
# ("退出" in its menu) to end.
#
# Without a display it plays a short trading sequence under Xvfb (pick up
# a stock from the chart window, buy, query the holdings, sell half, open
# both menus and the settings dialog, 一键卖出, a buy behind a box of the
# client) and writes screenshots, tradesim's journal and Kitebar's order
# journal to demo-output/, with the pictures of the trader's guide cut out
# of the screenshots in demo-output/guide/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build="${KB_DEMO_BUILD:-build/win}"
"$root/scripts/setup-deps.sh"
echo "== building the Windows configuration ($build)"
"$root/scripts/configure.sh" --preset windows -B "$build"
cmake --build "$build" -j "$(nproc)" --target kitebar tradesim kbdrive
build="$(cd "$build" && pwd)"

export KB_E2E_WINEPREFIX="$root/build/wineprefix-demo"
source "$root/e2e/lib.sh"
out="$root/demo-output"
rm -rf "$out"
mkdir -p "$out"
e2e_log="$out/demo.log"
: >"$e2e_log"
tradesim="$build/tradesim/tradesim.exe"
kitebar="$build/app/kitebar.exe"

interactive=0
if [ -n "${DISPLAY:-}" ]; then
  interactive=1
else
  kb_start_xvfb
fi
trap 'e2e_stop_driver; kb_stop_xvfb' EXIT
e2e_prepare_prefix
e2e_start_driver "$build/e2e/kbdrive.exe"
kb reg-delete HKLM 'Software\Kitebar' >/dev/null
kb reg-delete HKCU 'Software\Kitebar' >/dev/null
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Kitebar

journal="$out/journal.txt"
kb start tradesim "$tradesim" --journal "$journal" --state "$out/state.txt" "chart=dzh 600000" >/dev/null
wait_journal "$journal" " ready" 20000 >/dev/null || { echo "demo: tradesim did not start" >&2; exit 1; }
kb start kitebar "$kitebar" >/dev/null
kb wait-class KitebarForm 20000 >/dev/null || { echo "demo: the bar did not appear" >&2; exit 1; }

if [ $interactive -eq 1 ]; then
  echo "== Kitebar and tradesim are running on $DISPLAY; close the bar (退出) to end."
  echo "   tradesim's journal: $journal"
  kb exited kitebar 86400000 >/dev/null || true
  kb stop tradesim >/dev/null || true
  exit 0
fi

step=0
shot() {  # name, what the picture shows
  step=$((step + 1))
  local file
  file="$(printf '%s/%02d-%s.png' "$out" "$step" "$1")"
  screenshot "$file"
  printf '%-28s %s\n' "$(basename "$file")" "$2" | tee -a "$out/README.txt"
  # The pictures of the trader's guide (docs/guide/README.md), cut out of
  # these shots.
  case "$1" in
    pickup) cut_window "KitebarForm=" bar ;;
    buy-entered) cut_window 网上股票交易系统 tradesim ;;
    holdings) cut_window "#32770" holdings ;;
    quantity-menu) cut_window "#32768" quantity-menu ;;
    main-menu) cut_window "#32768" main-menu ;;
    settings) cut_window 设置 settings ;;
    hotkeys) cut_window 设置 hotkeys ;;
    about) cut_window "关于 Kitebar" about ;;
    balloon-*) cut_corner "$1" ;;
  esac
}
# A window of the picture just taken, as it was then, without metadata.
cut_window() {  # top-window guide-name
  local info
  info="$(kb info "$1")" || { echo "demo: no window $1 for $2.png" >&2; exit 1; }
  [[ "$info" =~ rect=(-?[0-9]+),(-?[0-9]+),([0-9]+)x([0-9]+) ]] || { echo "demo: no place of $1: $info" >&2; exit 1; }
  mkdir -p "$out/guide"
  convert "$file" -crop "${BASH_REMATCH[3]}x${BASH_REMATCH[4]}+${BASH_REMATCH[1]}+${BASH_REMATCH[2]}" +repage -strip \
    "$out/guide/$2$guide_suffix.png"
}
# From a little above and left of the balloon to the screen's corner, so
# that the tray icon it points at is in the picture too.
cut_corner() {  # guide-name
  local x y
  read -r x y _ <<<"$(balloon_rect)"
  mkdir -p "$out/guide"
  convert "$file" -crop "+$((x - 8))+$((y - 8))" +repage -strip "$out/guide/$1$guide_suffix.png"
}
# The tray icon's balloon (a tooltip in the screen's lower half, over the
# tray corner, not one of the bar's hints at the top): "X Y W H".
balloon_rect() {
  local line half=$((${e2e_screen#*x} / 2))
  while IFS= read -r line; do
    [[ "$line" =~ tooltips_class32\ \"[^\"]*\"\ ([0-9]+),([0-9]+),([0-9]+)x([0-9]+) ]] || continue
    [ "${BASH_REMATCH[2]}" -ge "$half" ] || continue
    echo "${BASH_REMATCH[*]:1}"
    return 0
  done < <(kb windows | tr '|' '\n')
  return 1
}
# Kitebar's order journal of today, and the number of its rows.
orders_csv() { ls "$WINEPREFIX"/drive_c/users/*/AppData/Local/Kitebar/orders-*.csv 2>/dev/null | head -n 1; }
order_rows() {
  local f
  f="$(orders_csv)"
  if [ -n "$f" ]; then tail -n +2 "$f" | wc -l; else echo 0; fi
}
# Until the journal has ROWS rows and a balloon other than the one at
# BEFORE ("X Y W H", empty for none) shows: the shell makes a new balloon
# window for every notice, and the demo's notices differ in length.
balloon_after() {  # rows before
  local deadline=$(($(e2e_now_ms) + 10000)) now
  while :; do
    if [ "$(order_rows)" -ge "$1" ] && now="$(balloon_rect)" && [ "$now" != "$2" ]; then
      return 0
    fi
    [ "$(e2e_now_ms)" -lt "$deadline" ] || { echo "demo: no balloon for order $1" >&2; exit 1; }
    sleep 0.05
  done
}
# One click on a control, then tradesim's journal shows its effect.
click_then() {  # top child-class text journal-fragment
  local before why
  before="$(count_journal "$journal" "$4")"
  why="$(kb click-child "$1" "$2" "$3")" || { echo "demo: no click on $3: $why" >&2; exit 1; }
  local deadline=$(($(e2e_now_ms) + 10000))
  until [ "$(count_journal "$journal" "$4")" -gt "$before" ]; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || { echo "demo: the click on $3 had no effect (see $e2e_log)" >&2; exit 1; }
    sleep 0.03
  done
}
need() {  # fragment, what went wrong
  wait_journal "$journal" "$1" 5000 >/dev/null || { echo "demo: $2 (see $e2e_log)" >&2; exit 1; }
}

# The guide's pictures of a display of another DPI are named for it:
# hotkeys-144.png beside hotkeys.png.
guide_suffix=""
[ "$e2e_dpi" = 96 ] || guide_suffix="-$e2e_dpi"
: >"$out/README.txt"
shot start "the bar (top right), tradesim's main window, order log and the 大智慧 chart"

# 1. The chart shows 浦发银行; the bar picks up its code within a second.
code=""
deadline=$(($(e2e_now_ms) + 10000))
until [ "$code" = 600000 ]; do
  [ "$(e2e_now_ms)" -lt "$deadline" ] || { echo "demo: the bar did not pick up 600000 from the chart" >&2; exit 1; }
  sleep 0.1
  code="$(kb text KitebarForm Edit 1)" || true
done
shot pickup "code 600000 (浦发银行) picked up from the 大智慧 chart"

# 2. Buy 1000 with the bar's 买 button; the order is entered, and the trader
#    sends it with the client's own 买入 button.
kb set-text KitebarForm Edit 2 1000 >/dev/null
click_then KitebarForm Button 买 "F6 MainWindow"
need 'text BuyQuantityEdit "1000"' "the buy did not reach tradesim"
shot buy-entered "the buy entered on tradesim's order page"
click_then 网上股票交易系统 Button "买入[B]" "click BuyButton"
need "fill #1 buy 600000" "the buy was not filled"
shot bought "bought: 1000 浦发银行 filled (the new shares are not sellable until tomorrow)"

# 3. Holdings report from the bar's menu.
kb rclick-child KitebarForm Button "" >/dev/null
kb menu-pick 14 >/dev/null # 查询持仓
need "copy holdings to clipboard" "the holdings were not read"
kb wait-class "#32770" 3000 >/dev/null || true
shot holdings "the bar's holdings report"
kb key enter >/dev/null

# 4. Sell half of what can be sold: 5000 available (today's 1000 are not),
#    so 2500, at the default price level with the 限价 box ticked.
kb check-child KitebarForm Button 限价 on >/dev/null || { echo "demo: 限价 could not be ticked" >&2; exit 1; }
kb set-text KitebarForm Edit 2 2500 >/dev/null
kb foreground TradesimLog >/dev/null
kb foreground-is TradesimLog 5000 >/dev/null || { echo "demo: tradesim's log did not take the focus" >&2; exit 1; }
kb key ctrl+F12 >/dev/null
need 'text SellQuantityEdit "2500"' "the sell did not reach tradesim"
shot sell-entered "Ctrl+F12: the sell of 2500 entered"
click_then 网上股票交易系统 Button "卖出[S]" "click SellButton"
need "fill #2 sell 600000" "the sell was not filled"
shot sold "sold 2500 浦发银行; the order log shows both orders"

# 5. The bar's two menus and its settings dialog: the quantity menu (a
#    right click on the quantity box), the main menu (a right click on the
#    grip: every item) and 设置 from it.
menu_shot() {  # control-class ordinal name what
  kb rclick-child KitebarForm "$1" "" "$2" >/dev/null
  kb wait-class "#32768" 3000 >/dev/null || { echo "demo: no menu for $3" >&2; exit 1; }
  shot "$3" "$4"
}
menu_shot Edit 2 quantity-menu "the quantity menu: the presets, 加倍, the fractions of the position, 清空"
kb key escape >/dev/null
kb wait-gone "#32768" 3000 >/dev/null || { echo "demo: the quantity menu stayed open" >&2; exit 1; }
menu_shot Button 1 main-menu "the grip's main menu, every item shown"
kb menu-pick 17 >/dev/null  # 设置
kb wait-window 设置 5000 >/dev/null || { echo "demo: no settings dialog" >&2; exit 1; }
shot settings "the settings dialog 设置 with its defaults and the code table"
# Its hotkeys: 查询持仓 gets Ctrl+Alt+Q, pressed into the hotkey box.
kb combo-pick 设置 7 15 >/dev/null || { echo "demo: cannot pick 查询持仓 in the hotkey list" >&2; exit 1; }
kb focus-child 设置 msctls_hotkey32 1 >/dev/null || { echo "demo: the hotkey box took no focus" >&2; exit 1; }
kb key ctrl+alt+q >/dev/null
deadline=$(($(e2e_now_ms) + 5000))
until [ "$(kb text 设置 ComboBox 7)" = "查询持仓　Ctrl+Alt+Q" ]; do
  [ "$(e2e_now_ms)" -lt "$deadline" ] || { echo "demo: the hotkey box did not take Ctrl+Alt+Q" >&2; exit 1; }
  sleep 0.05
done
shot hotkeys "the dialog's hotkeys: 查询持仓 given Ctrl+Alt+Q in the hotkey box"
# The hotkey box would take Alt+F4 as keys: the code table gets the focus first.
kb focus-child 设置 Edit 1 >/dev/null
kb foreground 设置 >/dev/null
kb foreground-is 设置 3000 >/dev/null || { echo "demo: the settings dialog did not take the focus" >&2; exit 1; }
kb key alt+F4 >/dev/null
kb wait-gone 设置 3000 >/dev/null || { echo "demo: the settings dialog stayed open" >&2; exit 1; }
kb rclick-child KitebarForm Button "" >/dev/null
kb menu-pick 18 >/dev/null  # 关于
kb wait-window "关于 Kitebar" 5000 >/dev/null || { echo "demo: no about box" >&2; exit 1; }
shot about "关于: the bar's own about box"
kb click-child "关于 Kitebar" Button 确定 >/dev/null
kb wait-gone "关于 Kitebar" 3000 >/dev/null || { echo "demo: the about box stayed open" >&2; exit 1; }

# 6. What the bar tells after an order, in a balloon of its tray icon and a
#    row of its order journal: 一键卖出 (in the menu of 卖) presses the order
#    button itself; Ctrl+F11 while the client shows a box of its own sends
#    nothing and says why.
rows="$(order_rows)"
kb set-text KitebarForm Edit 2 500 >/dev/null
kb rclick-child KitebarForm Button 卖 >/dev/null
kb menu-pick 6 >/dev/null  # 一键卖出
need "fill #3 sell 600000" "一键卖出 did not sell"
balloon_after $((rows + 1)) ""
shot balloon-answer "一键卖出 500: the balloon after the order button the bar pressed"
answer_balloon="$(balloon_rect)"
kb tradesim dialog "系统将于今晚 22:00 维护" >/dev/null
need "dialog 提示 shown" "tradesim showed no box"
kb set-text KitebarForm Edit 2 1000 >/dev/null
kb foreground TradesimLog >/dev/null
kb foreground-is TradesimLog 5000 >/dev/null || { echo "demo: tradesim's log did not take the focus" >&2; exit 1; }
kb key ctrl+F11 >/dev/null
balloon_after $((rows + 2)) "$answer_balloon"
shot balloon-not-sent "Ctrl+F11 behind tradesim's own box: nothing sent, and the balloon says why"
kb click-child 提示 Button 确定 >/dev/null
need "dialog 提示 answered" "tradesim's box stayed open"

kb stop kitebar >/dev/null || true
kb stop tradesim >/dev/null || true
cp "$out/state.txt" "$out/final-state.txt" 2>/dev/null || true
if [ -n "$(orders_csv)" ]; then cp "$(orders_csv)" "$out/orders.csv"; fi
echo "== demo done: screenshots, journal.txt, orders.csv and final-state.txt in $out, the guide's pictures in $out/guide"
