"""The bar itself: its start, its menus' commands, the chart pickup, the start
and login of the client."""

import shutil
import time

import pytest

from harness import TRADING_TITLE, base64_of, entries, until_answer, windows_path

pytestmark = pytest.mark.bar


def test_startup(kb, tradesim, kitebar, scenario, screen):
    tradesim.start()
    screen.tray_shot(scenario.artifacts / "startup-tray-before.png")
    kitebar.start()
    info = kb("info", "KitebarForm")
    scenario.log_line(f"bar: {info}")
    assert "rect=828,32," in info, f"bar not at its designed place 828,32: {info}"
    screen.wait_tray_icon(scenario.artifacts / "startup-tray-before.png", scenario.artifacts / "startup-tray.png")
    # Two programs, one bar; the settings dialog stays hidden.
    assert kb("processes", "kitebar.exe") == "1", "not one kitebar.exe"
    assert kb("processes", "tradesim.exe") == "1", "not one tradesim.exe"
    forms = kitebar.visible_forms()
    assert len(forms) == 1 and forms[0].startswith('KitebarForm "" '), f"not the bar alone: {forms}"


def test_second_start(kb, tradesim, kitebar, scenario, screen):
    """A second kitebar.exe shows the running bar, hidden as it was, in front, and
    ends: one bar, one tray icon."""
    tradesim.start()
    before, one = scenario.artifacts / "second_start-tray-before.png", scenario.artifacts / "second_start-tray-one.png"
    screen.tray_shot(before)
    kitebar.start()
    screen.wait_tray_icon(before, one)
    kitebar.main_menu("最小化")
    assert kb.attempt("wait-gone", "KitebarForm", 5000), "the bar did not hide"
    kitebar.start_another("kitebar2")
    code = kb.attempt("exited", "kitebar2", 10000)
    assert code, "the second kitebar.exe kept running"
    assert code.text == "0", f"the second kitebar.exe ended with {code.text}"
    assert kb.attempt("wait-class", "KitebarForm", 5000), "the hidden bar was not shown"
    assert kb.attempt("foreground-is", "KitebarForm", 3000), \
        f"the bar is not in front: {kb.attempt('foreground-is', 'KitebarForm', 1).text}"
    assert len(kitebar.visible_forms()) == 1, f"not one bar: {kb('windows')}"
    screen.tray_shot(scenario.artifacts / "second_start-tray.png")
    assert screen.pixels_differing(one, scenario.artifacts / "second_start-tray.png") == 0, \
        "the tray changed: a second icon?"


def test_holdings_three(kb, tradesim, kitebar, journal, scenario):
    """Grid rows A, B, C: the report lists C, then B, then A."""
    tradesim.start("clear-holdings=", "holding=600036 招商银行 1000 800 30.00", "holding=000001 平安银行 2000 1500 12.00",
                   "holding=300750 宁德时代 300 300 200.00")
    kitebar.start()
    kitebar.main_menu("查询持仓")
    journal.expect("copy holdings to clipboard (3 rows)", 3000)
    assert kb.attempt("wait-class", "#32770", 3000), "no report box"
    report = kb.attempt("text", "#32770", "Static", 2)
    assert report, f"no report text: {report.text}"
    scenario.log_line(f"report: {report.text}")
    # kbdrive spells a text's line breaks out.
    expected = (r"发现3只股票持仓！可用余额如下：\r\n\r\n股票名称(代码)  余额  可用余额\r\n"
                r"宁德时代(300750) 300  300\r\n平安银行(000001) 2000  1500\r\n招商银行(600036) 1000  800\r\n")
    assert report.text == expected, f"holdings report: {report.text}"
    kb("key", "enter")
    assert kb.attempt("wait-gone", "#32770", 3000), "the report box stayed"


def place_open(kb, journal, side, number, code, quantity):
    """A limit order at the last price, which waits in the book: buys of 平安银行
    at 12.34, sells of 招商银行 at 35.08."""
    assert kb.attempt("driver-order", side, code, 0, 5, quantity, "submit"), f"cannot place #{number}"
    journal.expect(f"open #{number} waits", 3000)


def expect_cancels(journal, n, *fragments):
    """Each fragment is cancelled, and nothing else: n cancels in all so far."""
    for fragment in fragments:
        journal.expect(f"cancel {fragment}", 3000)
    got = journal.count("cancel #")
    assert got == n, f"{got} orders cancelled, not {n}: {';'.join(journal.matching('cancel #'))}"


def test_cancel_menu(kb, tradesim, kitebar, journal):
    tradesim.start("holding=600036 招商银行 1000 1000 30.00")
    kitebar.start()
    place_open(kb, journal, "buy", 1, "000001", 100)
    place_open(kb, journal, "sell", 2, "600036", 100)
    place_open(kb, journal, "buy", 3, "000001", 200)
    place_open(kb, journal, "sell", 4, "600036", 200)
    tradesim("stop-client")  # the client elsewhere: F6 brings the order page
    tradesim("start-client")
    kitebar.main_menu("撤最后一笔")
    journal.expect("click CancelLastButton", 3000)
    expect_cancels(journal, 1, "#4 sell 600036 qty 200")
    kitebar.main_menu("撤卖")
    expect_cancels(journal, 2, "#2 sell 600036 qty 100")
    place_open(kb, journal, "sell", 5, "600036", 300)
    kitebar.main_menu("撤买")
    expect_cancels(journal, 4, "#1 buy 000001 qty 100", "#3 buy 000001 qty 200")
    place_open(kb, journal, "buy", 6, "000001", 300)
    kitebar.main_menu("全部撤单")
    expect_cancels(journal, 6, "#5 sell 600036 qty 300", "#6 buy 000001 qty 300")


def test_chart_pickup(tradesim, kitebar):
    """大智慧 is watched from the start and found by name in the code table;
    交易师 once ticked in the menu, with the code in its title."""
    tradesim.start("chart=dzh 000001", "chart=kingtrader 000002")
    kitebar.start()
    kitebar.wait_code("000001")
    tradesim("chart", "dzh", "600000")
    kitebar.wait_code("600000")
    # A stock of the current listing, not in the 2016 one.
    tradesim("chart", "dzh", "300750")
    kitebar.wait_code("300750")
    kitebar.main_menu("监控交易师(KingTrader)")
    tradesim("chart-title", "dzh", "大智慧 行情")  # no stock shown
    kitebar.wait_code("000002")


def test_typed_code_stays(kb, tradesim, kitebar):
    """A code typed into the bar stays while the chart shows the same stock: no
    tick of the pickup in 2.5 s (at least two) takes it away. The chart moving
    to another stock replaces it."""
    tradesim.start("chart=dzh 000001")
    kitebar.start()
    kitebar.wait_code("000001")
    kb("set-text", "KitebarForm", "Edit", 1, "600036")
    deadline = time.monotonic() + 2.5
    while time.monotonic() < deadline:
        code = kb.attempt("text", "KitebarForm", "Edit", 1).text
        assert code == "600036", f'the typed code was replaced by "{code}"'
        time.sleep(0.1)
    tradesim("chart", "dzh", "000002")
    kitebar.wait_code("000002")


def test_unknown_name_notice(kb, tradesim, kitebar, scenario):
    """A 大智慧 name the code table does not know: the box keeps its code and the
    trader is told in a balloon of the tray icon, which takes no focus."""
    tradesim.start("chart=dzh 000001")
    kitebar.start()
    kitebar.wait_code("000001")
    kb("foreground", "TradesimLog")
    tradesim("chart-title", "dzh", "大智慧 - [某某科技]")
    kitebar.expect_balloon(scenario.artifacts / "unknown_name_notice-balloon.png")
    assert kb.attempt("foreground-is", "TradesimLog", 1000), "the balloon took the focus"
    assert kitebar.code() == "000001", "the code box changed"


def count_windows(kb, fragment):
    """How many visible top-level windows have a title holding fragment."""
    return sum(f'"{fragment}' in e for e in entries(kb("windows")))


def test_launch_login(kb, tradesim, kitebar, journal, scenario):
    """The bar starts the client by its path, as the shell would: a copy of
    tradesim.exe in the scenario's folder that takes its journal and the
    logged-out start from tradesim.cfg beside it, having no arguments."""
    folder = scenario.artifacts / "launch_login"
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copy(tradesim.exe, folder / "tradesim.exe")
    config = [f"journal {windows_path(journal.path)}", f"state {windows_path(journal.path)}.state", "start login",
              "login-edits disabled"]
    (folder / "tradesim.cfg").write_bytes("".join(f"{line}\r\n" for line in config).encode("utf-8"))
    kitebar.settings(cbAutoRunXD=1, cbAutoLogin=1)
    # Blanks around the credentials are trimmed before they are typed.
    kitebar.texts(XDDir=windows_path(folder / "tradesim.exe"), edZhanghao=base64_of(" 880012345678"),
                  edPWD=base64_of(" 135790 "), edPWD2=base64_of("2468 "))
    kitebar.start()
    journal.expect(" ready", 15000)
    journal.expect("login window opened (password boxes disabled)", 3000)
    journal.expect('text AccountCombo "880012345678"', 5000)
    journal.expect("text TradePasswordEdit (6 bytes, hidden)", 3000)
    journal.expect("text CommPasswordEdit (4 bytes, hidden)", 3000)
    assert journal.count("while disabled") == 0, "a password went into a disabled box"
    journal.expect("click LoginOkButton", 3000)
    journal.expect("login ok for account 880012345678", 3000)
    journal.expect("main window opened: 网上股票交易系统", 3000)
    assert kb.attempt("wait-window", TRADING_TITLE, 5000), "no main window after the login"
    assert kb.attempt("wait-gone", "用户登录", 3000), "the login window stayed"
    filled = journal.tick("text CommPasswordEdit")
    click = journal.tick("click LoginOkButton")
    assert 950 <= click - filled <= 2000, f"OK was clicked {click - filled} ms after the fields"
    scenario.timing(f"launch_login: fields -> OK click {click - filled} ms")
    # With the client running, 打开交易系统 starts nothing: a second copy
    # would journal its own start here.
    kitebar.main_menu("打开交易系统")
    # The command has run once the bar answers again; a client it started
    # would be a process by then.
    assert kb.attempt("idle", "KitebarForm"), "the bar does not answer"
    assert kb("processes", "tradesim.exe") == "1", "打开交易系统 started a second client"
    # A second client opens its login window first (tradesim.cfg), so the
    # trading windows alone cannot show one.
    assert count_windows(kb, TRADING_TITLE) == 1 and count_windows(kb, "用户登录") == 0, \
        f"not one trading window and no login window: {kb('windows')}"
    tradesim.stop_started()


def test_reduce_all(tradesim, kitebar, journal, scenario):
    """Three holdings, ratio 1/2: one submitted sell per holding in grid order,
    half the available rounded up to lots, 500 ms apart, then the holdings
    read once the watch for the last sell's answer is over."""
    kitebar.settings(cbCangWei=0)
    tradesim.start("clear-holdings=", "holding=600000 浦发银行 5000 5000 9.80", "holding=000002 万科A 2300 2300 10.20",
                   "holding=600036 招商银行 1000 700 30.00")
    kitebar.start()
    kitebar.main_menu("全部减仓")
    journal.expect("order #1 sell 600000", 5000)
    journal.expect("order #2 sell 000002", 5000)
    journal.expect("order #3 sell 600036", 5000)
    sells = [line.split(" ")[3] for line in journal.matching("text SellQuantityEdit")]
    assert sells == ['"2500"', '"1200"', '"400"'], f"sell quantities {sells}"
    assert journal.count("click SellButton") == 3, "not three sells submitted"
    # Each wait runs from one sell's click to the start (F6) of what follows.
    # The bar times it from posting the click, which the client may handle
    # late, and F6 comes back only once the client has it: the lower bounds
    # leave 100 ms for the client's lateness and still catch a shortened wait.
    for i in (1, 2, 3):
        if i == 3:
            assert journal.wait_count("key Ctrl+C HoldingsGrid", 2, 4000), "the holdings were not read after the sells"
        click = journal.tick("click SellButton", i)
        after = journal.ticks_after(click, "key F6 MainWindow")
        gap = (after[0] if after else 0) - click
        if i < 3:
            assert 400 <= gap <= 1000, f"sell {i + 1} started {gap} ms after sell {i}"
            scenario.timing(f"reduce_all: sell {i} -> next sell's F6 {gap} ms")
        else:
            # The client says nothing: the last sell's answer is watched 3000 ms.
            assert 2900 <= gap <= 3600, f"the holdings were read {gap} ms after the last sell"
            scenario.timing(f"reduce_all: last sell -> holdings F6 {gap} ms")
    # The walk used the one read before it; nothing was read in between.
    assert journal.count("key Ctrl+C HoldingsGrid") == 2, "the holdings were read more than twice"
    # One row per sell, and one balloon for them all.
    kitebar.expect_order_row(3, "全部减仓,600036,招商银行,卖出,2-最优五档成交剩余转限价,,400,是,已按下委托按钮，交易系统没有提示")
    kitebar.expect_balloon(scenario.artifacts / "reduce_all-balloon.png")


def test_preset(kb, tradesim, kitebar):
    """A space in the quantity box opens its menu; the third preset is 3000."""
    tradesim.start()
    kitebar.start()
    before = kb.attempt("text", "KitebarForm", "Edit", 2)
    assert before, "no quantity box"
    assert before.text != "3000", "the quantity box held 3000 before the pick"
    why = kb.attempt("focus-child", "KitebarForm", "Edit", 2)
    assert why, f"the quantity box took no focus: {why.text}"
    kb("key", "space")
    why = kb.attempt("menu-pick", 3)
    assert why, f"no pick from the quantity menu: {why.text}"
    count = until_answer(kb, "3000", 3000, "text", "KitebarForm", "Edit", 2)
    assert count == "3000", f'the quantity box reads "{count}", not 3000'


def test_about(kb, kitebar, scenario, screen):
    """关于 opens the bar's own box, not the system's: name, version and build, the
    licence, the risk line; its button opens LICENSE.txt beside the program
    (in Notepad), and 确定 closes it."""
    version = (scenario.build / "kitebar-version.txt").read_text().strip()
    kitebar.start()
    kitebar.main_menu("关于")
    assert kb.attempt("wait-window", "关于 Kitebar", 5000), "no about box"
    children = kb("children", "关于 Kitebar")
    scenario.log_line(f"about: {children}")
    for text in (f'"Kitebar {version}"', f'"版本 {version}', '"许可协议"', '"第三方声明"', "投资有风险"):
        assert text in children, f"the about box has no {text}: {children}"
    screen.window_shot("关于 Kitebar", scenario.artifacts / "about-box.png")
    kb("click-child", "关于 Kitebar", "Button", "许可协议")
    assert kb.attempt("wait-window", "LICENSE", 10000), f"LICENSE.txt did not open: {kb('windows')}"
    kb("foreground", "LICENSE")
    kb("key", "alt+F4")
    assert kb.attempt("wait-gone", "LICENSE", 5000), "the licence stayed open"
    kb("click-child", "关于 Kitebar", "Button", "确定")
    assert kb.attempt("wait-gone", "关于 Kitebar", 3000), "确定 did not close the about box"
