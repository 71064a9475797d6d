"""The recorder's snapshots of a run, as the pixels a canvas shows: wormfall-record writes each
as an 8-bit palette PNG, read here with zlib and turned into RGBA through its own palette."""

import json
import os
import struct
import subprocess
import tempfile
import zlib


def read_palette_png(path):
    """Returns (width, height, RGBA bytes) of an 8-bit palette PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour_type != 3:
                raise ValueError(f"{path}: not an 8-bit palette PNG")
        elif kind == b"PLTE":
            palette = [body[i:i + 3] + b"\xff" for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    rows = zlib.decompress(idat)
    indices = bytearray()
    previous = bytearray(width)
    for y in range(height):
        line = rows[y * (width + 1):(y + 1) * (width + 1)]
        row = unfilter(line[0], bytearray(line[1:]), previous)
        indices += row
        previous = row
    return width, height, b"".join(palette[i] for i in indices)


def unfilter(kind, row, above):
    """Undoes one row's PNG filter (one byte per pixel)."""
    if kind == 0:
        return row
    for x in range(len(row)):
        left = row[x - 1] if x else 0
        up = above[x]
        corner = above[x - 1] if x else 0
        if kind == 1:
            row[x] = (row[x] + left) & 255
        elif kind == 2:
            row[x] = (row[x] + up) & 255
        elif kind == 3:
            row[x] = (row[x] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            row[x] = (row[x] + guess) & 255
    return row


def record(recorder, time_of_day, keys, snaps):
    """Runs wormfall-record; returns {moment: RGBA bytes} for the snapshots asked for, and the
    run's trace."""
    with tempfile.TemporaryDirectory(prefix="wormfall-web-rec-") as out:
        command = [recorder, "--time-of-day", str(time_of_day), "--out", out]
        for key in keys:
            command += ["--key", key]
        for snap in snaps:
            command += ["--snap", snap]
        run = subprocess.run(command, capture_output=True, text=True, timeout=120)
        if run.returncode not in (0, 3):
            raise RuntimeError(f"{' '.join(command)}: status {run.returncode}\n{run.stderr}")
        pictures = {}
        for snap in snaps:
            path = os.path.join(out, snap.replace(":", "-") + ".png")
            pictures[snap] = read_palette_png(path)[2]
        with open(os.path.join(out, "trace.json")) as f:
            return pictures, json.load(f)
