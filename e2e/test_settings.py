"""The settings dialog through its own controls, and the bar and the dialog at
the display's DPI."""

import pytest

from harness import BAR_BACKGROUND, child_rect, rect_of, until_answer, wait_until

pytestmark = pytest.mark.bar


def test_settings_dialog(kb, tradesim, kitebar, journal, scenario, screen):
    """While the dialog is open the bar takes no clicks and still follows the
    chart. The dialog's buttons open the real colour, font and file dialogs,
    which cancel; the sample panel's click copies the colour; the picker recolours
    the bar; wtSZ, xjSell and cbSubmit change through their controls and the
    next Shenzhen sell follows them; after a restart the dialog and the bar
    show what was chosen."""
    tradesim.start()
    kitebar.start()
    kitebar.open_settings()
    screen.shot(scenario.artifacts / "settings-dialog-open.png")
    # Shown modally: the bar takes no clicks meanwhile ...
    style = kb("info", "KitebarForm=").removeprefix("style=").split(" ", 1)[0]
    assert int(style, 16) & 0x08000000, f"the bar is not disabled while the dialog is open: {style}"
    # ... and still follows the chart once a second.
    tradesim("chart", "dzh", "600036")
    got = until_answer(kb, "600036", 3000, "text", "KitebarForm=", "Edit", 1)
    assert got == "600036", f'no pickup while the dialog is open: "{got}"'
    kb("click-child", "设置", "Static", "工具条")
    got = until_answer(kb, "$20393C39  RGB(57,60,57)", 3000, "clipboard")
    assert got == "$20393C39  RGB(57,60,57)", f'the clipboard holds "{got}"'
    # dialog-cancel takes whichever common dialog is up: its title says which.
    kb("click-child", "设置", "Button", "", 2)  # setcolor
    title = kb.attempt("dialog-cancel", 5000)
    assert title, f"no colour dialog to cancel: {title.text}"
    assert title.text == "颜色", f"setcolor opened {title.text}, not the colour dialog"
    kb("click-child", "设置", "Button", "", 3)  # setfont
    title = kb.attempt("dialog-cancel", 5000)
    assert title, f"no font dialog to cancel: {title.text}"
    assert title.text == "字体", f"setfont opened {title.text}, not the font dialog"
    kb("click-child", "设置", "Button", "...")
    assert kb.attempt("wait-window", "选择网上交易系统的位置", 5000), "no file dialog titled 选择网上交易系统的位置"
    title = kb.attempt("dialog-cancel", 5000)
    assert title, f"no file dialog to cancel: {title.text}"
    got = kb("pixel", *BAR_BACKGROUND)
    assert got == "57 60 57", f"a cancelled dialog changed the bar: {got}"

    # The picker, dragged onto the desktop below tradesim's log, gives the bar
    # the colour there.
    colour = kb.attempt("drag-pick", "设置", "Static", 3, 1100, 700, *BAR_BACKGROUND, 3000)
    assert colour, f"the picker: {colour.text}"
    colour = colour.text
    assert colour != "57 60 57", "the picker's target has the bar's own colour"
    scenario.log_line(f"picked colour: {colour}")

    assert kb.attempt("combo-pick", "设置", 2, 0), "cannot pick 限价委托 in wtSZ"
    assert kb.attempt("combo-pick", "设置", 4, 1), "cannot pick 买二价 in xjSell"
    assert kb.attempt("check-child", "设置", "Button", "自动提交下单", "on"), "cannot tick cbSubmit"
    kitebar.close_settings()
    # Saved as the dialog closed (the bar saves once its modal loop returns),
    # so a hidden bar shown again keeps it.
    saved = wait_until(lambda: scenario.registry_value(r"HKCU\Software\Kitebar", "cbSubmit") == "0x1", 3000)
    assert saved, "closing the dialog did not save cbSubmit in the user's key"

    kitebar.hotkey_order("ctrl+F12", "000002", 1000)
    journal.expect('select SellTypeCombo 0 "限价委托"', 3000)
    journal.expect('text SellPriceEdit "8.00"', 3000)  # 买二价
    journal.expect("click SellButton", 3000)
    journal.expect("order #1 sell 000002 万科A 限价委托 price 8.00 qty 1000")

    kitebar.main_menu("退出")
    assert kb.attempt("exited", "kitebar", 10000), "the bar did not end"
    kitebar.start()
    got = until_answer(kb, colour, 3000, "pixel", *BAR_BACKGROUND)
    assert got == colour, f"after the restart the bar shows {got}, not {colour}"
    kitebar.open_settings()
    assert kb("combo-index", "设置", 2) == "0", f"wtSZ after the restart: {kb('combo-index', '设置', 2)}"
    assert kb("combo-index", "设置", 4) == "1", f"xjSell after the restart: {kb('combo-index', '设置', 4)}"
    assert kb("checked", "设置", "Button", "自动提交下单") == "on", "cbSubmit is not ticked after the restart"
    kitebar.close_settings()


@pytest.mark.dpi
def test_display_scale(kb, tradesim, kitebar, scenario, screen):
    """The bar, the settings dialog and tradesim at the display's DPI: the
    designed sizes scaled, the bar's stored place kept in screen pixels;
    pictures of the bar and the dialog."""
    scaled = screen.scaled
    kitebar.settings(Left=16, Top=40)
    tradesim.start()
    kitebar.start()
    info = kb("info", "KitebarForm=")
    scenario.log_line(f"bar: {info}")
    x, y, w, h = rect_of(info) or (None,) * 4
    assert (x, y) == (16, 40), f"the bar is at {x},{y}, not at its stored place 16,40"
    assert f" client={scaled(448)}x{scaled(26)} " in info, f"the bar's client area at {scenario.dpi} DPI: {info}"
    # 买 is 31 pixels right of the client's left edge and 61 x 26 in the design.
    rect = child_rect(kb, "KitebarForm=", '"买"')
    assert rect, "no 买 button"
    bx, by, bw, bh = rect
    border = (w - scaled(448)) // 2
    assert (bx - x - border, bw, bh) == (scaled(31), scaled(61), scaled(26)), \
        f"买 at {scenario.dpi} DPI: {bx},{by} {bw}x{bh}"
    screen.window_shot("KitebarForm=", scenario.artifacts / "display-scale-bar.png")
    # tradesim is laid out at the display's DPI too: its main window, 900 x 578
    # in the design.
    tx, ty, tw, th = rect_of(kb("info", "网上股票交易系统")) or (None,) * 4
    assert (tw, th) == (scaled(900), scaled(578)), f"tradesim's main window at {scenario.dpi} DPI: {tw}x{th}"
    # The main menu with its picture, at the system's menu size for this DPI.
    kb("rclick-child", "KitebarForm", "Button", "")
    assert kb.attempt("wait-class", "#32768", 3000), "no main menu"
    screen.window_shot("#32768", scenario.artifacts / "display-scale-menu.png")
    kb("key", "escape")
    assert kb.attempt("wait-gone", "#32768", 3000), "the main menu stayed open"

    kitebar.open_settings()
    info = kb("info", "设置")
    scenario.log_line(f"dialog: {info}")
    assert f" client={scaled(632)}x{scaled(550)} " in info, f"the dialog's client area at {scenario.dpi} DPI: {info}"
    # GroupBox1 at 7,59 and 473 x 377, 56 pixels below GroupBox2 in the design.
    rect = child_rect(kb, "设置", '"设置"')
    assert rect, "no group 设置"
    x, y, w, h = rect
    rect = child_rect(kb, "设置", '"委托交易设置"')
    assert rect, "no group 委托交易设置"
    gx, gy, gw, gh = rect
    assert (gx - x, gy - y, gw, gh) == (0, scaled(59) - scaled(3), scaled(473), scaled(377)), \
        f"委托交易设置 at {scenario.dpi} DPI: {gx},{gy} {gw}x{gh} (设置 at {x},{y})"
    screen.window_shot("设置", scenario.artifacts / "display-scale-settings.png")
    kitebar.close_settings()
