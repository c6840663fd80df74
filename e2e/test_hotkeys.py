"""The trader's own global hotkeys, chosen with the settings dialog's hotkey box."""

import pytest

from harness import until_answer

pytestmark = pytest.mark.bar

# 查询持仓 in the dialog's list of commands, and the list among the dialog's
# combo boxes.
HOLDINGS_COMMAND = 15
COMMAND_LIST = 7


def test_chosen_hotkey(kb, tradesim, kitebar, journal, scenario, screen):
    """查询持仓 gets Ctrl+Alt+Q, pressed into the hotkey box; pressed in another
    program it reads the holdings, once per press; after a restart too."""
    tradesim.start()
    kitebar.start()
    kitebar.open_settings()
    assert kb.attempt("combo-pick", "设置", COMMAND_LIST, HOLDINGS_COMMAND), "cannot pick 查询持仓 in the list"
    why = kb.attempt("focus-child", "设置", "msctls_hotkey32", 1)
    assert why, f"the hotkey box took no focus: {why.text}"
    kb("key", "ctrl+alt+q")
    got = until_answer(kb, "查询持仓　Ctrl+Alt+Q", 3000, "text", "设置", "ComboBox", COMMAND_LIST)
    assert got == "查询持仓　Ctrl+Alt+Q", f"the list shows {got}"
    screen.window_shot("设置", scenario.artifacts / "chosen_hotkey-dialog.png")
    # The box takes Alt+F4 as keys too: the trader clicks elsewhere first.
    assert kb.attempt("focus-child", "设置", "Edit", 1), "the code table took no focus"
    kitebar.close_settings()

    def holdings_by_key(n):
        kb("foreground", "TradesimLog")
        assert kb.attempt("foreground-is", "TradesimLog", 2000), "tradesim's log did not take the focus"
        kb("key", "ctrl+alt+q")
        assert journal.wait_count("copy holdings to clipboard", n, 5000), f"press {n} read no holdings"
        assert kb.attempt("wait-class", "#32770", 3000), "no report box"
        kb("key", "enter")
        assert kb.attempt("wait-gone", "#32770", 3000), "the report box stayed"
        assert journal.count("copy holdings to clipboard") == n, "one press read the holdings more than once"

    holdings_by_key(1)
    kitebar.main_menu("退出")
    assert kb.attempt("exited", "kitebar", 10000), "the bar did not end"
    kitebar.start()
    holdings_by_key(2)
