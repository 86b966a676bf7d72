"""Runs the checks of checks.json in WebKitGTK's MiniBrowser, driven through
WebKitWebDriver by Selenium, under an Xvfb of its own:

    python3 webkit_checks.py SITE_URL SINGLE_FILE LAYOUT_JSON SERVER_PID LOCALES

LOCALES is a folder with the ru_RU.UTF-8 locale (localedef), for LOCPATH:
WebKit takes its number format from LANG, which glibc must know. Prints the
same lines as browser_checks.mjs; exits 1 when any check failed.
"""

import json
import os
import signal
import socket
import subprocess
import sys
import time
import urllib.parse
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
PROBES = (HERE / "probes.js").read_text(encoding="utf-8")
TABLE = json.loads((HERE / "checks.json").read_text(encoding="utf-8"))
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
TIMEOUT_S = 5.0
BROWSER = "webkit"

# The keys that checks.json names, as WebDriver sends them.
KEYS = {"ArrowDown": Keys.ARROW_DOWN, "ArrowUp": Keys.ARROW_UP}

# What this driver cannot do, so the checks that need it are skipped here.
LACKS = {"touch": "WebKitWebDriver taps as a mouse here"}

# What each session sets in the browser's environment: the locale, or
# WebAssembly off (JavaScriptCore reads its options from JSC_ variables).
SESSIONS = {
    "ru": {"LANG": "ru_RU.UTF-8"},
    "en": {"LANG": "en_US.UTF-8"},
    "nowasm": {"LANG": "ru_RU.UTF-8", "JSC_useWasm": "0"},
}


class CheckFailure(Exception):
    pass


def matches(actual, expected):
    """Whether actual has every key of expected with an equal value; lists
    and plain values compare whole."""
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(matches(actual.get(k), v) for k, v in expected.items())
    return actual == expected


def wait_for(read, test, what):
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        value = read()
        if test(value):
            return value
        if time.monotonic() > deadline:
            raise CheckFailure(f"{what}; last seen: {json.dumps(value, ensure_ascii=False)}")
        time.sleep(0.05)


def port_answers(port):
    with socket.socket() as probe_socket:
        return probe_socket.connect_ex(("127.0.0.1", port)) == 0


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
        wait_for(lambda: port_answers(port), bool, "WebKitWebDriver did not start")
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # Every request goes through the test server, which refuses and logs
        # any for elsewhere: WebKit tells of no request that failed.
        options.add_argument(f"--proxy=http://127.0.0.1:{server_port}")
        self.driver = webdriver.Remote(command_executor=f"http://127.0.0.1:{port}", options=options)

    def stop(self):
        try:
            self.driver.quit()
        finally:
            self.service.terminate()
            self.service.wait()


class Driver:
    def __init__(self, driver, context):
        self.driver = driver
        self.context = context
        self.foreign = []
        self.reconnect = None

    def probe(self, name, argument=None):
        return self.driver.execute_script(f"{PROBES}\nreturn probe(arguments[0], arguments[1]);", name, argument)

    def state(self):
        return self.probe("state")

    def element(self, control):
        return self.driver.find_element(By.ID, control)

    def open(self, step):
        self.collect_foreign()
        self.driver.switch_to.default_content()
        url = self.context["file_url"] if step["open"] == "file" else self.context["site_url"]
        if step.get("width"):
            # MiniBrowser's window is never as narrow as a phone; a frame of
            # that width is a viewport of that width.
            frame = f'<iframe src="{url}" style="border:0;width:{step["width"]}px;height:600px"></iframe>'
            self.driver.get("data:text/html;charset=utf-8," + urllib.parse.quote(frame))
            self.driver.switch_to.frame(0)
        else:
            self.driver.get(url)
        if not step.get("ready", True):
            return
        wait_for(lambda: self.probe("ready"), bool, "the page never became ready")
        if step.get("width"):
            return  # a page in a frame of another origin is given no focus
        # The first focus may come a frame after ready; a person acts later still.
        first = self.context["layout"]["firstFocus"]
        wait_for(self.state, lambda state: state["focus"] == first, f"the focus never came to {first}")

    def collect_foreign(self):
        """What the page now open fetched from elsewhere, before it goes."""
        try:
            self.foreign += self.probe("privacy")["foreign"]
        except WebDriverException:
            pass

    def enter(self, texts):
        for box, text in texts.items():
            element = self.element(box)
            element.click()
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()
            ActionChains(self.driver).send_keys(text or Keys.BACKSPACE).perform()

    def choose(self, entries):
        for combo, text in entries.items():
            self.element(f"{combo}-button").click()
            place = wait_for(lambda: self.probe("option", {"combo": combo, "text": text}), bool, f"no «{text}» in {combo}'s list")
            self.click_at(place)

    def press(self, keys):
        for box, key in keys.items():
            self.element(box).click()
            ActionChains(self.driver).send_keys(KEYS[key]).perform()

    def click_at(self, place, pointer=interaction.POINTER_MOUSE):
        actions = ActionBuilder(self.driver, mouse=PointerInput(pointer, pointer))
        actions.pointer_action.move_to_location(int(place["x"]), int(place["y"])).pointer_down().pointer_up()
        actions.perform()

    def click(self, control):
        self.element(control).click()

    def message(self, step):
        text = step["message"]
        wanted = [{"modal": True, "title": "каргомер", "text": text, "buttons": ["OK"]}]
        seen = wait_for(self.state, lambda state: state["messages"], f"no message «{text}»")
        if not matches(seen["messages"], wanted):
            raise CheckFailure(f"messages {json.dumps(seen['messages'], ensure_ascii=False)}, wanted {wanted}")
        if "while" in step and not matches(seen, step["while"]):
            raise CheckFailure(f"while «{text}» is open: {json.dumps(seen, ensure_ascii=False)}")
        if step["dismiss"] == "esc":
            ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        else:
            self.driver.find_element(By.CSS_SELECTOR, "dialog.message[open] .message-ok").click()
        wait_for(
            self.state,
            lambda state: not state["messages"] or state["messages"][0]["text"] != text,
            f"«{text}» stayed open",
        )

    def expect(self, expected):
        wait_for(self.state, lambda state: matches(state, expected), f"wanted {json.dumps(expected, ensure_ascii=False)}")

    def tap(self, control):
        self.click_at(self.probe("center", control), interaction.POINTER_TOUCH)

    def layout(self, _):
        faults = self.probe("layout", dict(self.context["layout"], title=TABLE["title"]))
        if faults:
            raise CheckFailure("; ".join(faults))

    def tabOrder(self, _):  # pylint: disable=invalid-name
        table = self.context["layout"]
        order = [
            row["name"]
            for row in sorted(table["controls"], key=lambda row: row["tabIndex"])
            if row["kind"] in ("TextBox", "ComboBox", "Button")
        ]
        start = order.index(table["firstFocus"])
        wanted = order[start:] + order[:start]
        walked = [self.state()["focus"]]
        while len(walked) < len(wanted):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            walked.append(self.state()["focus"])
        if walked != wanted:
            raise CheckFailure(f"Tab walks {' '.join(map(str, walked))}, the table {' '.join(wanted)}")

    def accessibleNames(self, _):  # pylint: disable=invalid-name
        controls = {row["name"]: row for row in self.context["layout"]["controls"]}
        labels = self.probe("labels")
        faults = []
        for row in controls.values():
            if not row.get("caption"):
                continue
            caption = controls[row["caption"]]["text"]
            if labels.get(row["name"]) != [row["caption"]]:
                faults.append(f"{row['name']}: labels {labels.get(row['name'])}")
            name = utf8_read_as_cp1252(self.element(row["name"]).accessible_name)
            if name != caption:
                faults.append(f"{row['name']}: the accessibility tree names it «{name}», not «{caption}»")
        if faults:
            raise CheckFailure("; ".join(faults))

    def fits(self, width):
        fit = self.probe("fit", self.context["layout"])
        faults = []
        if abs(fit["scaleX"] * self.context["layout"]["width"] - fit["screenWidth"]) > 2:
            faults.append(f"the window is {fit['scaleX']}x wide in {fit['screenWidth']} px")
        if abs(fit["scaleX"] - fit["scaleY"]) > 0.01:
            faults.append(f"scaled {fit['scaleX']} across, {fit['scaleY']} down")
        if fit["scrollWidth"] > fit["screenWidth"]:
            faults.append(f"{fit['scrollWidth']} px scroll sideways in {fit['screenWidth']}")
        if fit["screenWidth"] > width:
            faults.append(f"the screen is {fit['screenWidth']} px, not {width}")
        if faults:
            raise CheckFailure("; ".join(faults))

    def noWasm(self, _):  # pylint: disable=invalid-name
        text = wait_for(lambda: self.probe("noWasm"), bool, "no sentence in #nowasm")
        if "WebAssembly" not in text or not any("а" <= c.lower() <= "я" for c in text):
            raise CheckFailure(f"#nowasm says «{text}»")

    def offline(self, _):
        port = site_port(self.context["site_url"])
        registered = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => done(true));"
            "setTimeout(done, arguments[0], false);",
            TIMEOUT_S * 1000,
        )
        if not registered:
            raise CheckFailure("no service worker became ready")
        wait_for(lambda: self.probe("worker"), lambda worker: worker["controlled"], "no service worker controls the page")
        os.kill(self.context["server_pid"], signal.SIGUSR1)
        self.reconnect = port
        wait_for(lambda: port_answers(port), lambda answers: not answers, "the server stayed on")
        self.driver.refresh()
        wait_for(lambda: self.probe("ready"), bool, "the page never became ready offline")
        if not self.probe("worker")["controlled"]:
            raise CheckFailure("the reload was not served by the service worker")

    def ownFilesOnly(self, _):  # pylint: disable=invalid-name
        self.open({"open": "site"})
        privacy = self.probe("privacy")
        faults = []
        foreign = sorted(set(self.foreign + privacy["foreign"]))
        if foreign:
            faults.append(f"requests: {' '.join(foreign)}")
        if privacy["cookie"]:
            faults.append(f"cookie {privacy['cookie']}")
        if privacy["localStorage"] or privacy["sessionStorage"]:
            faults.append(f"stored {privacy}")
        if faults:
            raise CheckFailure("; ".join(faults))

    def run(self, step):
        kind = next(iter(step))
        if kind in ("open", "message"):
            getattr(self, kind)(step)
        else:
            getattr(self, kind)(step[kind])

    def finish(self):
        port, self.reconnect = self.reconnect, None
        if port:
            os.kill(self.context["server_pid"], signal.SIGUSR2)
            wait_for(lambda: port_answers(port), bool, "the server did not come back")


def run_check(driver, check):
    problem = None
    try:
        for step in check["steps"]:
            driver.run(step)
    except CheckFailure as failure:
        problem = str(failure)
    except WebDriverException as error:
        problem = f"{type(error).__name__}: {error.msg}"
    try:
        driver.finish()
    except CheckFailure as failure:
        problem = problem or str(failure)
    return problem


def main(site_url, single_file, layout_path, server_pid, locales):
    context = {
        "site_url": site_url,
        "file_url": Path(single_file).resolve().as_uri(),
        "layout": json.loads(Path(layout_path).read_text(encoding="utf-8")),
        "server_pid": int(server_pid),
    }
    failed = 0
    xvfb = Xvfb()
    try:
        for session in ("ru", "en", "nowasm"):
            of_session = [check for check in TABLE["checks"] if check.get("session", "ru") == session]
            browser = Session(xvfb.display, session, locales, site_port(site_url))
            try:
                driver = Driver(browser.driver, context)
                for check in of_session:
                    if check.get("needs") in LACKS:
                        print(f"ok - {BROWSER}: {check['name']} # skip {LACKS[check['needs']]}", flush=True)
                        continue
                    started = time.monotonic()
                    problem = run_check(driver, check)
                    seconds = time.monotonic() - started
                    print(f"{'not ok' if problem else 'ok'} - {BROWSER}: {check['name']} ({seconds:.1f} s)", flush=True)
                    if problem:
                        failed += 1
                        print("\n".join("#   " + line for line in problem.splitlines()), flush=True)
            finally:
                browser.stop()
    finally:
        xvfb.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
