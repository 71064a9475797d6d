"""The web page in headless chromium, driven by real key and pointer events through chromedriver:
the canvas holds exactly what the recorder snaps for the same time of day and keys, the keys,
the tone and the run's end behave as in the desktop program.

    page_test.py TEST   runs one test (a method name of PageTest, e.g. test_frames)

The page's test hook (?hold=MOMENT,...) holds the frames named and reports what it shows; the
recorder is given the same keys at the same moments. Without a browser to start the tests are
skipped (exit status 77), except under CI=true, where that fails."""

import os
import re
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import snapshots  # noqa: E402

PAGE = os.environ.get("WORMFALL_PAGE", "")
RECORDER = os.environ.get("WORMFALL_RECORD", "")
FONT_SOURCE = os.environ.get("WORMFALL_FONT_SOURCE", "")
TIME_OF_DAY = 43200
SKIPPED = 77

WHITE = bytes([255, 255, 255, 255])
BLACK = bytes([0, 0, 0, 255])


def font_glyphs():
    """The 8 x 16 glyphs the program is built with, from the generated font source."""
    with open(FONT_SOURCE) as f:
        rows = re.findall(r"\{((?:0x[0-9a-f]{2}, ){15}0x[0-9a-f]{2})\}, // (\d+)", f.read())
    return {int(code): [int(b, 16) for b in row.split(", ")] for row, code in rows}


def with_text(rgba, row, text, colour, glyphs):
    """The picture with `text` printed from column 1 of text row `row` (from 1): each cell is
    painted whole, the glyph's pixels in `colour`, the rest black."""
    picture = bytearray(rgba)
    for column, ch in enumerate(text):
        glyph = glyphs[ord(ch)]
        for y in range(16):
            for x in range(8):
                at = (((row - 1) * 16 + y) * 640 + column * 8 + x) * 4
                picture[at:at + 4] = colour if glyph[y] & (0x80 >> x) else BLACK
    return bytes(picture)


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = browser.PageServer(PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        try:
            self.browser = browser.Browser()
        except browser.BrowserUnavailable as why:
            if browser.on_ci():
                self.fail(f"no browser for the web tests: {why}")
            self.skipTest(f"no browser for the web tests: {why}")
        self.addCleanup(self.browser.close)

    def open(self, holds, extra=""):
        self.browser.open(f"{self.server.url}?time-of-day={TIME_OF_DAY}&hold={','.join(holds)}"
                          f"{extra}")

    def assert_shows(self, moment, expected):
        """Waits until the page holds `moment`, then compares the canvas with `expected`."""
        self.browser.await_held(moment)
        shown = self.browser.canvas_rgba()
        self.assertEqual(len(shown), len(expected))
        if shown != expected:
            differing = sum(shown[i:i + 4] != expected[i:i + 4] for i in range(0, len(shown), 4))
            self.fail(f"the canvas at {moment} differs from the recorder's in {differing} pixels")

    def await_end(self):
        return self.browser.await_hook(lambda h: h["end"] is not None, "the end")["end"]

    def test_frames(self):
        """A crawl frame, the credit line, a fall sweep and a rise step, byte for byte."""
        moments = ["crawl:120", "credit", "fall:3", "rise:5"]
        expected, _ = snapshots.record(RECORDER, TIME_OF_DAY, ["crawl:120=?", "wait=x"], moments)
        self.open(moments)
        self.assert_shows("crawl:120", expected["crawl:120"])
        self.browser.keys("?")
        self.browser.release()
        self.assert_shows("credit", expected["credit"])
        self.browser.keys("x")
        self.browser.release()
        self.assert_shows("fall:3", expected["fall:3"])
        self.browser.release()
        self.assert_shows("rise:5", expected["rise:5"])

    def test_key_in_the_rise_ends_the_run(self):
        """The run ends at the rise's next poll; the page then shows black and a way to run it
        again, which starts a fresh run."""
        expected, _ = snapshots.record(RECORDER, TIME_OF_DAY, ["crawl:20=x"],
                                       ["crawl:10", "rise:5"])
        self.open(["crawl:10", "crawl:20", "rise:5"])
        self.browser.await_held("crawl:10")
        self.browser.release()
        self.browser.await_held("crawl:20")
        self.browser.keys("x")
        self.browser.release()
        self.assert_shows("rise:5", expected["rise:5"])
        self.browser.keys("x")
        self.browser.release()
        self.assertEqual(self.await_end(), {"status": 0, "reason": "key during the rise"})
        self.assertEqual(self.browser.hook()["shown"], "rise:5")  # no further placement shown
        self.assertEqual(self.browser.canvas_rgba(), BLACK * (640 * 480))
        self.assertFalse(self.browser.run("return document.getElementById('again').hidden;"))
        self.browser.run("document.getElementById('again').click();")
        self.browser.await_hook(lambda h: h["runs"] == 2, "a second run")
        self.assert_shows("crawl:10", expected["crawl:10"])

    def test_tone_starts_at_the_landing(self):
        """One Web Audio square wave of 100 Hz for 0.2 / 18.2 s, started right after the fall's
        last sweep, when the last worm has landed."""
        _, trace = snapshots.record(RECORDER, TIME_OF_DAY, ["crawl:15=x"], [])
        last_sweep = trace["fallSweeps"]
        self.open(["crawl:15"])
        self.browser.await_held("crawl:15")
        self.browser.keys("x")
        self.browser.release()
        self.assertEqual(self.await_end(), {"status": 0, "reason": "cleared"})
        tones = self.browser.hook()["tones"]
        self.assertEqual(len(tones), 1, tones)
        tone = tones[0]
        self.assertEqual(tone["after"], f"fall:{last_sweep}")
        self.assertEqual(tone["type"], "square")
        self.assertEqual(tone["frequency"], 100)
        self.assertAlmostEqual(tone["stopsAt"] - tone["startsAt"], single(0.2) / 18.2, places=9)

    def test_break_shows_its_words(self):
        """Ctrl+Pause in the crawl: "*Break*" and "Hit any key to return to system" over the
        frame it came in, and one more key ends the run. Typed on the keyboard, and as some
        keyboards and drivers send it, without a code."""
        frame, _ = snapshots.record(RECORDER, TIME_OF_DAY, ["crawl:30=break"], ["crawl:30"])
        glyphs = font_glyphs()
        words = with_text(frame["crawl:30"], 1, "*Break*", WHITE, glyphs)
        words = with_text(words, 2, "Hit any key to return to system", WHITE, glyphs)
        ways = {"keyboard": lambda: self.browser.keys(browser.CONTROL + browser.PAUSE),
                "no code": lambda: self.browser.devtools_key("Pause", "", 2, 19)}
        for way, ctrl_pause in ways.items():
            with self.subTest(way=way):
                self.open(["crawl:30", "ending"])
                self.assert_shows("crawl:30", frame["crawl:30"])
                ctrl_pause()
                self.browser.release()
                self.assert_shows("ending", words)
                self.browser.release()
                self.browser.keys("x")
                self.assertEqual(self.await_end(), {"status": 0, "reason": "break"})

    def test_reload_starts_a_fresh_run(self):
        expected, _ = snapshots.record(RECORDER, TIME_OF_DAY, [], ["crawl:60"])
        self.open(["crawl:60"])
        self.assert_shows("crawl:60", expected["crawl:60"])
        self.browser.reload()
        self.assert_shows("crawl:60", expected["crawl:60"])
        self.assertEqual(self.browser.hook()["runs"], 1)

    def test_taps_are_keys(self):
        """A tap on the canvas is a plain key, on the "?" button a "?": each as the recorder's
        key at that crawl frame."""
        for element, key, moment in [("screen", "x", "fall:2"), ("question", "?", "credit")]:
            with self.subTest(element=element):
                expected, _ = snapshots.record(RECORDER, TIME_OF_DAY, [f"crawl:40={key}"],
                                               [moment])
                self.open(["crawl:40", moment])
                self.browser.await_held("crawl:40")
                self.browser.tap(f"document.getElementById('{element}')")
                self.browser.release()
                self.assert_shows(moment, expected[moment])

    def test_alt_enter_is_full_screen_not_a_key(self):
        self.open(["crawl:40", "crawl:41"])
        self.browser.await_held("crawl:40")
        self.browser.keys(browser.ALT + browser.ENTER)
        self.browser.release()
        self.browser.await_held("crawl:41")  # the crawl went on: no key reached the program
        self.assertTrue(self.browser.run("return document.fullscreenElement !== null;"))

    def test_time_of_day_is_read_as_the_recorder_reads_it(self):
        """?time-of-day= seeds the run only when the recorder would take it as --time-of-day;
        any other value is ignored with a notice on the page and on the console, and the clock
        seeds the run."""
        self.browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source":
            "window.warned = []; const warn = console.warn;"
            "console.warn = (...args) => { window.warned.push(args.join(' ')); warn(...args); };"})
        for given, seed in [("43200", 43200), ("043200", 43200), ("4.5", 4.5), ("7.", 7),
                            (".25", 0.25), ("86399.99", 86399.99), (None, -1), ("0xA8C0", None),
                            ("4.32e4", None), ("%2043200", None), ("43200%20", None),
                            ("%2B5", None), ("-1", None), ("86400", None), ("1.2.3", None),
                            ("Infinity", None), ("", None)]:
            with self.subTest(given=given):
                query = "" if given is None else f"?time-of-day={given}"
                self.browser.open(f"{self.server.url}{query}")
                hook = self.browser.await_hook(lambda h: h["framesShown"] > 0, "a first frame")
                shown = self.browser.run(
                    "const n = document.getElementById('notice');"
                    "return [n.hidden, n.textContent, window.warned];")
                if seed is not None:
                    self.assertEqual(hook["timeOfDay"], seed)
                    self.assertEqual(shown, [True, "", []])
                    continue
                self.assertEqual(hook["timeOfDay"], -1)
                self.assertFalse(shown[0], "the notice is shown")
                self.assertIn("was ignored", shown[1])
                self.assertIn("the clock seeds the run", shown[1])
                self.assertEqual(shown[2], [f"wormfall: {shown[1]}"])

    def test_a_page_opened_from_a_file_says_how_to_serve_it(self):
        """Browsers load no module from file://: the page says how to serve it instead of
        staying black."""
        self.browser.open("file://" + os.path.join(os.path.abspath(PAGE), "index.html"))
        shown = self.browser.run("const s = document.getElementById('serve');"
                                 "return [s.hidden, s.textContent];")
        self.assertFalse(shown[0])
        self.assertIn("./run-web", shown[1])
        self.assertIn("static web server", shown[1])
        # Served, it says nothing of the sort.
        self.open([])
        self.browser.await_hook(lambda h: h["framesShown"] > 0, "a first frame")
        self.assertTrue(self.browser.run("return document.getElementById('serve').hidden;"))

    def test_every_request_is_answered_and_the_icon_is_the_figure(self):
        """No request of the page fails, its icon among them, which is the figure as the
        desktop's icons draw it."""
        self.server.requests.clear()
        self.open([])
        self.browser.await_hook(lambda h: h["framesShown"] > 0, "a first frame")
        icon = self.browser.run(
            "const link = document.querySelector('link[rel=icon]');"
            "return new Promise((done) => { const image = new Image();"
            "  image.onload = () => done([link.getAttribute('href'), image.naturalWidth,"
            "                             image.naturalHeight]);"
            "  image.onerror = () => done([link.getAttribute('href'), 0, 0]);"
            "  image.src = link.href; });")
        self.assertEqual(icon, ["wormfall.png", 64, 64])
        with open(os.path.join(PAGE, "wormfall.png"), "rb") as f:
            served = f.read()
        with open(os.path.join(os.path.dirname(PAGE), "icons", "64x64", "wormfall.png"),
                  "rb") as f:
            self.assertEqual(served, f.read(), "the desktop's 64 x 64 icon")
        paths = [path for path, _ in self.server.requests]
        self.assertIn("/wormfall.png", paths)
        self.assertEqual([r for r in self.server.requests if r[1] >= 400], [])

    def test_canvas_takes_the_largest_whole_scale(self):
        """The canvas at the largest whole number of device pixels per screen pixel that fits
        the page, centred, its pixels square and sharp, black around it; shrunk to fit where
        not even one fits. Page sizes in CSS pixels, with their device pixel ratio."""
        self.open([])
        for width, height, ratio, shown_width, shown_height in [
                (1400, 1000, 1, 1280, 960), (1279, 1200, 1, 640, 480), (2000, 1500, 1, 1920, 1440),
                (1000, 800, 2, 960, 720), (600, 400, 1, 1600 / 3, 400)]:
            self.browser.devtools("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
            # Measured at the next frame, once the page has seen its new size.
            got = self.browser.run(
                "return new Promise((done) => requestAnimationFrame(() => {"
                "  const c = document.getElementById('screen');"
                "  const box = c.getBoundingClientRect();"
                "  done([box.width, box.height, box.left, box.top,"
                "        getComputedStyle(c).imageRendering,"
                "        getComputedStyle(document.body).backgroundColor]);"
                "}));")
            with self.subTest(width=width, height=height, ratio=ratio):
                # Layout keeps 64ths of a CSS pixel.
                for value, wanted in zip(got, [shown_width, shown_height, (width - shown_width) / 2,
                                               (height - shown_height) / 2]):
                    self.assertAlmostEqual(value, wanted, delta=1 / 64)
                self.assertEqual(got[4], "pixelated")
                self.assertEqual(got[5], "rgb(0, 0, 0)")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for path in (PAGE, RECORDER):
        if not os.path.exists(path):
            sys.exit(f"page_test.py: {path!r} is missing (WORMFALL_PAGE, WORMFALL_RECORD)")
    suite = unittest.TestSuite([PageTest(sys.argv[1])])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if result.skipped and result.wasSuccessful():
        sys.exit(SKIPPED)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
