"""Runs the checks of checks.json in WebKitGTK's MiniBrowser, driven through
WebKitWebDriver by Selenium, under an Xvfb of its own:

    python3 webkit_checks.py SITE_URL SINGLE_FILE LAYOUT_JSON JUDGE_JS ORDERS_URL LOCALES

JUDGE_JS is the judge the build joined (tests/web/judge/). ORDERS_URL is
where the site's server (serve.mjs) takes orders. LOCALES is a folder with
the ru_RU.UTF-8 locale (localedef), for LOCPATH: WebKit takes its number
format from LANG, which glibc must know. Only acts: the judge, put into each
page once, says what to do and judges it. Prints the same lines as
browser_checks.mjs, and fails a check of a session it does not know; exits
1 when any check failed, 2 when it could not run to its end.
"""

import json
import os
import socket
import subprocess
import sys
import time
import traceback
import urllib.parse
import urllib.request
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.webkitgtk.options import Options

HERE = Path(__file__).resolve().parent
CHECKS = json.loads((HERE / "checks.json").read_text(encoding="utf-8"))["checks"]
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
POLL_S = 0.05
SERVER_S = 5.0
# A page that never loads fails its check after this, not WebDriver's 300 s.
PAGE_LOAD_S = 30
BROWSER = "webkit"

# The libraries a check may have the page run, by name.
LIBRARIES = {"axe-core": HERE / "node_modules" / "axe-core" / "axe.min.js"}

# Where the judge is once a page has it, called with one step.
JUDGE_CALL = "return window[Symbol.for('kargomer.judge')]?.(arguments[0], arguments[1], arguments[2]) ?? null;"

# What each session sets in the browser's environment: the locale, or
# WebAssembly off (JavaScriptCore reads its options from JSC_ variables), or
# GTK's dark theme, whose scheme WebKitGTK gives the page. Neither a coarse
# pointer nor forced colours can be set: the judge skips those checks here.
SESSIONS = {
    "ru": {"LANG": "ru_RU.UTF-8"},
    "en": {"LANG": "en_US.UTF-8"},
    "nowasm": {"LANG": "ru_RU.UTF-8", "JSC_useWasm": "0"},
    "touch": {"LANG": "ru_RU.UTF-8"},
    "dark": {"LANG": "ru_RU.UTF-8", "GTK_THEME": "Adwaita:dark"},
    "forced": {"LANG": "ru_RU.UTF-8"},
}


def port_answers(port):
    with socket.socket() as probe_socket:
        return probe_socket.connect_ex(("127.0.0.1", port)) == 0


def wait_port(port, answers, what):
    deadline = time.monotonic() + SERVER_S
    while port_answers(port) != answers:
        if time.monotonic() > deadline:
            raise RuntimeError(what)
        time.sleep(POLL_S)


def site_port(site_url):
    return urllib.parse.urlsplit(site_url).port


def free_port():
    with socket.socket() as spare:
        spare.bind(("127.0.0.1", 0))
        return spare.getsockname()[1]


def utf8_read_as_cp1252(text):
    """WebKitWebDriver hands computed labels over as UTF-8 read as cp1252;
    undoes that where it happened."""
    try:
        return text.encode("cp1252").decode("utf-8")
    except UnicodeError:
        return text


class Xvfb:
    """An X server of this run's own, on the first free display."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end],
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as displays:
            self.display = ":" + displays.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Session:
    """MiniBrowser under WebKitWebDriver, both started here and stopped by pid."""

    def __init__(self, display, session, locales, server_port):
        port = free_port()
        env = dict(os.environ, DISPLAY=display, LOCPATH=locales, **SESSIONS[session])
        self.service = subprocess.Popen(
            ["/usr/bin/WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        wait_port(port, True, "WebKitWebDriver did not start")
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # Every request goes through the test server, which refuses and logs
        # any for elsewhere: WebKit tells of no request that failed.
        options.add_argument(f"--proxy=http://127.0.0.1:{server_port}")
        self.driver = webdriver.Remote(command_executor=f"http://127.0.0.1:{port}", options=options)
        self.driver.set_page_load_timeout(PAGE_LOAD_S)

    def stop(self):
        try:
            self.driver.quit()
        finally:
            self.service.terminate()
            self.service.wait()


class Driver:
    """The acts the judge asks for, as WebDriver does them."""

    # The keys that the judge names, as WebDriver sends them.
    KEYS = {
        " ": Keys.SPACE,
        "ArrowDown": Keys.ARROW_DOWN,
        "ArrowUp": Keys.ARROW_UP,
        "Backspace": Keys.BACKSPACE,
        "Enter": Keys.ENTER,
        "Escape": Keys.ESCAPE,
        "Tab": Keys.TAB,
    }

    def __init__(self, driver, context):
        self.driver = driver
        self.context = context
        self.requests = []
        self.site = context["site_url"]

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def pointer_at(self, place, pointer):
        actions = ActionBuilder(self.driver, mouse=PointerInput(pointer, pointer))
        actions.pointer_action.move_to_location(int(place["x"]), int(place["y"])).pointer_down().pointer_up()
        actions.perform()

    def note_requests(self):
        """What the page now open fetched, before it goes: WebDriver tells of
        no request."""
        self.requests += self.driver.execute_script(
            "return performance.getEntriesByType('resource').map((entry) => entry.name);"
        )

    def open(self, act):
        self.note_requests()
        self.driver.switch_to.default_content()
        url = self.context["file_url"] if act["open"] == "file" else urllib.parse.urljoin(self.site, act.get("path") or "")
        if act.get("width") or act.get("height"):
            # MiniBrowser's window is never as narrow as a phone; a frame of
            # that size is a viewport of that size.
            width, height = act.get("width") or 800, act.get("height") or 600
            frame = f'<iframe src="{url}" width="{width}" height="{height}" frameborder="0"></iframe>'
            self.driver.get("data:text/html;charset=utf-8," + urllib.parse.quote(frame))
            self.driver.switch_to.frame(0)
        else:
            self.driver.get(url)

    def screen(self, size):
        """The frame that is the viewport resized, as a device turned."""
        self.driver.switch_to.default_content()
        self.driver.execute_script(
            "const frame = document.querySelector('iframe'); frame.width = arguments[0]; frame.height = arguments[1];",
            size["width"],
            size["height"],
        )
        self.driver.switch_to.frame(0)

    def order(self, order):
        """An order to the site's server (see serve.mjs)."""
        request = urllib.request.Request(urllib.parse.urljoin(self.context["orders_url"], order), method="POST")
        try:
            with urllib.request.urlopen(request, timeout=SERVER_S) as reply:
                return json.load(reply)
        except OSError as error:
            raise RuntimeError(f"the server refused {order}: {error}") from error

    def order_site(self, query):
        """An order about the origin the site is on now."""
        return self.order(f"origin/{site_port(self.site)}{query}")

    def new_origin(self, headers):
        self.site = f"http://127.0.0.1:{self.order(f'origin?headers={headers}')['port']}/"

    def console_errors(self, _):
        """None: WebKitWebDriver has no command for the console's messages."""
        try:
            return [entry["message"] for entry in self.driver.get_log("browser") if entry.get("level") == "SEVERE"]
        except WebDriverException:
            return None

    def select_all(self, _):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()

    def accessible_name(self, named):
        element = self.driver.find_element(By.CSS_SELECTOR, named["selector"])
        if named.get("role") and element.aria_role != named["role"]:
            return None
        return utf8_read_as_cp1252(element.accessible_name)

    def slow_link(self, _):
        """Why not, as the driver shows: Selenium emulates network conditions
        only through Chromium's driver, set_network_conditions."""
        if hasattr(self.driver, "set_network_conditions"):
            raise RuntimeError("this driver emulates network conditions: use it for slowLink")
        return f"{type(self.driver).__name__} has no set_network_conditions"

    def requests_seen(self, _):
        self.note_requests()
        return self.requests

    def act(self, act):
        acts = {
            "open": lambda _: self.open(act),
            "screen": self.screen,
            "load": lambda name: self.driver.execute_script(LIBRARIES[name].read_text(encoding="utf-8")),
            "click": lambda selector: self.driver.find_element(By.CSS_SELECTOR, selector).click(),
            "clickAt": lambda place: self.pointer_at(place, interaction.POINTER_MOUSE),
            "tapAt": lambda place: self.pointer_at(place, interaction.POINTER_TOUCH),
            "key": lambda key: self.keys(self.KEYS[key]),
            "selectAll": self.select_all,
            "type": self.keys,
            "network": lambda state: self.order_site(f"?network={state}"),
            "origin": self.new_origin,
            "version": lambda version: self.order_site(f"?version={version}"),
            "sent": lambda _: self.order_site("/sent"),
            "console": self.console_errors,
            "reload": lambda _: self.driver.refresh(),
            "accessibleName": self.accessible_name,
            "requests": self.requests_seen,
            "slowLink": self.slow_link,
        }
        kind = next(key for key in act if key in acts)
        return acts[kind](act[kind])

    def judge(self, step, memo, replies):
        """The judge's answer about the step; a document that has no judge
        yet is given it first."""
        answer = self.driver.execute_script(JUDGE_CALL, step, memo, replies)
        if answer is not None:
            return answer
        setup = {"layout": self.context["layout"], "fileUrl": self.context["file_url"]}
        return self.driver.execute_script(f"({self.context['judge']})(arguments[3]);\n{JUDGE_CALL}", step, memo, replies, setup)

    def step(self, step):
        """Asks the page about the step and does what it says until it judges."""
        memo, replies = None, []
        while True:
            answer = self.judge(step, memo, replies)
            if "acts" in answer:
                replies = [self.act(act) for act in answer["acts"]]
            elif "wait" in answer:
                time.sleep(POLL_S)
            else:
                return answer
            memo = answer["memo"]

    def check(self, steps):
        """A check's steps in turn, to the first that does not hold; the
        server's origins put back (on, at version A) and the site on its
        first one, whatever happened."""
        try:
            for step in steps:
                answer = self.step(step)
                if "done" not in answer:
                    return answer
            return {"done": True}
        finally:
            self.order("restore")
            self.site = self.context["site_url"]


def session_of(check):
    return check.get("session", "ru")


def run_check(driver, check):
    try:
        return driver.check(check["steps"])
    except WebDriverException as error:
        return {"faults": [f"{type(error).__name__}: {error.msg}"]}
    except RuntimeError as error:
        return {"faults": [str(error)]}


def report(check, answer, seconds=None):
    """Prints the check's line, and its faults after it; answers whether it failed."""
    if "skip" in answer:
        print(f"ok - {BROWSER}: {check['name']} # skip {answer['skip']}", flush=True)
    else:
        verdict = "not ok" if "faults" in answer else "ok"
        timed = "" if seconds is None else f" ({seconds:.1f} s)"
        print(f"{verdict} - {BROWSER}: {check['name']}{timed}", flush=True)
    if "faults" in answer:
        print("\n".join("#   " + line for fault in answer["faults"] for line in fault.splitlines()), flush=True)
    return "faults" in answer


def main(site_url, single_file, layout_path, judge_path, orders_url, locales):
    context = {
        "site_url": site_url,
        "file_url": Path(single_file).resolve().as_uri(),
        "layout": json.loads(Path(layout_path).read_text(encoding="utf-8")),
        "judge": Path(judge_path).read_text(encoding="utf-8"),
        "orders_url": orders_url,
    }
    failed = 0
    # A check of a session set up nowhere would run nowhere.
    for check in (each for each in CHECKS if session_of(each) not in SESSIONS):
        fault = f"no such session: «{session_of(check)}», not one of {', '.join(SESSIONS)}"
        failed += report(check, {"faults": [fault]})
    xvfb = Xvfb()
    try:
        for session in SESSIONS:
            browser = Session(xvfb.display, session, locales, site_port(site_url))
            try:
                driver = Driver(browser.driver, context)
                for check in (each for each in CHECKS if session_of(each) == session):
                    started = time.monotonic()
                    answer = run_check(driver, check)
                    failed += report(check, answer, time.monotonic() - started)
            finally:
                browser.stop()
    finally:
        xvfb.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    # 1: a check failed; 2: the run itself did, before its end.
    try:
        sys.exit(main(*sys.argv[1:]))
    except Exception:  # pylint: disable=broad-except
        traceback.print_exc()
        sys.exit(2)
