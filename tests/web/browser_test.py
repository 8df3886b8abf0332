#!/usr/bin/env python3
"""The remote view in a real browser: headless Chromium, driven by Selenium,
loads the page of a headless demo station, sees the screen change as the
simulated traffic arrives, and zooms the map with a key pressed on the page.

Usage: browser_test.py KIVO_BINARY
Exits 77 (skipped) when Chromium, its driver or Selenium is missing."""

import sys

from web_support import SKIP, DemoStation, chrome, selenium_or_skip, wait_for


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not selenium_or_skip():
        return SKIP
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    start = chrome(lambda options: options.add_argument("--window-size=1000,700"))
    if not start:
        return SKIP
    station = DemoStation(sys.argv[1], "browser-test-token")
    browser = None
    try:
        browser = start()
        browser.get(station.base + "/#token=" + station.token)
        img = browser.find_element(By.ID, "screen")
        version = lambda: int(browser.execute_script("return document.body.dataset.version || 0"))
        wait_for("the first screen", lambda: version() >= 1 and
                 browser.execute_script("return arguments[0].naturalWidth", img) == 640)
        first = version()
        # The demo's traffic changes the screen: the page follows by itself.
        wait_for("a new screen", lambda: version() > first)
        wait_for("the station table", lambda: station.stations()["count"] > 0)
        before = station.stations()["view"]["range"]
        # A key pressed on the page is a key of the program: PgDn zooms in.
        # The key goes to the page as it stands, without a click first: a
        # click is the program's Enter on the map (hook the station at the
        # cursor), whose menu would take the key if it came first.
        ActionChains(browser).send_keys(Keys.PAGE_DOWN).perform()
        wait_for("the zoom", lambda: station.stations()["view"]["range"] < before)
        after = station.stations()["view"]["range"]
        print("screens seen: %d, range %s -> %s" % (version(), before, after))
        return 0
    finally:
        if browser:
            browser.quit()
        station.close()


if __name__ == "__main__":
    sys.exit(main())
