#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The web panel of the Windows program, seen from Linux's headless Chromium: the page
# shows both sides' frequencies as the receiver reported them, and the key "5" pressed on
# the page reaches the simulator as its line. Non-zero, with the reason, on any failure.
#   web-panel-check.py <panel address> <simulator log> <lines of the log before the run>
import re
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

# Wine answers more slowly than the Linux program: the first state needs the first polls.
WAIT_SECONDS = 30
FREQUENCY = re.compile(r"^\d+\.\d+$")


def log_since(log, mark):
    with open(log, encoding="utf-8", errors="replace") as lines:
        return [text.rstrip("\n") for text in list(lines)[mark:]]


def received_since(log, mark, line):
    return any("< " + line in text for text in log_since(log, mark))


def replies_since(log, mark, command):
    """What the simulator answered to command: "12:00:00.000 > VA~FR0" (its echo), then
    "12:00:00.000 > 145.500000"."""
    lines = log_since(log, mark)
    return {
        reply.split(" > ", 1)[1]
        for echo, reply in zip(lines, lines[1:])
        if echo.endswith(" > " + command) and " > " in reply
    }


def main():
    address, log, mark = sys.argv[1], sys.argv[2], int(sys.argv[3])
    options = Options()
    options.add_argument("--headless=new")
    options.add_argument("--no-sandbox")
    options.add_argument("--window-size=412,915")  # a phone held upright
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    wait = WebDriverWait(driver, WAIT_SECONDS)
    try:
        driver.get(address)
        shown = {}
        for side, poll in (("main", "VA~FR0"), ("sub", "VA~FR1")):
            readout = driver.find_element(By.ID, side + "-readout")
            try:
                wait.until(lambda _: FREQUENCY.match(readout.text.strip()))
            except TimeoutException:
                sys.exit(f"the page shows no {side.upper()} frequency (it shows '{readout.text}')")
            shown[side] = readout.text.strip()
            reported = replies_since(log, mark, poll)
            if shown[side] not in reported:
                sys.exit(f"the page shows {side.upper()} {shown[side]}, the receiver reported {sorted(reported)}")
        print(f"web-panel-check: the page shows MAIN {shown['main']} and SUB {shown['sub']},"
              " as the receiver reported them")

        try:
            key = wait.until(expected_conditions.element_to_be_clickable((By.CSS_SELECTOR, 'button[aria-label="5"]')))
        except TimeoutException:
            sys.exit("the page shows no key 5")
        key.click()
        deadline = time.monotonic() + WAIT_SECONDS
        while not received_since(log, mark, "VA~KEY5"):
            if time.monotonic() > deadline:
                sys.exit("the key 5 pressed on the page did not reach the simulator as VA~KEY5")
            time.sleep(0.1)
        print("web-panel-check: the key 5 pressed on the page -> VA~KEY5")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
