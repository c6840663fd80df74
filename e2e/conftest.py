"""The Wine session of the end-to-end scenarios, as fixtures.

For the session: a private Xvfb and the e2e prefix on it (both made by
e2e/lib.sh, the one place for this environment), and kbdrive, the trader's
hands inside it. For each test: the session reset, tradesim and kitebar
(stopped on every path), a screenshot at its end, and tradesim's journal in
the artefacts folder. Run through e2e/run.sh, which names the build, the
display's DPI and the artefacts folder.
"""

import glob
import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from harness import Journal, Kitebar, Screen, Tradesim
from kbdrive import Kbdrive

ROOT = Path(__file__).resolve().parent.parent
LIB = ROOT / "e2e" / "lib.sh"
MARKERS = ("sim", "bar", "dpi", "pending")


def pytest_addoption(parser):
    group = parser.getgroup("kitebar e2e")
    group.addoption("--kb-build", help="the Windows build folder (build/win)")
    group.addoption("--kb-artifacts", help="where screenshots, journals and harness.log go")
    group.addoption("--kb-dpi", type=int, default=96, help="the display's dots per inch")
    group.addoption("--kb-wineprefix", help="the Wine prefix of the session")
    group.addoption("--kb-scenario", action="append", default=[],
                    help="a scenario to run, or a marker (sim, bar, dpi) whose scenarios to run")


# ---- names, selection, skips


def scenario_name(item):
    """The scenario's name: the test's, with its parameter (answer_none, submit_on)."""
    name = item.originalname.removeprefix("test_")
    callspec = getattr(item, "callspec", None)
    return f"{name}_{callspec.id}" if callspec else name


_report = {"config": None, "started": None, "names": {}, "notes": {}, "results": {}, "ran": False}


def pytest_configure(config):
    _report["config"] = config
    _report["started"] = time.monotonic()


def pytest_collection_modifyitems(config, items):
    wanted = config.getoption("--kb-scenario")
    names = {item: scenario_name(item) for item in items}
    unknown = [w for w in wanted if w not in MARKERS and w not in names.values()]
    if unknown:
        raise pytest.UsageError(f"e2e: no scenario or marker named {' '.join(unknown)}")
    # tradesim's own checks first: the bar's scenarios rely on it.
    items.sort(key=lambda i: not i.get_closest_marker("sim"))
    if wanted:
        keep = [i for i in items if names[i] in wanted or any(i.get_closest_marker(m) for m in wanted if m in MARKERS)]
        config.hook.pytest_deselected(items=[i for i in items if i not in keep])
        items[:] = keep
    kitebar = Path(config.getoption("--kb-build") or ".") / "app" / "kitebar.exe"
    for item in items:
        _report["names"][item.nodeid] = names[item]
        if item.get_closest_marker("bar") and not kitebar.is_file():
            item.add_marker(pytest.mark.skip(reason=f"no {kitebar} yet"))
        # A scenario whose feature has not landed in the bar yet runs only when
        # named; its issue takes the marker off.
        elif item.get_closest_marker("pending") and names[item] not in wanted:
            item.add_marker(pytest.mark.skip(reason="pending: run it by name"))
    _report["ran"] = True


# ---- reporting: a line per scenario with its time, and the closing count


@pytest.hookimpl(tryfirst=True)
def pytest_report_teststatus(report):
    # Nothing per phase: pytest_runtest_logfinish prints the scenario's line.
    if report.when in ("setup", "teardown"):
        if report.failed:
            return "error", "", "ERROR"
        return ("skipped", "", "SKIPPED") if report.skipped else ("", "", "")
    return report.outcome, "", report.outcome.upper()


def pytest_runtest_logreport(report):
    result = _report["results"].setdefault(report.nodeid, {"outcome": "passed", "messages": [], "ms": 0})
    # The scenario's own time, as its body took it: not the session reset
    # before it, nor the stops after it.
    if report.when == "call" or (report.when == "setup" and not report.passed):
        result["ms"] = int(report.duration * 1000)
    if report.failed:
        result["outcome"] = "failed"
        crash = getattr(report.longrepr, "reprcrash", None)
        message = crash.message if crash else str(report.longrepr).splitlines()[-1]
        # The message alone: "AssertionError: why" -> "why".
        first = message.splitlines()[0] if message else ""
        kind, colon, rest = first.partition(": ")
        result["messages"].append(rest if colon and kind.replace(".", "").isalnum() else first)
    elif report.skipped and result["outcome"] == "passed":
        result["outcome"] = "skipped"
        result["messages"].append(report.longrepr[2].removeprefix("Skipped: "))


def _write(line):
    _report["config"].pluginmanager.getplugin("terminalreporter").write_line(line)


def _harness_log(config):
    return Path(config.getoption("--kb-artifacts")) / "harness.log"


def pytest_runtest_logfinish(nodeid):
    config = _report["config"]
    name = _report["names"].get(nodeid, nodeid)
    result = _report["results"].get(nodeid, {"outcome": "passed", "messages": [], "ms": 0})
    ms = result["ms"]
    for note in _report["notes"].pop(nodeid, []):
        _write(f"    {note}")
    if result["outcome"] == "passed":
        _write(f"  pass {name} ({ms} ms)")
    elif result["outcome"] == "skipped":
        _write(f"  skip {name} ({result['messages'][0]})")
    else:
        with open(_harness_log(config), "a", encoding="utf-8") as log:
            for message in result["messages"]:
                _write(f"    FAIL: {message}")
                log.write(f"    FAIL: {message}\n")
        artifacts = config.getoption("--kb-artifacts")
        _write(f"  FAIL {name} ({ms} ms; see {artifacts}/{name}.journal, {name}.png, harness.log)")


def pytest_unconfigure(config):
    if not _report["ran"]:
        return
    outcomes = [r["outcome"] for r in _report["results"].values()]
    passed, failed, skipped = (outcomes.count(o) for o in ("passed", "failed", "skipped"))
    ms = int((time.monotonic() - _report["started"]) * 1000)
    _write(f"e2e: {ms} ms in all; artefacts in {config.getoption('--kb-artifacts')}")
    _write(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))


# ---- the session


class Settings:
    def __init__(self, config):
        for option in ("--kb-build", "--kb-artifacts", "--kb-wineprefix"):
            if not config.getoption(option):
                raise pytest.UsageError(f"e2e: {option} is missing (run the scenarios with e2e/run.sh)")
        self.build = Path(config.getoption("--kb-build"))
        self.artifacts = Path(config.getoption("--kb-artifacts"))
        self.dpi = config.getoption("--kb-dpi")
        self.wineprefix = config.getoption("--kb-wineprefix")
        self.kbdrive = self.build / "e2e" / "kbdrive.exe"
        self.artifacts.mkdir(parents=True, exist_ok=True)

    def bash_env(self, **extra):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(KB_E2E_DPI=str(self.dpi), KB_E2E_WINEPREFIX=self.wineprefix, **extra)
        return env


@pytest.fixture(scope="session")
def settings(request):
    return Settings(request.config)


@pytest.fixture(scope="session")
def harness_log(settings):
    with open(settings.artifacts / "harness.log", "ab", buffering=0) as log:
        yield log


# A private Xvfb (lib.sh's kb_start_xvfb) kept by a shell that stops it when
# its input closes: at the fixture's teardown, or when pytest itself ends.
KEEPER = """
source "$1" || exit 1
kb_start_xvfb || exit 1
trap kb_stop_xvfb EXIT
echo "$DISPLAY"
read -r _
"""


@pytest.fixture(scope="session")
def display(settings):
    keeper = subprocess.Popen(["bash", "-c", KEEPER, "e2e-display", str(LIB)], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, env=settings.bash_env())
    name = keeper.stdout.readline().decode().strip()
    if not name.startswith(":"):
        keeper.wait()
        pytest.exit("e2e: could not start Xvfb", returncode=1)
    yield name
    keeper.stdin.close()
    keeper.wait(timeout=10)


class WineSession:
    """The environment lib.sh sets for the prefix, and the command that starts a
    Wine program (kb_wine)."""

    def __init__(self, env, wine):
        self.env = env
        self.wine = wine

    def run(self, *args):
        return subprocess.run([*self.wine, *map(str, args)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=self.env).returncode == 0

    def output(self, *args):
        """A Wine program run to its end: its exit code and what it printed."""
        done = subprocess.run([*self.wine, *map(str, args)], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=self.env, timeout=60)
        return done.returncode, done.stdout.decode("utf-8", "replace")


# The prefix on the session's display (e2e_prepare_prefix), then the
# environment and kb_wine's command, NUL-separated.
PREFIX = """
source "$1" || exit 1
e2e_prepare_prefix || exit 1
env -0
printf '\\0'
printf '%s\\0' "${kb_wine_prefix[@]}" wine
"""


@pytest.fixture(scope="session")
def wine(settings, display):
    done = subprocess.run(["bash", "-c", PREFIX, "e2e-prefix", str(LIB)], stdout=subprocess.PIPE,
                          env=settings.bash_env(DISPLAY=display))
    if done.returncode != 0:
        pytest.exit("e2e: could not prepare the Wine prefix", returncode=1)
    env_part, _, wine_part = done.stdout.decode().partition("\0\0")
    env = dict(entry.split("=", 1) for entry in env_part.split("\0") if "=" in entry)
    session = WineSession(env, [w for w in wine_part.split("\0") if w])
    yield session
    # Nothing of the session outlives it: the prefix's own processes (its
    # desktop, services) end with the display. Waiting for them to end by
    # themselves (wineserver -w) costs the server's 2 s of persistence.
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)


def data_folders(wine):
    """The user's Kitebar data folder (%LOCALAPPDATA%\\Kitebar) in the prefix, as a pattern."""
    return f"{wine.env['WINEPREFIX']}/drive_c/users/*/AppData/Local/Kitebar"


def reset_session(kb, wine):
    """Leftover programs stopped, the registry keys deleted, the user's Kitebar
    data folder removed."""
    for name in ("kitebar", "kitebar2", "tradesim"):
        kb.attempt("stop", name)
    # A client the bar started, left by a failed scenario.
    if kb.attempt("tradesim", "quit"):
        kb.attempt("wait-gone", "TradesimLog", 5000)
    kb("reg-delete", "HKLM", r"Software\Kitebar")
    kb("reg-delete", "HKCU", r"Software\Kitebar")
    for folder in glob.glob(data_folders(wine)):
        shutil.rmtree(folder)


@pytest.fixture(scope="session")
def kb(settings, wine, harness_log):
    for exe in (settings.build / "tradesim" / "tradesim.exe", settings.kbdrive):
        if not exe.is_file():
            pytest.exit(f"e2e: {exe} is missing (build the Windows configuration first)", returncode=1)
    driver = Kbdrive([*wine.wine, str(settings.kbdrive)], wine.env, harness_log)
    try:
        # The first answer also proves that the Wine session is up.
        driver("tick")
        yield driver
        reset_session(driver, wine)
    finally:
        driver.quit()


@pytest.fixture(scope="session")
def screen(settings, wine, kb, harness_log):
    return Screen(wine.env, kb, settings.dpi, harness_log)


# ---- each scenario


class Scenario:
    def __init__(self, request, settings, wine, kb, screen, log):
        self.node = request.node
        self.name = scenario_name(request.node)
        self.build = settings.build
        self.artifacts = settings.artifacts
        self.dpi = settings.dpi
        self.wine_session = wine
        self.kb = kb
        self.screen = screen
        self.log = log
        self.journal = Journal(str(settings.artifacts / f"{self.name}.journal"))
        self.data_folders = data_folders(wine)

    def wine(self, *args):
        """A Wine program run to its end (kb_wine); whether it succeeded."""
        return self.wine_session.run(*args)

    def wine_output(self, *args):
        """A Wine program run to its end: its exit code and what it printed."""
        return self.wine_session.output(*args)

    def registry_value(self, key, name):
        """A value's data as reg query prints it (0x1 for a DWORD of 1), or ""."""
        code, out = self.wine_session.output("reg", "query", key, "/v", name)
        if code != 0:
            return ""
        for line in out.splitlines():
            words = line.split()
            if len(words) >= 3 and words[0] == name:
                return words[2]
        return ""

    def start_process(self, name, exe, *args):
        self.kb("start", name, exe, *args)

    def note(self, text):
        """A line for the harness log and the run's output."""
        self.log.write(f"    {text}\n".encode("utf-8"))
        _report["notes"].setdefault(self.node.nodeid, []).append(text)

    def log_line(self, text):
        self.log.write(f"    {text}\n".encode("utf-8"))

    def timing(self, text):
        with open(self.artifacts / "timings.txt", "a", encoding="utf-8") as f:
            f.write(text + "\n")


@pytest.fixture(autouse=True)
def scenario(request, settings, wine, kb, screen, harness_log):
    s = Scenario(request, settings, wine, kb, screen, harness_log)
    harness_log.write(f"== {s.name}\n".encode("utf-8"))
    reset_session(kb, wine)
    return s


@pytest.fixture
def journal(scenario):
    return scenario.journal


@pytest.fixture
def tradesim(scenario, kb):
    sim = Tradesim(scenario)
    yield sim
    kb.attempt("stop", "tradesim")
    # One the bar started, which kbdrive does not know.
    if kb.attempt("tradesim", "quit"):
        kb.attempt("wait-gone", "TradesimLog", 5000)


@pytest.fixture
def kitebar(scenario, kb, tradesim):
    bar = Kitebar(scenario)
    yield bar
    for name in ("kitebar", "kitebar2"):
        kb.attempt("stop", name)


@pytest.fixture(autouse=True)
def picture_at_end(scenario, tradesim, kitebar, screen):
    """The screen as the scenario left it, taken before its programs stop."""
    yield
    screen.shot(scenario.artifacts / f"{scenario.name}.png")
