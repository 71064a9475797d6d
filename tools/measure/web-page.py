#!/usr/bin/env python3
"""tools/measure/web-page.py [PAGE]: the web page's figures in headless chromium (as the web tests
drive it, see tests/web/browser.py), with the built page folder (build/ci/page unless given)
served from 127.0.0.1:

- the time from opening the page to its first frame on the canvas, and to the first crawl
  frame (10 fresh loads);
- the page's CPU while crawling: the DevTools protocol's Performance.getMetrics TaskDuration
  (the renderer's main thread) over 10 s, after the first 2 s, and the frames shown (3 loads);
  the same for a bare page that changes a 16 x 8 corner of the same canvas 60 times a second,
  what the browser's own painting costs;
- after the page was frozen for 3 s (as a hidden tab's timers stop), the frames shown in the
  first 250 ms and the first second after it resumes: a burst of catch-up frames would show."""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))
import browser  # noqa: E402


def spread(values, unit):
    return (f"median {statistics.median(values):.1f} {unit}, {min(values):.1f} to "
            f"{max(values):.1f} over {len(values)}")


def metrics(b):
    got = b.devtools("Performance.getMetrics")["metrics"]
    return {m["name"]: m["value"] for m in got}


# The bare page: the canvas as the web page sizes it, one tile changed per frame, the frames
# paced the same way.
BARE_PAGE = """<!doctype html><body style="margin:0;background:#000">
<canvas id="screen" width="640" height="480"
  style="width:1280px;height:960px;image-rendering:pixelated"></canvas><script>
window.wormfall = { framesShown: 0 };
const context = document.getElementById('screen').getContext('2d', { alpha: false });
const image = new ImageData(640, 480);
let deadline = performance.now();
function frame() {
  image.data[(wormfall.framesShown * 4) % (16 * 4)] ^= 255;
  context.putImageData(image, 0, 0, 0, 0, 16, 8);
  wormfall.framesShown += 1;
  deadline += 1000 / 60;
  setTimeout(frame, deadline - performance.now());
}
frame();
</script>"""


def busy_while_running(b, url, loads):
    """The main thread's share of a core and the frames per second, over 10 s of each load."""
    shares, rates = [], []
    for _ in range(loads):
        b.open(url)
        time.sleep(2)
        before, frames_before = metrics(b), b.hook()["framesShown"]
        time.sleep(10)
        after, frames_after = metrics(b), b.hook()["framesShown"]
        seconds = after["Timestamp"] - before["Timestamp"]
        shares.append(100 * (after["TaskDuration"] - before["TaskDuration"]) / seconds)
        rates.append((frames_after - frames_before) / seconds)
    return shares, rates


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else "build/ci/page"
    server = browser.PageServer(page)
    b = browser.Browser()
    try:
        first, crawl = [], []
        for _ in range(10):
            b.open(f"{server.url}?hold=crawl:1")
            hook = b.await_held("crawl:1")
            first.append(hook["firstFrameAt"])
            crawl.append(hook["heldAt"])
        print(f"opening to the first frame: {spread(first, 'ms')}")
        print(f"opening to crawl frame 1: {spread(crawl, 'ms')}")

        b.devtools("Performance.enable")
        shares, rates = busy_while_running(b, server.url, 3)
        print(f"main thread busy while crawling: {spread(shares, '% of a core')}")
        print(f"frames shown per second while crawling: {spread(rates, '')}")
        with tempfile.TemporaryDirectory() as bare:
            with open(os.path.join(bare, "index.html"), "w") as f:
                f.write(BARE_PAGE)
            bare_server = browser.PageServer(bare)
            try:
                shares, _ = busy_while_running(b, bare_server.url, 3)
            finally:
                bare_server.close()
        print(f"main thread busy for the bare canvas page: {spread(shares, '% of a core')}")

        b.open(server.url)
        time.sleep(2)
        b.devtools("Page.setWebLifecycleState", {"state": "frozen"})
        time.sleep(3)
        frames = b.hook()["framesShown"]
        b.devtools("Page.setWebLifecycleState", {"state": "active"})
        time.sleep(0.25)
        quarter = b.hook()["framesShown"] - frames
        time.sleep(0.75)
        second = b.hook()["framesShown"] - frames
        print(f"after 3 s frozen: {quarter} frames in the first 250 ms, {second} in the first "
              "second")
    finally:
        b.close()
        server.close()


if __name__ == "__main__":
    main()
