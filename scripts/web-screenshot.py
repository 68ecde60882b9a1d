#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web panel on a phone (390 x 844, portrait) for the README: headless Chromium against
the program and the receiver simulator, MAIN tuned to 1240 MHz from the page and a long
Japanese preset name, saved as docs/screenshots/web-panel-phone.png.
    scripts/web-screenshot.py [build folder]   (build the program and vqr30-sim first)"""

import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web", "page"))

import web_rig  # noqa: E402

WIDTH, HEIGHT = 390, 844
PRESETS = {
    ("MAIN", 1): ("東京国際空港 羽田 管制塔 グラウンド", "118.100"),
    ("MAIN", 2): ("Tower", "118.700"),
    ("MAIN", 3): ("ATIS", "128.800"),
    ("MAIN", 4): ("Approach", "119.100"),
    ("MAIN", 5): ("2 m calling", "145.000"),
    ("MAIN", 6): ("Marine 16", "156.800"),
    ("MAIN", 7): ("", ""),
    ("MAIN", 8): ("", ""),
    ("MAIN", 9): ("", ""),
    ("MAIN", 10): ("", ""),
    ("SUB", 1): ("レピーター", "439.500"),
}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    web_rig.skip_without_browser()
    from selenium.webdriver.common.by import By

    program = web_rig.Program(os.path.join(build, "bin"), {}, presets=PRESETS)
    browser = None
    try:
        program.wait_listening()
        browser = web_rig.start_browser(WIDTH, HEIGHT)
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": True})
        browser.get(program.url)
        readout = browser.find_element(By.ID, "main-readout")
        # The full read of the tables window: volume, squelch and mode known.
        web_rig.wait_until(lambda: browser.find_element(By.ID, "sub-mode").get_attribute("value"), 30,
                           "SUB's mode to be read")
        since = time.monotonic()
        browser.find_element(By.ID, "main-frequency").send_keys("1240\n")
        program.simulator.wait_for_line("VA~FW01240000000", since)
        web_rig.wait_until(lambda: readout.text == "1240.000000", 10, "MAIN to show 1240 MHz")
        browser.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
        out = os.path.join(ROOT, "docs", "screenshots", "web-panel-phone.png")
        browser.save_screenshot(out)
        print(f"web-screenshot.py: wrote {out}")
    finally:
        if browser:
            browser.quit()
        program.stop()


if __name__ == "__main__":
    main()
