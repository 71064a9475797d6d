"""The page in a real browser for the web tests: Debian's chromium, headless, driven through
chromedriver's WebDriver HTTP interface, with the built page served from a local static server.
Only Python's standard library is used."""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

CHROMIUM = os.environ.get("WORMFALL_CHROMIUM", "/usr/lib/chromium/chromium")
CHROMEDRIVER = os.environ.get("WORMFALL_CHROMEDRIVER", "/usr/bin/chromedriver")

# WebDriver's codes for keys without text.
CONTROL = "\ue009"
ALT = "\ue00a"
PAUSE = "\ue00b"
ENTER = "\ue007"
ARROW_UP = "\ue013"


class BrowserUnavailable(Exception):
    """The browser or its driver could not be started here."""


def on_ci():
    return os.environ.get("CI") == "true"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Logs nothing, but notes each request's path and status in the server's `requests`."""

    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        self.server.requests.append((self.path, int(code)))


class PageServer:
    """The built page folder on 127.0.0.1, as `python3 -m http.server` serves it; `requests`
    holds each request's path and status."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.requests = []
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def requests(self):
        return self.server.requests

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One chromedriver and one headless chromium session."""

    def __init__(self, width=1400, height=1000):
        for program in (CHROMIUM, CHROMEDRIVER):
            if not os.access(program, os.X_OK):
                raise BrowserUnavailable(f"{program} is not to be had")
        self.profile = tempfile.mkdtemp(prefix="wormfall-web-")
        self.port = free_port()
        self.log = open(os.path.join(self.profile, "chromedriver.log"), "w+")
        self.driver = subprocess.Popen([CHROMEDRIVER, f"--port={self.port}"],
                                       stdout=self.log, stderr=subprocess.STDOUT)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        try:
            self._await_driver()
            args = ["--headless=new", f"--window-size={width},{height}",
                    "--disable-dev-shm-usage", "--no-first-run", "--mute-audio",
                    f"--user-data-dir={os.path.join(self.profile, 'profile')}"]
            # As root, chromium starts only without its sandbox.
            if os.geteuid() == 0:
                args.append("--no-sandbox")
            answer = self._call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "browserName": "chrome",
                "goog:chromeOptions": {"binary": CHROMIUM, "args": args}}}})
            self.session = answer["sessionId"]
        except BrowserUnavailable:
            self.close()
            raise

    def _await_driver(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.driver.poll() is not None:
                raise BrowserUnavailable(f"chromedriver ended at once: {self._driver_log()}")
            try:
                with urllib.request.urlopen(self.base + "/status", timeout=2) as reply:
                    if json.load(reply)["value"].get("ready"):
                        return
            except (OSError, ValueError):
                pass
            time.sleep(0.05)
        raise BrowserUnavailable("chromedriver did not answer within 20 s")

    def _driver_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-2000:]

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as error:
            detail = error.read().decode(errors="replace")[:2000]
            if path == "/session":
                raise BrowserUnavailable(f"chromium did not start: {detail}") from None
            raise RuntimeError(f"{method} {path}: {error.code} {detail}") from None

    def _session_call(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    def close(self):
        if self.session:
            try:
                self._call("DELETE", f"/session/{self.session}")
            except (OSError, RuntimeError):
                pass
            self.session = None
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url):
        self._session_call("POST", "/url", {"url": url})

    def reload(self):
        self._session_call("POST", "/refresh", {})

    def run(self, script, *args):
        """Runs `script` (a function body) in the page and returns what it returns."""
        return self._session_call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def set_window(self, width, height):
        self._session_call("POST", "/window/rect", {"width": width, "height": height})

    def keys(self, *strokes):
        """Types key strokes as real key events: each stroke is a string of WebDriver key values
        pressed in order and released in reverse (CONTROL + PAUSE is Ctrl+Pause)."""
        actions = []
        for stroke in strokes:
            actions += [{"type": "keyDown", "value": k} for k in stroke]
            actions += [{"type": "keyUp", "value": k} for k in reversed(stroke)]
        self._session_call("POST", "/actions",
                           {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self._session_call("DELETE", "/actions")

    def devtools_key(self, key, code="", modifiers=0, key_code=0):
        """A key pressed and released through the DevTools protocol, which may leave out the
        code as some keyboards do. Modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift."""
        for kind in ("rawKeyDown", "keyUp"):
            self.devtools("Input.dispatchKeyEvent", {
                "type": kind, "key": key, "code": code, "modifiers": modifiers,
                "windowsVirtualKeyCode": key_code})

    def tap(self, element_script):
        """A pointer press and release at the middle of the element `element_script` returns."""
        box = self.run(f"const r = ({element_script}).getBoundingClientRect();"
                       "return [r.left + r.width / 2, r.top + r.height / 2];")
        x, y = int(box[0]), int(box[1])
        self._session_call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})
        self._session_call("DELETE", "/actions")

    def screenshot(self):
        """The page as shown, a PNG."""
        return base64.b64decode(self._session_call("GET", "/screenshot"))

    def devtools(self, command, params=None):
        """A DevTools protocol command, through chromedriver."""
        return self._session_call("POST", "/goog/cdp/execute",
                                  {"cmd": command, "params": params or {}})

    def hook(self):
        return self.run("return window.wormfall ? JSON.parse(JSON.stringify(window.wormfall))"
                        " : null;")

    def await_hook(self, test, what, timeout=30):
        """Polls the page's test hook until test(hook) holds; returns the hook."""
        deadline = time.monotonic() + timeout
        hook = None
        while time.monotonic() < deadline:
            hook = self.hook()
            if hook is not None and test(hook):
                return hook
            time.sleep(0.02)
        raise AssertionError(f"the page did not get to {what} within {timeout} s: {hook}")

    def await_held(self, moment, timeout=30):
        return self.await_hook(lambda h: h["held"] == moment, f"hold at {moment}", timeout)

    def release(self):
        self.run("window.wormfall.release();")

    def canvas_rgba(self):
        """The canvas's 640 x 480 pixels, bytes R, G, B, A row by row."""
        data = self.run(
            "const c = document.getElementById('screen');"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "let s = '';"
            "for (let i = 0; i < d.length; i += 0x8000)"
            "  s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
            "return btoa(s);")
        return base64.b64decode(data)
