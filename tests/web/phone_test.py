#!/usr/bin/env python3
"""The remote view on a phone: headless Chromium at 400x800 (a touch
device) loads the page of a headless demo station with the token. The
screen fills the width, the key row is there, and its buttons and the
letter field are the program's keys: PgDn zooms the map in, PgUp out
again, and letters typed into the field reach the program.

Usage: phone_test.py KIVO_BINARY
Exits 77 (skipped) when Chromium, its driver or Selenium is missing."""

import sys

from web_support import SKIP, DemoStation, chrome, selenium_or_skip, wait_for


def phone(options):
    # A phone: its width, its pixel ratio, a touch screen.
    options.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": 400, "height": 800, "pixelRatio": 2.0, "touch": True},
        "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not selenium_or_skip():
        return SKIP
    from selenium.webdriver.common.by import By
    start = chrome(phone)
    if not start:
        return SKIP
    station = DemoStation(sys.argv[1], "phone-test-token")
    stations = station.stations
    browser = None
    try:
        browser = start()
        browser.get(station.base + "/#token=" + station.token)
        img = browser.find_element(By.ID, "screen")
        wait_for("the first screen", lambda: browser.execute_script("return arguments[0].naturalWidth", img) == 640)
        width = browser.execute_script("return window.innerWidth")
        shown = browser.execute_script("return arguments[0].getBoundingClientRect().width", img)
        if width != 400 or shown < 390:
            raise AssertionError("the screen is %s wide in a %s-wide view" % (shown, width))
        row = browser.find_element(By.ID, "keys")
        if not row.is_displayed():
            raise AssertionError("the key row is not shown on the phone")
        labels = [b.text for b in row.find_elements(By.TAG_NAME, "button")]
        for label in ("PgUp", "PgDn", "Enter", "Esc"):
            if label not in labels:
                raise AssertionError("no %s key in %s" % (label, labels))
        bottom = browser.execute_script("return arguments[0].getBoundingClientRect().bottom", row)
        if bottom > 800:
            raise AssertionError("the key row runs off the screen (bottom %s)" % bottom)

        wait_for("the station table", lambda: stations()["count"] > 0)
        before = stations()["view"]["range"]
        tap = lambda label: browser.execute_script(
            "for (const b of document.querySelectorAll('#keys button'))"
            " if (b.textContent === arguments[0]) b.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true}));",
            label)
        tap("PgDn")
        wait_for("the zoom in", lambda: stations()["view"]["range"] < before)
        tap("PgUp")
        wait_for("the zoom out", lambda: stations()["view"]["range"] == before)
        # Letters come through the field and the phone's keyboard: P shows
        # the POSITIONS page.
        browser.find_element(By.ID, "typing").send_keys("p")
        wait_for("the positions page", lambda: stations()["page"] == "POSITS")
        print("phone view: screen %s of %s, keys %s" % (shown, width, labels))
        return 0
    finally:
        if browser:
            browser.quit()
        station.close()


if __name__ == "__main__":
    sys.exit(main())
