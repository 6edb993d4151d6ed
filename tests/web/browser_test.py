#!/usr/bin/env python3
"""The browser build in headless Chromium, driven through its DevTools protocol.

Serves build/web/ on 127.0.0.1, loads the game and checks: a clean start (a WebGL2 context, no
errors on the console), the first frame's time, a tap on the start screen, a menu and a run that
are drawn (not blank) and differ, the frame rate, and a save value that survives a reload.

Usage: browser_test.py SOURCE_DIR [--shots DIR]. Exits 77 (skipped, with the reason printed) when
the web build or chromium is missing, unless BLASTLANE_WEB_REQUIRED=1.
Only the Python standard library: the WebSocket client and the PNG reader are below.
"""
import base64
import json
import os
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

SKIP = 77


def skip(reason):
    if os.environ.get("BLASTLANE_WEB_REQUIRED") == "1":
        print("FAILED: " + reason + " (the web build was asked for)")
        sys.exit(1)
    print("skipped: " + reason)
    sys.exit(SKIP)


class WebSocket:
    """A WebSocket client for one DevTools connection (text frames, masked, no extensions)."""

    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, path = url[5:].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("DevTools closed the connection during the handshake")
            head += chunk
        status = head.split(b"\r\n", 1)[0]
        if b" 101 " not in status:
            raise RuntimeError(f"DevTools refused the WebSocket: {status!r}")
        self.buffer = head.split(b"\r\n\r\n", 1)[1]

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text):
        payload = text.encode()
        head = bytearray([0x81])
        n = len(payload)
        if n < 126:
            head.append(0x80 | n)
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(bytes(head) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if b1 & 0x80 else None
            data = self._read(n)
            if mask:
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
            opcode = b0 & 0x0F
            if opcode == 0x8:
                raise RuntimeError("DevTools closed the connection")
            if opcode in (0x9, 0xA):  # ping, pong: nothing to answer for DevTools
                continue
            message += data
            if b0 & 0x80:
                return message.decode()


class Page:
    """One page target: commands with their answers, events kept as they come."""

    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.console = []  # (type, text)
        self.exceptions = []

    def _event(self, msg):
        method = msg.get("method")
        params = msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.exceptions.append(details.get("exception", {}).get("description", details["text"]))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], entry["text"]))

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.receive())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._event(msg)

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=90):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                value = self.eval(expression)
            except RuntimeError as e:  # the page is between two documents (a reload)
                if "navigated" not in str(e) and "context" not in str(e):
                    raise
                value = None
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError(f"timed out after {timeout} s waiting for {what}")

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def frames(self):
        return self.eval("Module.blastlaneFrames || 0")

    def wait_frames(self, count, seconds=0.0, timeout=120):
        """Waits until the game has drawn `count` more frames and `seconds` have passed, so a
        slow, loaded machine gets as many game frames as a fast one; the frame rate meanwhile."""
        frames0, start = self.frames(), time.monotonic()
        self.wait_for(f"Module.blastlaneFrames >= {frames0 + count}", f"{count} frames", timeout)
        while time.monotonic() - start < seconds:
            time.sleep(0.05)
        return (self.frames() - frames0) / (time.monotonic() - start)

    def tap(self, x, y):
        for kind in ("touchStart", "touchEnd"):
            points = [{"x": x, "y": y}] if kind == "touchStart" else []
            self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def drag(self, x0, y0, x1, y1, steps=8):
        """A finger's drag, each move in a frame of its own (the game sees a press, moves and a
        release whatever the frame rate)."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x0, "y": y0}])
        self.wait_frames(2)
        for i in range(1, steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
            self.wait_frames(2)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def png_pixels(png):
    """(width, height, rows of RGB(A) bytes) of an 8-bit, non-interlaced PNG (what Chromium writes)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), (depth, colour, interlace)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def colour_sample(png):
    """Every 8th pixel's RGB, for blankness and difference checks."""
    width, height, bpp, rows = png_pixels(png)
    return [rows[y][x * bpp:x * bpp + 3] for y in range(0, height, 8) for x in range(0, width, 8)]


def read_save_value(page, key):
    """The value of `key` in the save store, read from the page's save folder with SQLite."""
    files = page.eval("FS.readdir('/blastlane').filter(n => n.startsWith('save.db'))"
                      ".map(n => [n, btoa(Array.from(FS.readFile('/blastlane/' + n), c => String.fromCharCode(c)).join(''))])")
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files:
            if name.endswith((".db", ".db-wal")):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(base64.b64decode(data))
        path = os.path.join(folder, "save.db")
        if not os.path.exists(path):
            return None
        db = sqlite3.connect(path)
        try:
            row = db.execute("SELECT value FROM kv WHERE key = ?", (key,)).fetchone()
        finally:
            db.close()
    return row[0] if row else None


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            path = os.path.join(folder, name)
            if os.access(path, os.X_OK):
                return path
    return None


def start_chromium(binary, profile):
    args = [binary, "--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-extensions", "--mute-audio",
            "--autoplay-policy=user-gesture-required", "--remote-debugging-port=0",
            "--remote-allow-origins=*", f"--user-data-dir={profile}", "--window-size=405,720",
            "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    end = time.monotonic() + 60
    while time.monotonic() < end:
        line = proc.stderr.readline()
        if not line:
            if proc.poll() is not None:
                raise RuntimeError(f"chromium exited with status {proc.returncode}")
            continue
        if "DevTools listening on" in line:
            port = int(line.strip().rsplit(":", 1)[1].split("/")[0])
            # Keeps reading its output so chromium never blocks on a full pipe.
            subprocess.Popen(["cat"], stdin=proc.stderr, stdout=subprocess.DEVNULL)
            return proc, port
    raise RuntimeError("chromium did not open its DevTools port within 60 s")


def main():
    src = sys.argv[1]
    shots = sys.argv[sys.argv.index("--shots") + 1] if "--shots" in sys.argv else None
    build = os.path.join(src, "build", "web")
    if not os.path.exists(os.path.join(build, "blastlane.html")):
        skip(f"no web build in {build} (scripts/web build makes it)")
    binary = chromium_binary()
    if not binary:
        skip("chromium is not installed (scripts/web installs it)")

    server = subprocess.Popen([sys.executable, os.path.join(src, "scripts", "web_serve.py"), build, "0"],
                              stdout=subprocess.PIPE, text=True)
    profile = tempfile.mkdtemp(prefix="blastlane-chromium-")
    chrome = None
    page = None
    try:
        url = server.stdout.readline().strip()
        chrome, port = start_chromium(binary, profile)
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30))
        page = Page(next(t for t in targets if t["type"] == "page")["webSocketDebuggerUrl"])
        for domain in ("Runtime", "Page", "Log"):
            page.call(domain + ".enable")
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

        page.call("Page.navigate", url=url)
        first_frame = page.wait_for("window.Module && Module.firstFrameMs", "the first frame")
        gl = [t for _, t in page.console if t.startswith("[info] GL:")]
        assert gl and "WebGL 2.0" in gl[0], f"no WebGL2 context: {gl or page.console}"
        # The loading screen shows for 3 s of the game's (real) time, then the menu.
        page.wait_frames(60, seconds=4.5)

        rect = page.eval("(() => { const r = Module.canvas.getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()")
        cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        view = page.eval("[innerWidth, innerHeight]")
        assert abs(rect[3] / rect[2] - 16 / 9) < 0.02, f"the canvas is not 9:16 ({rect})"
        assert abs(rect[2] - view[0]) < 2 or abs(rect[3] - view[1]) < 2, \
            f"the canvas {rect} does not fill the {view} page"
        assert page.eval("getComputedStyle(document.getElementById('tap')).display") != "none"
        audio = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
        page.tap(cx, cy)  # the start screen
        page.wait_for("getComputedStyle(document.getElementById('tap')).display === 'none'",
                      "the start screen to go")
        page.wait_for(audio + " === 'running'", "the sound to start on the tap", timeout=30)
        fps_menu = page.wait_frames(30, seconds=2)
        menu = page.screenshot()

        # Into a run: the menu starts one on a drag.
        page.drag(cx, cy + rect[3] * 0.2, cx + rect[3] * 0.1, cy + rect[3] * 0.2)
        fps_run = page.wait_frames(120, seconds=3)
        run = page.screenshot()

        if shots:
            os.makedirs(shots, exist_ok=True)
            for name, png in (("web-menu.png", menu), ("web-run.png", run)):
                with open(os.path.join(shots, name), "wb") as f:
                    f.write(png)
        menu_px, run_px = colour_sample(menu), colour_sample(run)
        for name, px in (("menu", menu_px), ("run", run_px)):
            assert len(set(px)) > 20, f"the {name} screenshot is blank ({len(set(px))} colours)"
        changed = sum(a != b for a, b in zip(menu_px, run_px)) / len(menu_px)
        assert changed > 0.1, f"the menu and the run look the same ({changed:.0%} of pixels differ)"

        # A value the run stored, written to IndexedDB, is there after a reload.
        page.wait_for("(Module.savesStored || 0) > 0", "the save to reach IndexedDB", timeout=60)
        played = read_save_value(page, "TotalPlayTime")
        assert played is not None and float(played) > 0, f"no play time stored ({played!r})"
        # Every write started from here on holds at least this play time: wait until one has
        # finished, or until none is due (the last one already held the files as they are).
        started = page.eval("Module.savesStarted || 0")
        settle_end = time.monotonic() + 30
        quiet_since = time.monotonic()
        while True:
            written, now_started = page.eval("[Module.savesWritten || 0, Module.savesStarted || 0]")
            if written > started:
                break
            if now_started == started and written == started and time.monotonic() - quiet_since > 1:
                break
            assert time.monotonic() < settle_end, "the save writes to IndexedDB did not finish"
            time.sleep(0.1)
        assert page.eval("(Module.savesStored || 0) > 0"), "no save write to IndexedDB succeeded"
        errors_before = [m for m in page.console if m[0] == "error"]
        page.eval("window.beforeReload = true")
        page.call("Page.reload", ignoreCache=True)
        page.wait_for("!window.beforeReload && window.Module && Module.firstFrameMs",
                      "the first frame after the reload")
        again = read_save_value(page, "TotalPlayTime")
        assert again is not None and float(again) >= float(played), \
            f"the stored play time did not survive the reload ({played!r} before, {again!r} after)"

        # A browser that refuses storage (as some do in private windows): the game says so and
        # plays on.
        page.call("Page.addScriptToEvaluateOnNewDocument", source=(
            "Object.defineProperty(window, 'indexedDB', {get() {"
            " throw new DOMException('storage is disabled', 'SecurityError'); }});"))
        page.eval("window.beforeReload = true")
        page.call("Page.reload", ignoreCache=True)
        page.wait_for("!window.beforeReload && window.Module && Module.firstFrameMs",
                      "the first frame without storage")
        assert page.eval("Module.storageOff === true"), "the refused storage went unnoticed"
        note = page.eval("document.getElementById('note').offsetHeight > 0 &&"
                         " document.getElementById('note').textContent")
        assert note and "progress is lost" in note, f"the page does not say saving is off ({note!r})"
        page.wait_frames(30)

        errors = errors_before + [m for m in page.console if m[0] == "error"]
        assert not errors and not page.exceptions, f"errors on the console: {errors + page.exceptions}"
        print(f"browser: first frame {first_frame:.0f} ms after page load, {fps_menu:.0f} fps on "
              f"the menu, {fps_run:.0f} fps in a run, play time {float(played):.1f} s kept over a reload, "
              "plays on without storage")
        print("1 passed, 0 failed")
    except Exception:
        if page is not None:
            print("console:\n  " + "\n  ".join(f"{k}: {t}" for k, t in page.console[-40:]))
            print("exceptions: " + repr(page.exceptions))
        raise
    finally:
        if chrome:
            chrome.terminate()
            try:
                chrome.wait(10)
            except subprocess.TimeoutExpired:
                chrome.kill()
        server.terminate()
        server.wait(10)
        subprocess.run(["rm", "-rf", profile])


if __name__ == "__main__":
    main()
