#!/usr/bin/env python3
"""The browser build as a phone's browser shows it: headless Chromium with WebGL 2 on the CPU,
the page served from 127.0.0.1. One case per run:

    page_test.py SITE CASE     (SITE: build-web/; CASE: loads, script, throttle, saves, quota,
                                offline, hidden, tilt, back, picture)

Exits 0 when the case holds, 1 with the reason otherwise."""

import math
import re
import struct
import sys
import tempfile
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "web"))
from headless import Browser, BrowserError, Site  # noqa: E402

# A phone in landscape: 2532 x 1170 pixels at a device pixel ratio of 3.
PHONE = dict(width=844, height=390, scale=3)
# The cases fly the test flight; a player's visit starts on the loading screen instead.
FLIGHT = "index.html?scene=TestFlight"
SPEED = "Canvas/Instruments/SpeedText"
STARTED = "Module.calledRun && Module.ccall('contrail_text', 'string', ['string'], ['%s']) !== ''" % SPEED
# Loading wasm and the first frames on a software rasteriser, on a busy two-core machine.
START_SECONDS = 120


def text(page, path):
    return page.evaluate("Module.ccall('contrail_text', 'string', ['string'], [%r])" % path)


def speed(page):
    shown = text(page, SPEED)
    number = re.search(r"-?[0-9]+", shown)
    if not number:
        raise BrowserError(f"the speed reads {shown!r}")
    return int(number.group())


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_no_errors(page):
    errors = page.errors()
    if errors:
        fail("console errors:\n  " + "\n  ".join(errors))


def case_loads(site, browser, work):
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    browser.pump(2.0)
    check_no_errors(page)
    registered = page.wait_for("navigator.serviceWorker.getRegistration().then(r => !!r)", 30,
                               "the offline copy's service worker")
    manifest = page.evaluate("fetch('manifest.webmanifest').then(r => r.json())")
    if not registered or manifest.get("orientation") != "landscape" or manifest.get("display") != "fullscreen":
        fail(f"service worker {registered}, manifest {manifest}")
    # Each icon is there, a PNG of the size the manifest gives.
    for icon in manifest["icons"]:
        size = page.evaluate("fetch(%r).then(r => r.blob()).then(createImageBitmap)"
                             ".then(b => b.width + 'x' + b.height)" % icon["src"])
        if size != icon["sizes"]:
            fail(f"icon {icon['src']} is {size}, the manifest says {icon['sizes']}")
    print("loaded with no console error; the HUD shows", text(page, SPEED))


def case_script(site, browser, work):
    # The same script format as --script: fly the test flight a little and read the HUD.
    script = work / "flight.txt"
    script.write_text("wait 1\n"
                      f"print-text {SPEED}\n"
                      "drag Canvas/Throttle 0 400 10\n"
                      "wait 6\n"
                      f"print-text {SPEED}\n"
                      "print-text Canvas/Instruments/AltitudeText\n"
                      "quit\n")
    url = site.add("flight.txt", script)
    page = browser.open(site.url(FLIGHT + "&frame-delta=0.02&script=" + url), **PHONE)
    page.wait_for("performance.now() > 0 && window.Module && Module.calledRun", START_SECONDS)
    lines = []
    for _ in range(START_SECONDS * 10):
        lines = [t for level, t in page.console() if level == "log"]
        if len(lines) >= 3 or page.errors():
            break
        browser.pump(0.1)
    check_no_errors(page)
    if len(lines) < 3:
        fail(f"the script printed {lines}")
    before, after = (int(re.search(r"-?[0-9]+", line).group()) for line in lines[:2])
    if not after > before + 20:
        fail(f"full throttle for 6 s took the speed from {before} to {after} only")
    print("the script read the HUD:", lines[:3])


def case_throttle(site, browser, work):
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    x, y = css_centre(page, "Canvas/Throttle")
    css_w, css_h = page.evaluate("[Module.canvas.clientWidth, Module.canvas.clientHeight]")
    before = speed(page)
    held = page.evaluate("Module.contrailAudioContexts.map(c => c.state)")
    if "running" in held:
        fail(f"the sound ran before any touch: {held}")
    # Another finger rests on the screen's left half meanwhile: multi-touch reaches the slider.
    rest = (css_w * 0.2, css_h * 0.6, 2)
    page.touch("touchStart", [rest])
    page.touch("touchStart", [rest, (x, y, 1)])
    for step in range(1, 11):
        page.touch("touchMove", [rest, (x, y - step * css_h * 0.04, 1)])
        browser.pump(0.05)
    page.touch("touchEnd", [rest])
    page.touch("touchEnd", [])
    page.wait_for(f"parseInt(Module.ccall('contrail_text', 'string', ['string'], ['{SPEED}'])) > {before + 20}",
                  90, "the speed to rise after the throttle was dragged up")
    # The first touch also unlocked the sound the browser held back until then.
    page.wait_for("Module.contrailAudioContexts.length && "
                  "Module.contrailAudioContexts.every(c => c.state === 'running')", 10,
                  "the sound to start")
    check_no_errors(page)
    print("the throttle drag took the speed from", before, "to", speed(page), "and started the sound")


def case_saves(site, browser, work):
    # Tap the tilt mode (it stores ButtonControls = 2), then read the key back after a reload
    # and again after the browser itself restarted on the same profile.
    set_script = work / "set.txt"
    set_script.write_text("tap Canvas/ControlMode/Tilt\nwait-key ButtonControls 2 2\nquit\n")
    read_script = work / "read.txt"
    read_script.write_text("print-key ButtonControls\nquit\n")
    url_set = site.add("set.txt", set_script)
    url_read = site.add("read.txt", read_script)

    def read_back(browser, page, when):
        page.wait_for("Module.calledRun", START_SECONDS)
        printed = []
        for _ in range(300):
            printed = [t for level, t in page.console() if level == "log"]
            if printed:
                break
            browser.pump(0.1)
        if printed[-1:] != ["2"]:
            fail(f"{when}, ButtonControls reads {printed}")

    profile = work / "profile"
    with Browser(profile) as first:
        page = first.open(site.url(FLIGHT + "&script=" + url_set), **PHONE)
        page.wait_for("Module.calledRun", START_SECONDS)
        # The copy to the browser's storage is asked for with the write and ends soon after.
        page.wait_for("indexedDB.databases().then(d => d.some(x => x.name === '/data'))", 30,
                      "the saves' IndexedDB database")
        first.pump(1.0)
        check_no_errors(page)
        first.events.clear()
        page.navigate(site.url(FLIGHT + "&script=" + url_read))
        read_back(first, page, "after a reload")
    with Browser(profile) as again:
        read_back(again, again.open(site.url(FLIGHT + "&script=" + url_read), **PHONE),
                  "after the browser restarted")
    print("the stored key survived a reload and a browser restart")


def case_offline(site, browser, work):
    # One visit fills the offline copy; with the server gone, a reload still starts the game.
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 60,
                  "the service worker to be active")
    page.wait_for("caches.open('contrail').then(c => c.keys()).then(k => k.length >= 10)", 60,
                  "the game's files in the offline copy")
    site.close()
    browser.events.clear()
    page.reload()
    page.wait_for(STARTED, START_SECONDS, "the game's first frames with no server")
    print("started again from the offline copy with the server gone")


def case_hidden(site, browser, work):
    # A hidden page pauses the game and sends its saves out; shown again, the game resumes.
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")

    def show(hidden):
        page.evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                      "Object.defineProperty(document, 'visibilityState', {configurable: true, "
                      "get: () => '%s'}); document.dispatchEvent(new Event('visibilitychange')); 1"
                      % ("true" if hidden else "false", "hidden" if hidden else "visible"))

    log = "Module.FS.readFile('/data/contrail/contrail.log', {encoding: 'utf8'})"
    page.evaluate("window.copies = 0; const syncfs = Module.FS.syncfs; Module.FS.syncfs = "
                  "(...args) => { copies++; return syncfs.apply(Module.FS, args); }; 1")
    show(True)
    page.wait_for(log + ".includes('the game goes to the background')", 10, "the game to pause")
    page.wait_for("window.copies >= 1", 10, "the saves copied out on hiding")
    show(False)
    page.wait_for(log + ".includes('the game is back')", 10, "the game to resume")
    check_no_errors(page)
    print("hidden, the game paused and its saves went out; shown, it resumed")


def css_centre(page, path):
    """The object's centre in CSS pixels, from the game's own layout (drawing pixels, y up)."""
    x, y = (float(v) for v in page.evaluate(
        "Module.ccall('contrail_screen_centre', 'string', ['string'], [%r])" % path).split())
    width, height = page.evaluate("[Module.canvas.width, Module.canvas.height]")
    css_w, css_h = page.evaluate("[Module.canvas.clientWidth, Module.canvas.clientHeight]")
    return x / width * css_w, (1.0 - y / height) * css_h


def case_quota(site, browser, work):
    # The browser refuses the storage: the player is told, and told no more once it works.
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    page.evaluate("window.realSyncfs = Module.FS.syncfs; Module.FS.syncfs = (populate, done) => "
                  "setTimeout(() => done(new DOMException('no room', 'QuotaExceededError'))); 1")

    def tap(path):
        x, y = css_centre(page, path)
        page.touch("touchStart", [(x, y, 1)])
        browser.pump(0.2)
        page.touch("touchEnd", [])
        browser.pump(0.3)

    tap("Canvas/ControlMode/Tilt")  # stores ButtonControls
    bar = "document.getElementById('storage')"
    shown = page.wait_for(f"!{bar}.hidden && {bar}.textContent", 10, "the storage message")
    if "storage for this site is full" not in shown or not page.errors():
        fail(f"the message reads {shown!r}, console errors {page.errors()}")
    page.evaluate("Module.FS.syncfs = realSyncfs; 1")
    tap("Canvas/ControlMode/Buttons")
    page.wait_for(f"{bar}.hidden", 10, "the message to go once saving works again")
    print("a full storage was shown:", shown)


def case_tilt(site, browser, work):
    # The phone in landscape (screen angle 90), rolled 20 degrees right: its device-motion
    # reading in the device's own axes reaches the game in the screen's, in g.
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    if not page.evaluate("document.getElementById('tilt').hidden"):
        # This browser asks before it shows its motion: the player's tap on the button.
        x, y = page.evaluate("(b => [b.left + b.width / 2, b.top + b.height / 2])"
                             "(document.getElementById('tilt').getBoundingClientRect())")
        page.touch("touchStart", [(x, y, 1)])
        page.touch("touchEnd", [])
        page.wait_for("document.getElementById('tilt').hidden", 10, "the permission answer")
    roll = math.radians(20)
    # Rolled right (clockwise as the player sees it), the push that holds it up (up the world)
    # is (-sin roll, cos roll, 0) g in the screen's axes; the device's natural axes are the
    # screen's turned back by the screen's 90 degrees.
    screen = (-9.81 * math.sin(roll), 9.81 * math.cos(roll), 0.0)
    device = (screen[1], -screen[0], screen[2])
    page.evaluate("setInterval(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion', "
                  "{accelerationIncludingGravity: {x: %f, y: %f, z: %f}, interval: 16})), 16), 1"
                  % device)
    # The game reads gravity's pull, as the emulated tilt writes it for a roll to the right.
    expected = (math.sin(roll), -math.cos(roll), 0.0)
    read = None
    for _ in range(50):
        browser.pump(0.1)
        read = [float(v) for v in page.evaluate(
            "Module.ccall('contrail_acceleration', 'string', [], [])").split()]
        if all(abs(r - e) < 0.01 for r, e in zip(read, expected)):
            break
    else:
        fail(f"the game reads {read}, not {expected}")
    check_no_errors(page)
    print("the tilted phone reads", [round(v, 3) for v in read])


def case_back(site, browser, work):
    # The back gesture stays in the game and reaches it as Escape, the back key.
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    page.evaluate("window.backKeys = 0; window.addEventListener('keydown', "
                  "e => { if (e.keyCode === 27) backKeys++; }); 1")
    before = page.evaluate("location.href")
    page.evaluate("history.back(), 1")
    page.wait_for("window.backKeys === 1", 10, "the back key")
    browser.pump(0.5)
    after = page.evaluate("location.href")
    if after != before or not page.evaluate(STARTED):
        fail(f"back left the game: {before} became {after}")
    page.evaluate("history.back(), 1")
    page.wait_for("window.backKeys === 2", 10, "the second back key")
    check_no_errors(page)
    print("two backs stayed in the game and reached it as Escape")


def pixel_rows(png):
    """RGB(A) rows of a PNG as Chromium writes it: 8-bit, no interlace."""
    data = Path(png).read_bytes()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    channels = {2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def case_picture(site, browser, work):
    page = browser.open(site.url(FLIGHT), **PHONE)
    page.wait_for(STARTED, START_SECONDS, "the game's first frames")
    browser.pump(1.0)
    shot = page.screenshot(work / "phone.png")
    rows = pixel_rows(shot)
    height, width = len(rows), len(rows[0])

    def band(top, bottom):
        # The middle half of the width, away from the HUD's side controls.
        picked = [rows[y][x] for y in range(int(top * height), int(bottom * height), 4)
                  for x in range(width // 4, 3 * width // 4, 8)]
        return tuple(sum(p[c] for p in picked) / len(picked) for c in range(3))

    sky, ground = band(0.22, 0.32), band(0.88, 0.98)
    if not (sky[2] > sky[0] + 20 and sky[2] > ground[2] + 20):
        fail(f"no blue sky over the ground: sky {sky}, ground {ground}; see {shot}")
    check_no_errors(page)
    print(f"{width}x{height}: sky {tuple(round(c) for c in sky)} over ground "
          f"{tuple(round(c) for c in ground)}")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        sys.exit(__doc__)
    site_dir = Path(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="contrail-web-test-") as work, Site(site_dir) as site:
        browser = Browser()
        try:
            CASES[sys.argv[2]](site, browser, Path(work))
        except BrowserError as error:
            fail(str(error))
        finally:
            browser.close()


if __name__ == "__main__":
    main()
