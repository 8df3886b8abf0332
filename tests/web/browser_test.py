#!/usr/bin/env python3
"""The remote view in a real browser: headless Chromium, driven by Selenium,
loads the page of a headless demo station, sees the screen change as the
simulated traffic arrives, and zooms the map with a key pressed on the page.

Usage: browser_test.py KIVO_BINARY
Exits 77 (skipped) when Chromium, its driver or Selenium is missing."""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, condition, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
    except ImportError:
        # Debian's python3-selenium belongs to the system's interpreter,
        # which may not be the first python3 on the path.
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            return subprocess.call([system] + sys.argv)
        print("selenium is not installed: skipped")
        return SKIP
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("chromium or chromedriver is not installed: skipped")
        return SKIP

    port = free_port()
    token = "browser-test-token"
    home = tempfile.mkdtemp(prefix="kivo-web-")
    kivo = subprocess.Popen(
        [sys.argv[1], "--headless", "--demo", "--home", home, "--web", "127.0.0.1:%d" % port,
         "--web-token", token, "--clock-rate", "5", "--run-for", "900"],
        stderr=subprocess.PIPE)
    base = "http://127.0.0.1:%d" % port

    def stations():
        with urllib.request.urlopen(base + "/stations.json", timeout=5) as r:
            return json.load(r)

    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1000,700"):
        options.add_argument(flag)
    browser = None
    try:
        wait_for("the server", lambda: _up(base))
        browser = webdriver.Chrome(service=Service(driver_path), options=options)
        browser.get(base + "/#token=" + token)
        img = browser.find_element(By.ID, "screen")
        version = lambda: int(browser.execute_script("return document.body.dataset.version || 0"))
        wait_for("the first screen", lambda: version() >= 1 and
                 browser.execute_script("return arguments[0].naturalWidth", img) == 640)
        first = version()
        # The demo's traffic changes the screen: the page follows by itself.
        wait_for("a new screen", lambda: version() > first)
        wait_for("the station table", lambda: stations()["count"] > 0)
        before = stations()["view"]["range"]
        # A key pressed on the page is a key of the program: PgDn zooms in.
        # The key goes to the page as it stands, without a click first: a
        # click is the program's Enter on the map (hook the station at the
        # cursor), whose menu would take the key if it came first.
        ActionChains(browser).send_keys(Keys.PAGE_DOWN).perform()
        wait_for("the zoom", lambda: stations()["view"]["range"] < before)
        after = stations()["view"]["range"]
        print("screens seen: %d, range %s -> %s" % (version(), before, after))
        return 0
    finally:
        if browser:
            browser.quit()
        kivo.terminate()
        try:
            kivo.wait(timeout=10)
        except subprocess.TimeoutExpired:
            kivo.kill()
        shutil.rmtree(home, ignore_errors=True)


def _up(base):
    try:
        with urllib.request.urlopen(base + "/", timeout=2):
            return True
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
