"""What the scenarios share: bounded waits, tradesim's journal, the bar's order
journal, pictures of the screen, and the two programs under test."""

import base64
import glob
import os
import re
import subprocess
import time

TRADING_TITLE = "网上股票交易系统"

# The bar's main menu as it opens on the grip, selectable items only (the
# separators are skipped by the arrow keys). Another process's menu cannot
# be read under Wine, so the harness keeps the list.
MAIN_MENU = ["最小化", "监控大智慧", "监控交易师(KingTrader)", "一键减仓", "一键清仓", "一键卖出", "全部减仓", "全部清仓",
             "一键买入", "全部撤单", "撤买", "撤卖", "撤最后一笔", "查询持仓", "委托日志", "打开交易系统", "设置", "关于",
             "退出"]

# A pixel of the bar's own background, between 买 and the code box: the
# bar is the KitebarForm without a title (the settings dialog is one too).
BAR_BACKGROUND = ("KitebarForm=", 93, 13)


def fail(message):
    raise AssertionError(message)


def wait_until(test, ms, every=0.05):
    """test() until it gives something true, for at most ms; its last result."""
    deadline = time.monotonic() + ms / 1000
    while True:
        result = test()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(every)


def until_answer(kb, expected, ms, *command):
    """Until kbdrive answers the command with expected; the last answer."""
    last = None

    def answered():
        nonlocal last
        last = kb.attempt(*command)
        return last.ok and last.text == expected

    wait_until(answered, ms)
    return last.text


def rect_of(line):
    """The first screen rectangle X,Y,WxH in a line of kbdrive's: (x, y, w, h)."""
    match = re.search(r"(-?\d+),(-?\d+),(\d+)x(\d+)", line)
    return tuple(int(g) for g in match.groups()) if match else None


def entries(listing):
    """The entries of a kbdrive list ("ok | a | b"), one a line."""
    return [e.strip() for e in listing.split("|") if e.strip()]


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def base64_of(text):
    """The older stored form of a credential: the Base64 of its own bytes."""
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


class Journal:
    """tradesim's journal: a line per event, its GetTickCount first."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def find(self, fragment):
        return next((line for line in self.lines() if fragment in line), None)

    def wait(self, fragment, ms=5000):
        """Until a line holds fragment; that line, or None."""
        return wait_until(lambda: self.find(fragment), ms, every=0.02)

    def expect(self, fragment, ms=5000):
        line = self.wait(fragment, ms)
        if line is None:
            fail(f'journal has no "{fragment}"')
        return line

    def count(self, fragment):
        return sum(fragment in line for line in self.lines())

    def wait_count(self, fragment, n, ms):
        return wait_until(lambda: self.count(fragment) >= n, ms)

    def tick(self, fragment, n=1):
        """The tick of the n-th line holding fragment."""
        found = [line for line in self.lines() if fragment in line]
        return int(found[n - 1].split(" ", 1)[0]) if len(found) >= n else None

    def ticks_after(self, tick, fragment):
        """The ticks of the lines after tick that hold fragment."""
        out = []
        for line in self.lines():
            first, _, rest = line.partition(" ")
            if first.isdigit() and int(first) > tick and fragment in rest:
                out.append(int(first))
        return out

    def matching(self, fragment):
        return [line for line in self.lines() if fragment in line]


class Screen:
    """Pictures of the session's display (ImageMagick's import and compare)."""

    def __init__(self, env, kb, dpi, log):
        self.env = env
        self.kb = kb
        self.dpi = dpi
        self.log = log

    def scaled(self, length):
        """A design length of 96-DPI pixels on this display, rounded as the bar rounds it."""
        return (length * self.dpi + 48) // 96

    def _import(self, *args):
        return subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", *map(str, args)],
                              stdout=subprocess.DEVNULL, stderr=self.log, env=self.env).returncode == 0

    def shot(self, path):
        """The whole screen once every window has painted; a failed picture is logged only."""
        self.kb.attempt("settle")
        if not self._import(path):
            self.log.write(f"screenshot failed: {path}\n".encode())
            self.log.flush()

    def tray_shot(self, path):
        """The shell's tray corner of the virtual desktop."""
        if not self._import("-gravity", "SouthEast", "-crop", f"{self.scaled(240)}x{self.scaled(20)}+0+0",
                            "+repage", path):
            fail("no picture of the tray corner")

    def window_shot(self, top, path):
        """The window's picture with a margin of 8 pixels of what surrounds it."""
        rect = rect_of(self.kb("info", top))
        if rect is None:
            fail(f"no place of {top}")
        x, y, w, h = rect
        self.kb.attempt("settle")
        if not self._import("-crop", f"{w + 16}x{h + 16}+{x - 8}+{y - 8}", "+repage", path):
            fail(f"no picture of {top}")

    def pixels_differing(self, a, b):
        """The number of differing pixels. A comparison that could not be made
        is a failure, never a difference."""
        done = subprocess.run(["compare", "-metric", "AE", str(a), str(b), "null:"], capture_output=True,
                              env=self.env)
        text = (done.stdout + done.stderr).decode(errors="replace").strip()
        first = text.split(" ", 1)[0]
        if not first.isdigit():
            fail(f"cannot compare {a} with {b}: {text}")
        return int(first)

    def wait_tray_icon(self, before, after):
        """Wine's tray draws its icons without windows of their own: an icon
        shows as a change in the tray corner against a picture taken before."""
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            self.tray_shot(after)
            if self.pixels_differing(before, after) != 0:
                return
            time.sleep(0.1)
        fail("no tray icon appeared")


class Tradesim:
    """tradesim.exe for one scenario, started by kbdrive under the name tradesim."""

    def __init__(self, scenario):
        self.scenario = scenario
        self.kb = scenario.kb
        self.journal = scenario.journal
        self.exe = scenario.build / "tradesim" / "tradesim.exe"

    def start(self, *args):
        # The client shows its order page as it handles F6, so the bar's 200 ms
        # wait after F6 is the only time it has to be there: a 100 ms switch left
        # half of that to a host where a timer can fire a second late. (The native
        # tests cover clients that switch later.)
        self.scenario.start_process("tradesim", self.exe, "--journal", self.journal.path, "--state",
                                    f"{self.journal.path}.state", "switch-delay=0", *args)
        if self.journal.wait(" ready", 15000) is None:
            fail("tradesim did not start")

    def __call__(self, *command):
        """A command on tradesim's control channel."""
        return self.kb("tradesim", *command)

    def mark(self, word):
        """Once tradesim journals the mark, every message posted to it before has
        been handled: what is not in the journal by then was never posted."""
        if not self.kb.attempt("tradesim", "mark", word):
            fail("tradesim took no mark")
        self.journal.expect(f"marked {word}", 3000)

    def mark_after(self, tick, word):
        """A mark posted after tradesim's tick reached tick: marks until one is
        handled at that tick or later, then one more, which was posted after it.
        Whatever the bar posted before that tick is in the journal ahead of it."""
        n = 0
        while True:
            n += 1
            self.mark(f"probe-{n}-{word}")
            if self.journal.tick(f"marked probe-{n}-{word}") >= tick:
                break
            time.sleep(0.05)
        self.mark(word)

    def stop_started(self):
        """A tradesim that kbdrive did not start (the bar did) ends by its control channel."""
        if not self.kb.attempt("tradesim", "quit"):
            return
        if not self.kb.attempt("wait-gone", "TradesimLog", 5000):
            fail("the client the bar started did not end")


class Kitebar:
    """kitebar.exe for one scenario, and what a trader does with it."""

    def __init__(self, scenario):
        self.scenario = scenario
        self.kb = scenario.kb
        self.exe = scenario.build / "app" / "kitebar.exe"
        self.hotkey_tick = None
        self.dwords = set()

    def start(self):
        # The limit order forced during the call auctions (on by default) makes
        # the order type hang on the machine's clock: a run at 14:57-15:00 on a
        # weekday enters a Shenzhen market order as a limit order. The native
        # tests cover the auctions on a set clock; here the order type is what
        # the scenario set, at any hour.
        if "cbJHJJ" not in self.dwords:
            self.settings(cbJHJJ=0)
        self.scenario.start_process("kitebar", self.exe)
        if not self.kb.attempt("wait-class", "KitebarForm", 15000):
            fail("the bar did not appear")

    def start_another(self, name):
        """A second kitebar.exe, under another name."""
        self.scenario.start_process(name, self.exe)

    def _reg_add(self, kind, values):
        for name, value in values.items():
            if not self.scenario.wine("reg", "add", r"HKLM\Software\Kitebar", "/v", name, "/t", kind, "/d", str(value),
                                      "/f", "/reg:32"):
                fail(f"cannot set {name} in the registry")

    def settings(self, **values):
        """Settings as REG_DWORD values; the bar reads them when it is shown, so
        they go in before start (the session reset deleted the key)."""
        self._reg_add("REG_DWORD", values)
        self.dwords |= values.keys()

    def texts(self, **values):
        """Text settings (REG_SZ)."""
        self._reg_add("REG_SZ", values)

    def code(self):
        return self.kb("text", "KitebarForm", "Edit", 1)

    def wait_code(self, code, ms=3000):
        got = until_answer(self.kb, code, ms, "text", "KitebarForm", "Edit", 1)
        if got != code:
            fail(f'the bar\'s code box reads "{got}", not {code}')

    def order(self, code, quantity):
        """Types a code and a quantity into the bar and gives the focus to another
        program. The code goes in once the pickup has filled the box with the
        chart's stock: from then on a typed code stays until the chart moves."""
        if not wait_until(lambda: self.kb.attempt("text", "KitebarForm", "Edit", 1).text, 3000):
            fail("the pickup never filled the code box")
        self.kb("set-text", "KitebarForm", "Edit", 1, code)
        self.kb("set-text", "KitebarForm", "Edit", 2, quantity)
        self.kb("foreground", "TradesimLog")
        if not self.kb.attempt("foreground-is", "TradesimLog", 2000):
            fail("tradesim's log did not take the focus")

    def hotkey_order(self, hotkey, code, quantity):
        """order(), then the hotkey pressed in the other program. The bar waits for
        the trader to let go of Ctrl before its first key, but the client's thread,
        which had the keyboard, may take the bar's posted F6 before the release
        still waiting in its input queue: the journal then shows Ctrl+F6 (and the
        client switches pages all the same). The order scenarios look for the key
        alone; hotkey_ctrl_held is about the modifiers."""
        self.order(code, quantity)
        self.hotkey_tick = int(self.kb("key", hotkey))
        return self.hotkey_tick

    def main_menu(self, item):
        """Opens the bar's main menu with a right click on the grip and picks an item."""
        if item not in MAIN_MENU:
            fail(f"no menu item {item}")
        why = self.kb.attempt("rclick-child", "KitebarForm", "Button", "")
        if not why:
            fail(f"no right click on the grip: {why.text}")
        why = self.kb.attempt("menu-pick", MAIN_MENU.index(item) + 1)
        if not why:
            fail(f"no pick of {item}: {why.text}")

    def open_settings(self):
        self.main_menu("设置")
        if not self.kb.attempt("wait-window", "设置", 5000):
            fail("no settings dialog")

    def close_settings(self):
        self.kb("foreground", "设置")
        if not self.kb.attempt("foreground-is", "设置", 2000):
            fail("the settings dialog did not take the focus")
        self.kb("key", "alt+F4")
        if not self.kb.attempt("wait-gone", "设置", 3000):
            fail("the settings dialog stayed open")

    def expect_front(self):
        why = self.kb.attempt("foreground-is", TRADING_TITLE, 3000)
        if not why:
            fail(f"the trading window is not in front: {why.text}")

    # ---- the bar's answers: its order journal and its balloons

    def order_journal(self):
        """%LOCALAPPDATA%\\Kitebar\\orders-YYYYMMDD.csv of the prefix's user; every
        scenario starts without one, so the file there is today's."""
        found = sorted(glob.glob(os.path.join(self.scenario.data_folders, "orders-*.csv")))
        return found[0] if found else None

    def order_rows(self):
        path = self.order_journal()
        if path is None:
            return []
        with open(path, encoding="utf-8-sig", newline="") as f:
            return f.read().replace("\r", "").splitlines()[1:]

    def expect_order_row(self, n, row, ms=8000):
        """The journal's row of the n-th command (1 the first), its time taken off."""
        def enough():
            rows = self.order_rows()
            return rows if len(rows) >= n else None

        rows = wait_until(enough, ms)
        if rows is None:
            fail(f"no row {n} in the order journal: {self.order_rows()}")
        got = rows[n - 1].split(",", 1)[1]
        if got != row:
            fail(f'order journal row {n}: "{got}", not "{row}"')

    def expect_balloon(self, picture):
        """The tray icon's balloon: a tooltip window over the tray corner, not the
        bar's own hints, which show at the bar."""
        balloon = re.compile(r'^tooltips_class32 "[^"]*" \d+,[67]\d\d,')
        listing = ""

        def shown():
            nonlocal listing
            listing = self.kb.attempt("windows").text
            return any(balloon.match(e) for e in entries(listing))

        if not wait_until(shown, 5000, every=0.1):
            fail(f"no balloon over the tray: {listing}")
        self.scenario.screen.shot(picture)

    def visible_forms(self):
        """The visible windows of the bar's class: the bar, and the settings dialog when open."""
        return [e for e in entries(self.kb("windows")) if e.startswith("KitebarForm ")]


def child_rect(kb, top, fragment):
    """The child of top whose entry in kbdrive's list holds fragment: (x, y, w, h)."""
    line = next((e for e in entries(kb("children", top)) if fragment in e), None)
    return rect_of(line) if line else None
