#!/usr/bin/env python3
"""tools/web/screenshot.py OUT.png [PAGE]: the README's picture of the web page: the built page
(build/ci/page unless given) in headless chromium on a 1400 x 1000 page, at noon, with "?" typed
at crawl frame 120, taken as the credit line shows."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))
import browser  # noqa: E402


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    server = browser.PageServer(sys.argv[2] if len(sys.argv) == 3 else "build/ci/page")
    b = browser.Browser()
    try:
        b.devtools("Emulation.setDeviceMetricsOverride",
                   {"width": 1400, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
        b.open(f"{server.url}?time-of-day=43200&hold=crawl:120,credit")
        b.await_held("crawl:120")
        b.keys("?")
        b.release()
        b.await_held("credit")
        with open(sys.argv[1], "wb") as out:
            out.write(b.screenshot())
    finally:
        b.close()
        server.close()


if __name__ == "__main__":
    main()
