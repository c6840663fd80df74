#!/usr/bin/env bash
# scripts/check-includes.py on a small tree: each rule broken once, beside
# includes that keep to them; the findings must be exactly these. Then on
# lists of rooms that cannot hold.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check-includes.py"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
put() { mkdir -p "$tree/$(dirname "$1")" && printf '%s\n' "${@:2}" >"$tree/$1"; }

put core/text.h '#pragma once' '#include <string>'
put driver/order.h '#include "core/text.h"' '#include <stddef.h>'
put charts/pickup.cpp '#include "driver/order.h"' '#include "quantity/tools.h"'
put quantity/tools.h '#include "charts/pickup.h"'
put core/up.cpp '#include "core/text.h"' '#include "driver/order.h"'
put settings/model.h '#include "settings/dialog/form.h"'
put settings/dialog/form.h '#include "settings/model.h"' '#include "ui/menu.h"' '#include "app/bar.h"'
put ui/menu.h '#include <windows.h>'
put ui/win32/window.h '#include <windows.h>'
put ui/win32/window.cpp '#include "window.h"' '#include <commctrl.h>'
put app/bar.cpp '#include "kitebar_version.h"' '#include "generated/x.h"'
put tradesim/main.cpp '#include <shellapi.h>' '#include "app/bar.h"' '#include "sim/client/model.h"'
put sim/client/model.h '#include "platform/clock.h"'
put sim/desktop/desktop.h '#include "sim/client/model.h"' '#include "driver/order.h"'
put platform/clock.h '#pragma once'
put platform/win32/desktop.cpp '#include "platform/clock.h"' '#include "sim/client/model.h"' '#include "sim/desktop/desktop.h"'
put tests/ui/win32_menu_test.cpp '#include <windows.h>' '#include "app/bar.h"'
put tests/ui/menu_test.cpp '  #  include <Windows.h>'
put stray/thing.cpp '#include "core/text.h"'
put build/native/generated.cpp '#include <windows.h>'

expected='core/up.cpp:2: "driver/order.h" is in driver/, which core/ does not build on
settings/dialog/form.h:3: "app/bar.h" is in app/, which settings/dialog/ does not build on
settings/model.h:1: "settings/dialog/form.h" is in settings/dialog/, which settings/ does not build on
charts/pickup.cpp:2: "quantity/tools.h" is in quantity/, which charts/ does not build on
quantity/tools.h:1: "charts/pickup.h" is in charts/, which quantity/ does not build on
platform/win32/desktop.cpp:2: "sim/client/model.h" is in sim/client/, which platform/win32/ does not build on
platform/win32/desktop.cpp:3: "sim/desktop/desktop.h" is in sim/desktop/, which platform/win32/ does not build on
sim/desktop/desktop.h:2: "driver/order.h" is in driver/, which sim/desktop/ does not build on
tradesim/main.cpp:2: "app/bar.h" is in app/, which tradesim/ does not build on
app/bar.cpp:2: "generated/x.h" is in no room of scripts/rooms.txt
stray/thing.cpp:1: the folder is in no room of scripts/rooms.txt
tests/ui/menu_test.cpp:1: <Windows.h> is a Windows header outside the win32/ folders
ui/menu.h:1: <windows.h> is a Windows header outside the win32/ folders'
status=0
actual="$("$check" "$tree" | sort)" || status=$?
if [ "$status" -ne 1 ] || [ "$actual" != "$(sort <<<"$expected")" ]; then
  echo "exit status $status (want 1); findings:"
  diff <(sort <<<"$expected") <(printf '%s\n' "$actual") || true
  exit 1
fi
rm -rf "$tree"/core/up.cpp "$tree"/settings "$tree"/app "$tree"/stray "$tree"/tests/ui/menu_test.cpp "$tree"/ui/menu.h
rm -rf "$tree"/quantity "$tree"/platform/win32 "$tree"/tradesim
put sim/desktop/desktop.h '#include "sim/client/model.h"'
put charts/pickup.cpp '#include "driver/order.h"'
"$check" "$tree" || { echo "findings in a tree that keeps the rules"; exit 1; }

# A list of rooms that builds in a circle, or on a room it does not list,
# stops the check before any file is read.
rooms="$(mktemp)"
trap 'rm -rf "$tree" "$rooms"' EXIT
for list in $'core\ncharts quantity\nquantity driver\ndriver charts' $'core\ndriver core lib' $'core\ncore'; do
  printf '%s\n' "$list" >"$rooms"
  if out="$("$check" --rooms "$rooms" "$tree" 2>&1)" || [ -z "$out" ]; then
    echo "a list of rooms that cannot hold was taken: $list"
    exit 1
  fi
done
