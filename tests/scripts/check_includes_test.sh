#!/usr/bin/env bash
# scripts/check-includes.py on a small tree: each rule broken once, beside
# includes that keep to them; the findings must be exactly these.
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
put tradesim/main.cpp '#include <shellapi.h>' '#include "app/bar.h"'
put tests/ui/win32_menu_test.cpp '#include <windows.h>' '#include "app/bar.h"'
put tests/ui/menu_test.cpp '  #  include <Windows.h>'
put stray/thing.cpp '#include "core/text.h"'
put build/native/generated.cpp '#include <windows.h>'

expected='core/up.cpp:2: "driver/order.h" is on a higher floor (driver/) than core/: includes go down only
settings/dialog/form.h:3: "app/bar.h" is on a higher floor (app/) than settings/dialog/: includes go down only
settings/model.h:1: "settings/dialog/form.h" is on a higher floor (settings/dialog/) than settings/: includes go down only
app/bar.cpp:2: "generated/x.h" is on no floor of the layering
stray/thing.cpp:1: the folder is on no floor of the layering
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
"$check" "$tree" || { echo "findings in a tree that keeps the rules"; exit 1; }
