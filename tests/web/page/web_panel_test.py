#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web panel without a password, in headless Chromium against the program and the
receiver simulator: what the page shows, what its controls send, what reaches every page,
and what the server turns away.
    web_panel_test.py <build/bin>"""

import re
import socket
import sys
import threading
import time
import unittest

import web_rig

BUILD_BIN = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin"
FREQUENCY_TEXT = re.compile(r"^\d{1,4}\.\d{6}$")


class WebPanelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium.webdriver.common.by import By

        cls.By = By
        cls.program = web_rig.Program(BUILD_BIN, {}, rigctl=True)
        try:
            cls.program.wait_listening()
            cls.browser = web_rig.start_browser()
        except BaseException:
            cls.program.stop()
            raise
        # Two pages of the one browser: the first is used, the second watches.
        cls.browser.get(cls.program.url)
        cls.first = cls.browser.current_window_handle
        cls.browser.switch_to.new_window("tab")
        cls.browser.get(cls.program.url)
        cls.second = cls.browser.current_window_handle
        cls.browser.switch_to.window(cls.first)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.program.stop()

    def on_page(self, handle):
        self.browser.switch_to.window(handle)

    def readout(self, side):
        return self.browser.find_element(self.By.ID, f"{side.lower()}-readout").text

    def wait_for_readout(self, side, text, timeout):
        web_rig.wait_until(lambda: self.readout(side) == text, timeout,
                           f"{side} to show {text} (shows {self.readout(side)!r})")

    def labelled(self, label):
        """The form field whose <label> reads `label`."""
        field = self.browser.find_element(self.By.XPATH, f'//label[normalize-space()="{label}"]').get_attribute("for")
        return self.browser.find_element(self.By.ID, field)

    def test_page_shows_both_frequencies_as_the_simulator_reported_them(self):
        self.on_page(self.first)
        for side, query in (("MAIN", "VA~FR0"), ("SUB", "VA~FR1")):
            with self.subTest(side=side):
                reported = web_rig.wait_until(lambda: self.program.simulator.replies_to(query), 10,
                                              f"the simulator to answer {query}")
                self.assertRegex(reported[-1], FREQUENCY_TEXT)
                web_rig.wait_until(lambda: self.readout(side) in self.program.simulator.replies_to(query), 5,
                                   f"{side} to show what the simulator reported (shows {self.readout(side)!r})")

    def test_first_load_is_under_300_kb_and_nothing_breaks_its_content_policy(self):
        self.on_page(self.first)
        self.browser.get(self.program.url)
        web_rig.wait_until(lambda: self.browser.find_elements(self.By.CSS_SELECTOR, "button.control"), 10,
                           "the key table")
        web_rig.wait_until(lambda: self.browser.execute_script(
            "return Array.from(document.images).every((image) => image.complete);"), 10, "the pictures")
        loaded = self.browser.execute_script(
            "return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
            ".reduce((sum, entry) => sum + entry.encodedBodySize, 0);")
        self.assertLess(loaded, 300 * 1024)
        console = [entry["message"] for entry in self.browser.get_log("browser")]
        self.assertEqual([line for line in console if "Content Security Policy" in line or "SEVERE" in line], [])

    def test_the_longest_frequency_fits_a_360_px_phone(self):
        self.on_page(self.first)
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                     {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
        try:
            for side in ("main", "sub"):
                with self.subTest(side=side):
                    overflow = self.browser.execute_script(
                        "const readout = document.getElementById(arguments[0]);"
                        "readout.textContent = '1240.000000';"
                        "const box = readout.getBoundingClientRect();"
                        "return [readout.scrollWidth - readout.clientWidth, box.right - window.innerWidth];",
                        f"{side}-readout")
                    self.assertLessEqual(overflow[0], 0)
                    self.assertLessEqual(overflow[1], 0)
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            self.browser.refresh()

    def test_key_5_on_the_picture_sends_its_line(self):
        self.on_page(self.first)
        key = web_rig.wait_until(lambda: self.browser.find_elements(self.By.CSS_SELECTOR, 'button[aria-label="5"]'), 10,
                                 "the key table")[0]
        since = time.monotonic()
        key.click()
        self.program.simulator.wait_for_line("VA~KEY5", since)

    def test_each_control_of_a_side_and_a_knob_ring_sends_its_line(self):
        from selenium.webdriver.common.keys import Keys
        from selenium.webdriver.support.ui import Select

        find = lambda selector: self.browser.find_element(self.By.CSS_SELECTOR, selector)  # noqa: E731
        cases = [
            ("MAIN volume to its top", lambda: self.labelled("MAIN volume").send_keys(Keys.END), "VA~VOL030"),
            ("SUB squelch to its top", lambda: self.labelled("SUB squelch").send_keys(Keys.END), "VA~SQL109"),
            ("MAIN mode AM", lambda: Select(self.labelled("MAIN mode")).select_by_value("AM"), "VA~MOD0AM"),
            ("SUB P2 (145.0)", lambda: find('button[aria-label^="SUB P2 "]').click(), "VA~FW10145000000"),
            ("right knob's upper ring up", lambda: find('button[aria-label="Right knob upper ring up"]').click(),
             "VA~DIAL1UU"),
        ]
        self.on_page(self.first)
        web_rig.wait_until(lambda: self.browser.find_elements(self.By.CSS_SELECTOR, "button.control"), 10,
                           "the key table")
        for case, act, line in cases:
            with self.subTest(case=case):
                since = time.monotonic()
                act()
                self.program.simulator.wait_for_line(line, since)
        # What was set shows until a reading says otherwise.
        self.assertEqual(self.browser.find_element(self.By.ID, "main-volume-value").text, "30")

    def test_typed_frequency_tunes_main_and_a_second_page_shows_it_within_a_second(self):
        self.on_page(self.first)
        since = time.monotonic()
        self.labelled("MAIN frequency").send_keys("145.625\n")
        self.program.simulator.wait_for_line("VA~FW00145625000", since)
        # The page shows what the receiver reports: the time runs from its answer to the
        # window's next reading of MAIN.
        reported = self.program.simulator.reported("VA~FR0", "145.625000", since)
        for page in (self.second, self.first):
            self.on_page(page)
            self.wait_for_readout("MAIN", "145.625000", max(0.05, reported + 1.0 - time.monotonic()))

    def test_a_frequency_the_box_refuses_shows_its_words_beside_the_input(self):
        self.on_page(self.first)
        since = time.monotonic()
        field = self.labelled("SUB frequency")
        field.send_keys("abc\n")
        refusal = self.browser.find_element(self.By.ID, field.get_attribute("aria-describedby"))
        web_rig.wait_until(lambda: refusal.is_displayed() and refusal.text.strip(), 5, "the refusal's words")
        self.assertFalse([text for _, text in self.program.simulator.received(since) if text.startswith("VA~FW")])
        field.clear()

    def test_a_change_made_elsewhere_reaches_both_pages(self):
        # Another client tunes the receiver; the pages learn it only from the program's
        # reading of the receiver.
        self.assertEqual(self.program.rigctl("F 1240000000"), "RPRT 0")
        for page in (self.first, self.second):
            self.on_page(page)
            # The tables window's poll cycle comes back to MAIN's frequency every few seconds.
            self.wait_for_readout("MAIN", "1240.000000", 15)
        self.on_page(self.first)

    def test_socket_is_refused_without_an_origin_or_from_another_one(self):
        host = f"127.0.0.1:{self.program.port}"
        cases = {"no origin": None, "another site": "http://example.com", "another port": "http://127.0.0.1:1",
                 "https": f"https://{host}", "its own": f"http://{host}"}
        for case, origin in cases.items():
            with self.subTest(case=case):
                request = (f"GET /socket HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n")
                if origin:
                    request += f"Origin: {origin}\r\n"
                answer = web_rig.raw_http(self.program.port, (request + "\r\n").encode())
                self.assertEqual(web_rig.status_of(answer), 101 if case == "its own" else 403, answer[:200])

    def test_a_10_mb_request_does_not_slow_the_polls(self):
        simulator = self.program.simulator
        polls = 8

        def pace():
            """The gaps between the next `polls` lines of the poll cycle the simulator receives."""
            since = time.monotonic()
            moments = web_rig.wait_until(
                lambda: (lambda got: got if len(got) > polls else None)([at for at, _ in simulator.received(since)]),
                30, f"{polls} polls")
            return [b - a for a, b in zip(moments, moments[1:])]

        calm = pace()
        sending = threading.Event()
        sending.set()
        answers = []

        def send_10_mb(head, filler):
            """One request of 10 MB: the head, then 10 MB of `filler` as long as the server
            reads; the status it answered, 0 when it only closed the connection."""
            answer = b""
            try:
                with socket.create_connection(("127.0.0.1", self.program.port), timeout=5) as connection:
                    connection.sendall(head)
                    chunk = filler * (1024 * 1024 // len(filler))
                    for _ in range(10):
                        connection.sendall(chunk)
                    answer = connection.recv(4096)
            except OSError:
                pass
            return web_rig.status_of(answer)

        def flood():
            kinds = [
                (b"POST /login HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 b"Content-Length: %d\r\n\r\n" % (10 * 1024 * 1024), b"password=x&"),
                (b"GET / HTTP/1.1\r\nHost: x\r\nX-Filler: ", b"y"),
            ]
            while sending.is_set():
                for head, filler in kinds:
                    answers.append(send_10_mb(head, filler))

        flooder = threading.Thread(target=flood, daemon=True)
        flooder.start()
        try:
            busy = pace()
        finally:
            sending.clear()
            flooder.join(30)
        self.assertTrue(answers, "no 10 MB request was answered or closed")
        self.assertNotIn(200, answers)
        # The same pace give or take a tick of the slower window, and no stall.
        self.assertLess(max(busy), max(calm) + 0.25, f"calm {calm}, during 10 MB requests {busy}")
        self.assertLess(sum(busy), sum(calm) * 1.25 + 0.25, f"calm {calm}, during 10 MB requests {busy}")
        # Still answering pages afterwards.
        self.assertEqual(web_rig.status_of(web_rig.raw_http(self.program.port, b"GET / HTTP/1.1\r\nHost: x\r\n"
                                                            b"Connection: close\r\n\r\n")), 200)


if __name__ == "__main__":
    web_rig.skip_without_browser()
    unittest.main(verbosity=2)
