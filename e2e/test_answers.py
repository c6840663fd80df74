"""What the bar tells after a command: a row of its order journal and a balloon
of its tray icon, with the client's answer or why nothing was sent."""

import pytest

pytestmark = pytest.mark.bar

ANSWERS = [
    pytest.param("none", "已按下委托按钮，交易系统没有提示", id="none"),
    pytest.param("confirm", "【委托确认】操作类别：买入 证券代码：600000 证券名称：浦发银行 委托价格：10.54 委托数量：1000 您是否确认以上委托？",
                 id="confirm"),
    pytest.param("result", "【提示】您的买入委托已成功提交， 合同编号：1001", id="result"),
    pytest.param("error", "【提示】委托失败：当前时间不允许委托", id="error"),
]


@pytest.mark.parametrize("mode, outcome", ANSWERS)
def test_answer(tradesim, kitebar, journal, scenario, mode, outcome):
    """Ctrl+F11 with auto-submit: the order button is pressed, the client's answer
    (or its silence) is in the journal and in a balloon, and the box the client
    shows stays for the trader."""
    kitebar.settings(cbSubmit=1, wtSH=0)
    tradesim.start(f"answer={mode}")
    kitebar.start()
    kitebar.hotkey_order("ctrl+F11", "600000", 1000)
    journal.expect("click BuyButton", 3000)
    kitebar.expect_order_row(1, f"买入,600000,浦发银行,买入,限价委托,10.54,1000,是,{outcome}")
    kitebar.expect_balloon(scenario.artifacts / f"answer_{mode}-balloon.png")
    if mode == "none":
        return
    assert journal.count("answered") == 0, "the bar answered the client's box"
    # The holdings read after the order does not go in behind the box: it
    # would start (F6) 1000 ms after the click and copy 300 ms later.
    click = journal.tick("click BuyButton")
    tradesim.mark_after(click + 1800, "after")
    assert not journal.ticks_after(click, "key F6 MainWindow"), "the holdings read started behind the box"
    assert journal.count("key Ctrl+C HoldingsGrid") == 0, "the holdings were read behind the box"


def test_dialog_in_the_way(tradesim, kitebar, journal, scenario):
    """A notice of the client left open: Ctrl+F11 sends nothing, and says which
    box is in the way."""
    kitebar.settings(cbSubmit=1)
    tradesim.start()
    kitebar.start()
    tradesim("dialog", "系统将于今晚 22:00 维护")
    journal.expect("dialog 提示 shown: 系统将于今晚 22:00 维护")
    kitebar.hotkey_order("ctrl+F11", "600000", 1000)
    kitebar.expect_order_row(1, "买入,600000,浦发银行,买入,2-最优五档成交剩余转限价,,1000,否,"
                                "没有发送：交易系统有对话框没有关闭：【提示】系统将于今晚 22:00 维护")
    kitebar.expect_balloon(scenario.artifacts / "dialog_in_the_way-balloon.png")
    tradesim.mark("after")
    assert journal.count("key F6") == 0, "a key reached the client behind its box"
