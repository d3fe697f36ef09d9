"""Headless Chromium driven over the DevTools protocol, for the browser build's tests and
measurements, with the standard library only. The browser talks through a pipe
(--remote-debugging-pipe: NUL-ended JSON on its file descriptors 3 and 4), so no port is opened
for it; the game's files are served from 127.0.0.1 on a port the system picks.

    with Site(build_web_dir) as site, Browser() as browser:
        page = browser.open(site.url("index.html"), width=844, height=390, scale=3)
        page.wait_for("Module.calledRun")
"""

import base64
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

# WebGL 2 on the CPU: ANGLE over SwiftShader. The older --use-gl=swiftshader draws nothing in
# this Chromium.
GPU_FLAGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]


class BrowserError(Exception):
    pass


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def __init__(self, *args, extra=None, **kwargs):
        self._extra = extra or {}
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        # /extra/NAME serves a file the test wrote (a script), beside the build's own files.
        name = path.split("?", 1)[0]
        if name.startswith("/extra/") and name[len("/extra/"):] in self._extra:
            return str(self._extra[name[len("/extra/"):]])
        return super().translate_path(path)

    def end_headers(self):
        # Every load reads the files as they are now; the service worker keeps its own copy.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class Site:
    """The folder served on 127.0.0.1 until closed; `add` serves one more file at /extra/NAME."""

    def __init__(self, folder):
        self._extra = {}
        handler = functools.partial(_Handler, directory=str(folder), extra=self._extra)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self._server.server_address[1]}/{path}"

    def add(self, name, file):
        self._extra[name] = Path(file)
        return self.url("extra/" + name)

    def close(self):
        if self._server is not None:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _chromium():
    for candidate in ("/usr/lib/chromium/chromium", shutil.which("chromium") or ""):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise BrowserError("no chromium: install it with ./tools/setup.sh web")


class Browser:
    """One headless Chromium with a profile of its own (kept across restarts when given)."""

    def __init__(self, profile=None):
        self._own_profile = profile is None
        self.profile = Path(profile or tempfile.mkdtemp(prefix="contrail-chromium-"))
        self.profile.mkdir(parents=True, exist_ok=True)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        self._log = open(self.profile / "chromium.log", "ab")
        args = [_chromium(), "--headless", "--remote-debugging-pipe", f"--user-data-dir={self.profile}",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--mute-audio", *GPU_FLAGS, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to start as root
        # The browser reads its pipe on descriptor 3 and writes on 4. A small Python step puts
        # the pipe's ends there and becomes the browser (no preexec_fn, which is unsafe beside
        # the server's thread).
        place_pipe = ("import fcntl, os, sys\n"
                      "ends = [fcntl.fcntl(int(fd), fcntl.F_DUPFD, 10) for fd in sys.argv[1:3]]\n"
                      "os.dup2(ends[0], 3)\nos.dup2(ends[1], 4)\nos.execv(sys.argv[3], sys.argv[3:])")
        self._process = subprocess.Popen(
            [sys.executable, "-c", place_pipe, str(to_browser_r), str(from_browser_w), *args],
            pass_fds=(to_browser_r, from_browser_w), stdin=subprocess.DEVNULL, stdout=self._log,
            stderr=self._log)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    # --- the protocol --------------------------------------------------------------------
    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("the browser closed its pipe; see " +
                                       str(self.profile / "chromium.log"))
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=60):
        self._next_id += 1
        ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == ident:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            self.events.append(answer)

    def pump(self, seconds):
        """Collects events for this long."""
        deadline = time.monotonic() + seconds
        try:
            while True:
                self.events.append(self._read_message(deadline))
        except BrowserError as error:
            if "in time" not in str(error):
                raise

    # --- pages ---------------------------------------------------------------------------
    def open(self, url, width, height, scale=1.0, mobile=True):
        """A new tab of that size in CSS pixels at that device pixel ratio, loading url."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        for domain in ("Page", "Runtime", "Log"):
            page.send(domain + ".enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile,
                   "screenOrientation": {"type": "landscapePrimary", "angle": 90}
                   if width > height else {"type": "portraitPrimary", "angle": 0}})
        if mobile:
            page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        page.navigate(url)
        return page

    def close(self):
        if self._process.poll() is None:
            try:
                self.send("Browser.close", timeout=10)
            except (BrowserError, OSError):
                pass
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        self._log.close()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.send("Page.reload", {"ignoreCache": True})

    def evaluate(self, expression, timeout=60):
        """The expression's value (awaited when it is a promise); a thrown error raises."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression}: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60, what=None):
        """Polls until the expression is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except BrowserError:
                value = None  # the page is still loading, or the game not yet there
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError(f"waited {timeout} s for {what or expression}")
            self.browser.pump(0.1)

    def console(self):
        """This page's console lines and uncaught errors so far, as (level, text)."""
        lines = []
        for event in self.browser.events:
            if event.get("sessionId") != self.session:
                continue
            params = event.get("params", {})
            if event.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(arg.get("value", arg.get("description", "")))
                                for arg in params.get("args", []))
                lines.append((params.get("type"), text))
            elif event.get("method") == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                lines.append(("error", details.get("exception", {}).get("description") or
                              details.get("text", "")))
            elif event.get("method") == "Log.entryAdded":
                entry = params.get("entry", {})
                lines.append((entry.get("level"), entry.get("text", "") + " " + entry.get("url", "")))
        return lines

    def errors(self):
        return [text for level, text in self.console() if level == "error"]

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels."""
        self.send("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for x, y, i in points]})

    def screenshot(self, file):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        Path(file).write_bytes(base64.b64decode(data))
        return Path(file)

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})
