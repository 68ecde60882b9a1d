#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Who gets the web panel and what a page says when it cannot reach the receiver: with a
password only the right one opens it, on an address other than loopback no password means
no server, and a page shows the link's state and its own lost connection, which it takes
up again by itself. In headless Chromium, one browser for all cases.
    web_access_test.py <build/bin>"""

import sys
import time
import unittest

import web_rig

BUILD_BIN = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin"
PASSWORD = "correct horse 7"
BROWSER = None


def setUpModule():
    global BROWSER
    BROWSER = web_rig.start_browser()


def tearDownModule():
    BROWSER.quit()


class PasswordTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        from selenium.webdriver.common.by import By

        cls.By = By
        cls.browser = BROWSER
        cls.program = web_rig.Program(BUILD_BIN, {"password": web_rig.password_hash(PASSWORD)})
        try:
            cls.program.wait_listening()
        except BaseException:
            cls.program.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.delete_all_cookies()
        cls.program.stop()

    def log_in(self, password):
        self.browser.delete_all_cookies()
        self.browser.get(self.program.url)
        field = web_rig.wait_until(lambda: self.browser.find_elements(self.By.CSS_SELECTOR, 'input[type="password"]'),
                                   10, "the login page")[0]
        field.send_keys(password + "\n")

    def test_a_wrong_password_gets_the_login_page_again_and_the_right_one_the_panel(self):
        self.log_in("wrong " + PASSWORD)
        web_rig.wait_until(lambda: "Wrong password." in web_rig.page_text(self.browser), 10,
                           "the login page to say the password was wrong")
        self.assertTrue(self.browser.find_elements(self.By.CSS_SELECTOR, 'input[type="password"]'))
        self.assertFalse(self.browser.find_elements(self.By.ID, "main-readout"))

        self.log_in(PASSWORD)
        readout = web_rig.wait_until(lambda: self.browser.find_elements(self.By.ID, "main-readout"), 10, "the panel")[0]
        web_rig.wait_until(lambda: readout.text in self.program.simulator.replies_to("VA~FR0"), 10,
                           f"the panel to show MAIN's frequency (shows {readout.text!r})")

    def test_a_page_whose_login_ended_goes_to_the_login_by_itself(self):
        self.log_in(PASSWORD)
        web_rig.wait_until(lambda: self.browser.find_elements(self.By.ID, "main-readout"), 10, "the panel")
        # A restart forgets every login.
        self.program.end()
        self.program.start()
        self.program.wait_listening()
        web_rig.wait_until(lambda: self.browser.find_elements(self.By.CSS_SELECTOR, 'input[type="password"]'), 30,
                           "the login page")

    def test_without_a_session_only_the_login_is_answered(self):
        for target in ("/panel.js", "/keys.json", "/assets/panel.png"):
            with self.subTest(target=target):
                answer = web_rig.raw_http(self.program.port, f"GET {target} HTTP/1.1\r\nHost: x\r\n"
                                          "Connection: close\r\n\r\n".encode())
                self.assertEqual(web_rig.status_of(answer), 401)


class OpenAddressTest(unittest.TestCase):
    def test_an_address_other_than_loopback_without_a_password_does_not_start(self):
        program = web_rig.Program(BUILD_BIN, {"address": "0.0.0.0"})
        try:
            since = time.monotonic()
            # The program is up and polling, so its settings have been read.
            program.simulator.wait_for_line("VA~FR0", since, timeout=15)
            line = web_rig.wait_until(
                lambda: [text for text in program.stderr_lines() if "password" in text.lower()], 10,
                "a line on stderr about the password")
            self.assertEqual(len(line), 1, line)
            self.assertTrue(program.running())
            self.assertFalse(program.listening())
        finally:
            program.stop()


class LinkAndConnectionTest(unittest.TestCase):
    def test_a_page_shows_the_link_down_and_its_lost_connection_then_connects_again(self):
        from selenium.webdriver.common.by import By

        program = web_rig.Program(BUILD_BIN, {})
        try:
            program.wait_listening()
            BROWSER.get(program.url)
            link, connection = BROWSER.find_element(By.ID, "link-state"), BROWSER.find_element(By.ID, "connection")
            readout = BROWSER.find_element(By.ID, "main-readout")
            web_rig.wait_until(lambda: readout.text, 15, "MAIN's frequency")
            self.assertFalse(link.is_displayed())

            # The receiver goes: the window's words for it come to the page.
            program.simulator.stop()
            web_rig.wait_until(lambda: link.is_displayed() and link.text.strip(), 20, "the link's state in words")

            # The program goes: the page says so, and finds it again once it is back.
            program.end()
            web_rig.wait_until(lambda: connection.is_displayed() and "lost" in connection.text, 10,
                               "the page to say its connection was lost")
            program.start()
            program.wait_listening()
            web_rig.wait_until(lambda: not connection.is_displayed(), 20, "the page to connect again")
            web_rig.wait_until(lambda: not link.is_displayed() and readout.text, 20,
                               "the receiver answering again on the page")
        finally:
            program.stop()


if __name__ == "__main__":
    web_rig.skip_without_browser()
    unittest.main(verbosity=2)
