#!/usr/bin/env python3
"""Sizes and speed of the browser build, for docs/web.md:

    web/measure.py build-web/

prints the download size of each file (gzip -9, as a server would send it), the time from
navigation to the first drawn frame, and frames per second in headless Chromium (WebGL 2 on
SwiftShader, on the CPU) at 1280 x 720 and at a phone's 2532 x 1170 (844 x 390 at ratio 3,
drawn at the page's cap of 2, and without the cap), on the lowest and the highest quality
preset."""

import gzip
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from headless import Browser, Site  # noqa: E402

FILES = ["contrail.wasm", "contrail.js", "contrail.data", "index.html", "shell.js", "sw.js"]
# (name, viewport, page parameters): the phone at the page's cap, and at its full ratio of 3.
SIZES = [("1280x720", dict(width=1280, height=720, scale=1), ""),
         ("phone 2532x1170", dict(width=844, height=390, scale=3), ""),
         ("phone 2532x1170, no cap", dict(width=844, height=390, scale=3), "&dpr=3")]
PRESETS = [("lowest", 0), ("highest", -1)]
FIRST_FRAME = ("Module.calledRun && Module.ccall('contrail_text', 'string', ['string'], "
               "['Canvas/Instruments/SpeedText']) !== ''")
# Counts the browser's animation frames, which drive the game's frames one to one, and notes
# when the first game frame had run.
COUNTER = """
window.contrailMeasure = {frames: 0, first: 0};
(function tick(now) {
  contrailMeasure.frames++;
  if (!contrailMeasure.first && window.Module && %s) { contrailMeasure.first = now; }
  requestAnimationFrame(tick);
})(0);
""" % FIRST_FRAME


def main():
    site_dir = Path(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    print("| file | bytes | gzip -9 |")
    print("| --- | ---: | ---: |")
    for name in FILES:
        data = (site_dir / name).read_bytes()
        print(f"| {name} | {len(data)} | {len(gzip.compress(data, 9))} |")
    print()
    print("| screen | drawn | preset | first frame | frames per second |")
    print("| --- | --- | --- | ---: | ---: |")
    with Site(site_dir) as site, Browser() as browser:
        for size_name, size, extra in SIZES:
            for preset_name, preset in PRESETS:
                page = browser.open("about:blank", **size)
                page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTER})
                page.navigate(site.url("index.html?offline=0" + extra))
                page.wait_for("window.contrailMeasure && contrailMeasure.first", 180)
                first = page.evaluate("contrailMeasure.first") / 1000.0
                page.evaluate(f"Module.ccall('contrail_set_quality', null, ['number'], [{preset}])")
                browser.pump(3.0)  # the preset's targets resized, the shaders warm
                start = page.evaluate("[contrailMeasure.frames, performance.now()]")
                browser.pump(10.0)
                end = page.evaluate("[contrailMeasure.frames, performance.now()]")
                fps = (end[0] - start[0]) / ((end[1] - start[1]) / 1000.0)
                drawn = page.evaluate("Module.canvas.width + 'x' + Module.canvas.height")
                print(f"| {size_name} | {drawn} | {preset_name} | {first:.1f} s | {fps:.0f} |")
                page.close()


if __name__ == "__main__":
    main()
