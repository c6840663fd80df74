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
# a stock from the chart window, buy, query the holdings, sell half) and
# writes screenshots and tradesim's journal to demo-output/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build="${KB_DEMO_BUILD:-build/win}"
"$root/scripts/setup-deps.sh"
echo "== building the Windows configuration ($build)"
cmake --preset windows -B "$build" >/dev/null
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

kb stop kitebar >/dev/null || true
kb stop tradesim >/dev/null || true
cp "$out/state.txt" "$out/final-state.txt" 2>/dev/null || true
echo "== demo done: screenshots, journal.txt and final-state.txt in $out"
