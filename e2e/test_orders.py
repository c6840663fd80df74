"""Orders from the bar: its hotkeys and its 买 button, driven as a trader would,
checked in tradesim's journal."""

import pytest

pytestmark = pytest.mark.bar

# A quote of the scenarios' own, so that the price levels are known here:
# 卖一 10.61, 卖二 10.62 ... 买一 10.60 ...
PUFA_QUOTE = "quote=600000 浦发银行 10.61 10.62 10.63 10.64 10.65 10.60 10.59 10.58 10.57 10.56 10.60"


@pytest.mark.dpi
def test_hotkey_buy(tradesim, kitebar, journal, scenario):
    """Shanghai with the default order type (item 2, a market type): no price is
    typed, the quantity is."""
    tradesim.start()
    kitebar.start()
    hotkey = kitebar.hotkey_order("ctrl+F11", "600000", 300)
    journal.expect("F6 MainWindow", 3000)
    journal.expect("F1 OrderPage", 3000)
    journal.expect('text BuyCodeEdit "600000"', 3000)
    journal.expect('select BuyTypeCombo 2 "2-最优五档成交剩余转限价"', 3000)
    last = journal.wait('text BuyQuantityEdit "300"', 3000)
    assert last, "no quantity reached tradesim"
    assert journal.count("text BuyPriceEdit") == 0, "a price was typed for a market order"
    # What was typed into the bar stayed there.
    assert journal.count("key 0x") == 0, "keys typed into the bar reached tradesim"
    quantity = int(last.split(" ", 1)[0])
    scenario.note(f"Ctrl+F11 at {hotkey}, quantity at {quantity}: {quantity - hotkey} ms")
    scenario.timing(f"hotkey_buy: Ctrl+F11 -> last input {quantity - hotkey} ms")
    kitebar.expect_front()


def test_click_buy(kb, tradesim, kitebar, journal):
    """One click on 买 enters the buy once: one page switch, one code, one
    quantity. A second entry from the same click would run inside the first
    one's waits, so it would be in the journal by the time the first has
    brought the client to the front."""
    tradesim.start()
    kitebar.start()
    kitebar.order("600000", 300)
    why = kb.attempt("click-child", "KitebarForm", "Button", "买")
    assert why, f"no click on 买: {why.text}"
    journal.expect('text BuyQuantityEdit "300"', 5000)
    kitebar.expect_front()
    tradesim.mark("clicked")
    assert journal.count("key F6 MainWindow") == 1, f"not one F6: {';'.join(journal.matching('F6'))}"
    assert journal.count("text BuyCodeEdit") == 1, "the code was entered more than once"
    assert journal.count("text BuyQuantityEdit") == 1, "the quantity was entered more than once"


@pytest.mark.parametrize("submit", [pytest.param(True, id="on"), pytest.param(False, id="off")])
def test_submit(tradesim, kitebar, journal, scenario, submit):
    """The limit order at 卖二价 with auto-submit on: Ctrl+F11 buys at 10.62, the
    client fills at 卖一 and says nothing, and once the 3000 ms watch for its
    answer are over the bar reads the holdings. With it off the same order is
    filled in and left for the trader."""
    kitebar.settings(cbSubmit=int(submit), wtSH=0, xjBuy=1)
    tradesim.start(PUFA_QUOTE)
    kitebar.start()
    hotkey = kitebar.hotkey_order("ctrl+F11", "600000", 1000)
    journal.expect('text BuyCodeEdit "600000"', 3000)
    journal.expect('select BuyTypeCombo 0 "限价委托"', 3000)
    journal.expect('text BuyPriceEdit "10.62"', 3000)
    journal.expect('text BuyQuantityEdit "1000"', 3000)
    if not submit:
        # The bar brings the client to the front after its last post.
        kitebar.expect_front()
        tradesim.mark("entered")
        assert journal.count("click BuyButton") == 0, "BuyButton was clicked with auto-submit off"
        assert journal.count("order #") == 0, "an order was booked with auto-submit off"
        return
    journal.expect("click BuyButton", 3000)
    journal.expect("order #1 buy 600000 浦发银行 限价委托 price 10.62 qty 1000")
    journal.expect("fill #1 buy 600000 qty 1000 at 10.61")
    kitebar.expect_front()
    copy = journal.wait("key Ctrl+C HoldingsGrid", 6000)
    assert copy, "the holdings were not read after the buy"
    journal.expect("copy holdings to clipboard (2 rows)")
    click = journal.tick("click BuyButton")
    refresh = journal.tick("F6 MainWindow", 2)
    assert refresh is not None, "no F6 before the holdings read"
    # The refresh follows the watch (a lower bound only).
    assert refresh - click >= 2900, f"the holdings were read {refresh - click} ms after the click"
    assert journal.count("key 0x") == 0, "keys typed into the bar reached tradesim"
    total = int(copy.split(" ", 1)[0]) - hotkey
    scenario.note(f"Ctrl+F11 at {hotkey}, holdings Ctrl+C at {copy.split(' ', 1)[0]}: {total} ms "
                  "(waits before it: 3900 ms)")
    scenario.timing(f"submit_on: Ctrl+F11 -> holdings Ctrl+C {total} ms; click -> refresh F6 {refresh - click} ms")


def test_shenzhen_market_sell(tradesim, kitebar, journal):
    """A Shenzhen code at a market type (not the default one): no price is typed,
    the sell is booked at market and the holdings are read after it."""
    kitebar.settings(cbSubmit=1, wtSZ=3, xjSell=0)
    tradesim.start()
    kitebar.start()
    kitebar.hotkey_order("ctrl+F12", "000002", 1000)
    journal.expect("F2 OrderPage", 3000)
    journal.expect('text SellCodeEdit "000002"', 3000)
    journal.expect('select SellTypeCombo 3 "3-即时成交剩余撤销"', 3000)
    journal.expect('text SellQuantityEdit "1000"', 3000)
    journal.expect("click SellButton", 3000)
    journal.expect("order #1 sell 000002 万科A 3-即时成交剩余撤销")
    journal.expect("fill #1 sell 000002 qty 1000 at 8.01")
    assert journal.count("text SellPriceEdit") == 0, "a price was typed for a market order"
    kitebar.expect_front()
    journal.expect("key Ctrl+C HoldingsGrid", 6000)
    journal.expect("copy holdings to clipboard (2 rows)")


def test_hotkey_sell(kb, tradesim, kitebar, journal):
    """With the bar's 限价 box ticked the limit order is entered at the default
    sell price level, 买四价 (Static 1035, beside the sell code Edit 1035)."""
    tradesim.start()
    kitebar.start()
    kb("check-child", "KitebarForm", "Button", "限价", "on")
    kitebar.hotkey_order("ctrl+F12", "000002", 1000)
    journal.expect("F2 OrderPage", 3000)
    journal.expect('text SellCodeEdit "000002"', 3000)
    journal.expect('select SellTypeCombo 0 "限价委托"', 3000)
    journal.expect('text SellPriceEdit "7.98"', 3000)  # default level 买四价
    journal.expect('text SellQuantityEdit "1000"', 3000)


def test_hotkey_ctrl_held(kb, tradesim, kitebar, journal, scenario):
    """The trader lets go of Ctrl 300 ms after F11: the bar waits for it, so the
    client reads F6, not Ctrl+F6."""
    tradesim.start()
    kitebar.start()
    kitebar.order("600000", 300)
    # Wine sets Ctrl, Shift and Alt to what X says they are whenever a window
    # takes a crossing event (X sends a keymap with it), and X does not know
    # of keys pressed through SendInput: a crossing left from order()'s
    # clicks, taken while Ctrl is held, lets go of Ctrl for the bar. Every
    # window handles what it has first.
    kb("settle")
    tick = int(kb("key-hold", "ctrl+F11", 300))
    f6 = journal.wait("key F6 MainWindow", 3000)
    assert f6, f"no F6 reached the client: {journal.matching('key ')}"
    assert journal.count("key Ctrl+F6") == 0, "the client read Ctrl+F6"
    journal.expect('text BuyQuantityEdit "300"', 3000)
    f6_tick = int(f6.split(" ", 1)[0])
    scenario.timing(f"ctrl_held: Ctrl+F11, Ctrl up 300 ms later -> F6 {f6_tick - tick} ms")
    assert f6_tick - tick >= 290, f"F6 came {f6_tick - tick} ms after the hotkey, before Ctrl was up"
