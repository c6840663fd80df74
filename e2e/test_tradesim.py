"""tradesim answers Kitebar's own driver (kbdrive's driver-... verbs)."""

import pytest

pytestmark = pytest.mark.sim


def test_tradesim_order_page(kb, tradesim, journal):
    tradesim.start()
    journal.expect("page query shown")
    mapped = kb.attempt("driver-map")
    assert mapped, f"control map: {mapped.text}"
    journal.expect("key F6 MainWindow")
    journal.expect("page order shown")


def test_tradesim_orders(kb, tradesim, journal):
    tradesim.start("start-page=order")
    kb("driver-order", "buy", "600000", 0, 0, 1000, "submit")
    journal.expect("fill #1 buy 600000 qty 1000 at 10.51")
    journal.expect("select BuyTypeCombo 0")
    kb("driver-order", "sell", "000002", 3, 0, 2300, "submit")
    journal.expect("order #2 sell 000002 万科A 3-即时成交剩余撤销")
    journal.expect("fill #2 sell 000002 qty 2300 at 8.01")
    kb("driver-order", "buy", "000001", 0, 4, 500, "submit")  # 卖五 12.39 fills at 卖一
    journal.expect("fill #3 buy 000001 qty 500 at 12.35")
    rows = kb("driver-copy")
    parts = ["证券代码", "可用余额", "600000\t浦发银行\t6000\t5000", "000001\t平安银行\t500\t0"]
    at = 0
    for part in parts:
        at = rows.find(part, at)
        assert at >= 0, f"grid copy: {rows}"
        at += len(part)
    journal.expect("copy holdings to clipboard (2 rows)")


def test_tradesim_cancels(kb, tradesim, journal):
    # Limit orders at the last price, between bid and ask, wait in the book.
    tradesim.start("start-page=order", "holding=600036 招商银行 1000 1000 30.00")
    kb("driver-order", "buy", "600036", 0, 5, 100, "submit")
    kb("driver-order", "sell", "600036", 0, 5, 200, "submit")
    kb("driver-order", "buy", "000001", 0, 5, 100, "submit")
    journal.expect("open #1 waits at 35.08")
    journal.expect("open #2 waits at 35.08")
    journal.expect("open #3 waits at 12.34")
    kb("driver-cancel", "last")
    journal.expect("cancel #3 buy 000001")
    kb("driver-cancel", "sells")
    journal.expect("cancel #2 sell 600036")
    kb("driver-cancel", "all")
    journal.expect("cancel #1 buy 600036")
    kb("driver-cancel", "buys")
    journal.expect("cancel buys: nothing to cancel")


def test_tradesim_login(kb, tradesim, journal):
    tradesim.start("start=login", "login-edits=disabled")
    kb("wait-window", "用户登录", 5000)
    kb("driver-login", "880012345678", "135790", "9999")
    journal.expect('login failed for account "880012345678"')
    kb("driver-login", "880012345678", "135790", "2468")
    journal.expect("login ok for account 880012345678")
    assert kb.attempt("wait-window", "网上股票交易系统", 5000), "no main window after the login"
    assert kb.attempt("wait-gone", "用户登录", 5000), "the login window stayed"


def press_box_button(kb, journal, box, button, fragment):
    """One click on a box's button, and the client journals the answer."""
    why = kb.attempt("click-child", box, "Button", button)
    assert why, f"no click on {button} in {box}: {why.text}"
    assert journal.wait(fragment, 5000), f"{button} in {box} did not answer the box"


def test_tradesim_answers(kb, tradesim, journal, scenario, screen):
    """The client's answers: a confirmation whose 是 books the order and shows
    its contract number, and a notice over the main window from the control
    channel. kbdrive presses the boxes' buttons as the trader would."""
    tradesim.start("start-page=order", "answer=confirm")
    kb("driver-order", "buy", "600000", 0, 0, 1000, "submit")
    journal.expect("dialog 委托确认 shown: 操作类别：买入 | 证券代码：600000 | 证券名称：浦发银行 | 委托价格：10.51 | 委托数量：1000")
    assert kb.attempt("wait-window", "委托确认", 3000), "no confirmation box"
    screen.shot(scenario.artifacts / "tradesim_answers-confirm.png")
    assert journal.count("order #") == 0, "booked before the confirmation"
    press_box_button(kb, journal, "委托确认", "是(&Y)", "dialog 委托确认 answered yes")
    journal.expect("order #1 buy 600000")
    journal.expect("dialog 提示 shown: 您的买入委托已成功提交， | 合同编号：1001")
    assert kb.attempt("wait-window", "提示", 3000), "no result box"
    screen.shot(scenario.artifacts / "tradesim_answers-result.png")
    press_box_button(kb, journal, "提示", "确定", "dialog 提示 answered yes")
    tradesim("dialog", "系统将于今晚 22:00 维护")
    journal.expect("dialog 提示 shown: 系统将于今晚 22:00 维护")


def test_tradesim_help(scenario, tradesim):
    """--help prints every option and configuration key and starts nothing."""
    code, text = scenario.wine_output(tradesim.exe, "--help")
    scenario.log_line(f"tradesim --help:\n{text}")
    assert code == 0, f"tradesim --help ended with {code}"
    lines = text.splitlines()
    # One of each table: the options, the client's keys, tradesim's own.
    for start in ("--config FILE", "--journal FILE", "--state FILE", "KEY=VALUE", "--help", "title TEXT", "answer ",
                  "quote CODE", "holding CODE", "chart dzh|kingtrader", "log-window on|off", "noise-top N"):
        assert any(line.strip().startswith(start) for line in lines), f"--help has no line for {start}:\n{text}"
    assert not tradesim.journal.lines(), "tradesim --help started the sandbox"
