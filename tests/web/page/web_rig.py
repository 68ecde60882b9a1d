# SPDX-License-Identifier: GPL-3.0-or-later
"""The web panel's page against the real program: the receiver simulator on a pseudo-terminal
as COM1, the program started in a scratch folder of its own with its web panel on, and a
headless Chromium driven through Selenium. Every wait is on a condition."""

import hashlib
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# CTest's SKIP_RETURN_CODE for these tests.
SKIP = 77

# A line of the simulator's log with --mono-stamps: "81234.567890 < VA~FR0".
_SIM_LINE = re.compile(r"^(\d+\.\d+) ([<>~]) (.*)$")


def skip_without_browser():
    """Ends the test as skipped when Chromium or its driver is not installed."""
    missing = [path for path in (CHROMIUM, CHROMEDRIVER) if not os.path.exists(path)]
    if missing:
        print("skipped: not installed: " + ", ".join(missing) + " (scripts/deps.sh test)")
        sys.exit(SKIP)


def wait_until(condition, timeout, what):
    """Returns the first true value of condition() within timeout seconds, else fails."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s for {what}")
        time.sleep(0.02)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def password_hash(password, rounds=120000):
    """The [web] password value the program keeps: salted PBKDF2-SHA256."""
    salt = secrets.token_bytes(16)
    key = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, rounds)
    return f"pbkdf2-sha256${rounds}${salt.hex()}${key.hex()}"


class Simulator:
    """vqr30-sim on COM1 of a folder; every line it receives and writes is kept with the
    CLOCK_MONOTONIC moment it stamps (the same clock as time.monotonic())."""

    def __init__(self, exe, folder):
        self._lines = []
        self._changed = threading.Condition()
        self._process = subprocess.Popen([exe, "--dir", folder, "--port", "1", "--mono-stamps"],
                                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        link = os.path.join(folder, "COM1")
        wait_until(lambda: os.path.islink(link) or self._process.poll() is not None, 10, "the simulator's COM1")
        if self._process.poll() is not None:
            raise AssertionError("the simulator ended at start")

    def _read(self):
        for line in self._process.stdout:
            match = _SIM_LINE.match(line.rstrip("\n"))
            if match:
                with self._changed:
                    self._lines.append((float(match.group(1)), match.group(2), match.group(3)))

    def replies_to(self, command):
        """What the simulator answered to each `command` line: the line after its echo."""
        with self._changed:
            lines = list(self._lines)
        written = [text for _, way, text in lines if way == ">"]
        return [written[i + 1] for i in range(len(written) - 1) if written[i] == command]

    def reported(self, command, reply, since=0.0, timeout=15):
        """The moment the simulator, at or after `since`, answered `command` with `reply`."""
        def moment():
            with self._changed:
                written = [(at, text) for at, way, text in self._lines if way == ">" and at >= since]
            return next((written[i + 1][0] for i in range(len(written) - 1)
                         if written[i][1] == command and written[i + 1][1] == reply), None)

        return wait_until(moment, timeout, f"the simulator to answer {command} with {reply}")

    def received(self, since=0.0):
        """The command lines received at or after `since`, as (moment, text)."""
        with self._changed:
            return [(at, text) for at, way, text in self._lines if way == "<" and at >= since]

    def wait_for_line(self, text, since=0.0, timeout=5):
        """The moment the simulator received the command line `text` at or after `since`."""
        found = wait_until(lambda: [at for at, line in self.received(since) if line == text], timeout,
                           f"the simulator to receive {text}")
        return found[0]

    def stop(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._reader.join(5)
        self._process.stdout.close()


class Program:
    """vqr30-panel in a scratch folder: its own copy of the program beside an r30rmtpad.ini
    (so the folder is its settings folder), the simulator's COM1 there, the tables window
    (which reads volume, squelch and mode too) and the [web] group as given."""

    def __init__(self, build_bin, web, presets=None, rigctl=False):
        self.folder = tempfile.mkdtemp(prefix="vq-web-page-")
        self.port = web.get("port") or free_port()
        self.rigctl_port = free_port() if rigctl else None
        self._exe = os.path.join(self.folder, "vqr30-panel")
        self._simulator_exe = os.path.join(build_bin, "vqr30-sim")
        try:
            os.link(os.path.join(build_bin, "vqr30-panel"), self._exe)
        except OSError:
            shutil.copy2(os.path.join(build_bin, "vqr30-panel"), self._exe)
        self._write_settings(presets or {})
        self._write_conf(web)
        self._process = None
        self.simulator = None
        self.start()

    def start(self):
        """Starts the simulator, then the program (after start() or end())."""
        self.simulator = Simulator(self._simulator_exe, self.folder)
        self._stderr = []
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
        self._process = subprocess.Popen([self._exe], cwd=self.folder, env=environment, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self._stderr_reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._stderr_reader.start()

    def _write_settings(self, presets):
        lines = ["ComPort=1", "FrqPoling=1", "WinMode=4"]
        for side, key in (("MAIN", "pm"), ("SUB", "ps")):
            for slot in range(1, 11):
                title, frequency = presets.get((side, slot), (f"P{slot}", "145.0"))
                lines.append(f"{key}_{slot - 1}={title}|{frequency}")
        with open(os.path.join(self.folder, "r30rmtpad.ini"), "wb") as out:
            out.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))

    def _write_conf(self, web):
        text = ("[web]\n"
                f"enabled=true\naddress={web.get('address', '127.0.0.1')}\nport={self.port}\n"
                f"password={web.get('password', '')}\n")
        if self.rigctl_port:
            text += f"[rigctl]\nenabled=true\naddress=127.0.0.1\nport={self.rigctl_port}\n"
        path = os.path.join(self.folder, "vqr30-panel.conf")
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        os.chmod(path, 0o600)

    def _read_stderr(self):
        for line in self._process.stderr:
            self._stderr.append(line.rstrip("\n"))

    def stderr_lines(self):
        return list(self._stderr)

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    def listening(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        except OSError:
            return False

    def wait_listening(self, timeout=15):
        wait_until(lambda: self.listening() or self._process.poll() is not None, timeout, "the web panel to listen")
        if self._process.poll() is not None:
            raise AssertionError("the program ended: " + "\n".join(self._stderr))

    def rigctl(self, line):
        """One rigctld command line to the program's network control; its answer line."""
        with socket.create_connection(("127.0.0.1", self.rigctl_port), timeout=5) as connection:
            connection.sendall(line.encode() + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = connection.recv(256)
                if not chunk:
                    break
                answer += chunk
            return answer.decode().strip()

    def running(self):
        return self._process.poll() is None

    def end(self):
        """Ends the program as a logout would, then the simulator; the folder stays."""
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGTERM)
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._stderr_reader.join(5)
        self._process.stderr.close()
        self.simulator.stop()

    def stop(self):
        self.end()
        shutil.rmtree(self.folder, ignore_errors=True)


def start_browser(width=1000, height=900):
    """One headless Chromium for a test file; its pages are tabs."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--hide-scrollbars", f"--window-size={width},{height}", "--force-device-scale-factor=1",
                     "--lang=en-US"):
        options.add_argument(argument)
    # The console's messages, for what the page's Content-Security-Policy refused.
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def page_text(browser):
    """The text of the page shown, "" while one page gives way to the next."""
    from selenium.common.exceptions import WebDriverException

    try:
        return browser.execute_script("return document.body ? document.body.innerText : '';") or ""
    except WebDriverException:
        return ""


def raw_http(port, request, read_limit=65536, timeout=5):
    """Sends `request` (bytes) on a connection of its own; what came back before the server
    closed it or `read_limit` bytes arrived."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
        connection.sendall(request)
        answer = b""
        while len(answer) < read_limit:
            try:
                chunk = connection.recv(4096)
            except socket.timeout:
                break
            if not chunk:
                break
            answer += chunk
            if b"\r\n\r\n" in answer and request.startswith(b"GET /socket"):
                break
        return answer


def status_of(answer):
    """The status code of a raw HTTP answer, 0 when there is none."""
    match = re.match(rb"HTTP/1\.[01] (\d{3})", answer)
    return int(match.group(1)) if match else 0
