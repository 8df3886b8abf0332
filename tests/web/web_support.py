"""What the browser tests share: Selenium and Chromium found (or the test
skipped), a headless demo station serving its remote view, and waiting on
what a test looks for."""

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


def wait_for(what, condition, timeout=60):
    """Polls condition until it holds; the time-out only catches a hang."""
    end = time.time() + timeout
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def selenium_or_skip():
    """The selenium package, or None after saying why the test is skipped.
    Debian's python3-selenium belongs to the system's interpreter, which may
    not be the first python3 on the path: the test is then run again by it
    (exit status in SystemExit)."""
    try:
        import selenium.webdriver  # noqa: F401
        return selenium
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            raise SystemExit(subprocess.call([system] + sys.argv))
        print("selenium is not installed: skipped")
        return None


def chrome(options_for):
    """A Chromium driven by Selenium, or None when it is not installed.
    options_for(options) adds the test's own options."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("chromium or chromedriver is not installed: skipped")
        return None
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options_for(options)
    return lambda: webdriver.Chrome(service=Service(driver_path), options=options)


class DemoStation:
    """kivo --headless --demo with its remote view, in a directory of its own."""

    def __init__(self, kivo, token):
        self.port = free_port()
        self.token = token
        self.home = tempfile.mkdtemp(prefix="kivo-web-")
        self.process = subprocess.Popen(
            [kivo, "--headless", "--demo", "--home", self.home, "--web", "127.0.0.1:%d" % self.port,
             "--web-token", token, "--clock-rate", "5", "--run-for", "900"],
            stderr=subprocess.PIPE)
        self.base = "http://127.0.0.1:%d" % self.port
        wait_for("the server", self.up)

    def up(self):
        try:
            with urllib.request.urlopen(self.base + "/", timeout=2):
                return True
        except OSError:
            return False

    def stations(self):
        with urllib.request.urlopen(self.base + "/stations.json", timeout=10) as r:
            return json.load(r)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.home, ignore_errors=True)
