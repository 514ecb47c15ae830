#!/usr/bin/env python3
"""Runs zentil-demo or zentil-view with a table of arguments and checks the
exit status (0 done, 1 bad input, 2 bad usage) and that the message names the
problem.

    tool_arguments_test.py demo|view PROGRAM ASSET_DIR WORK_DIR

Every case runs headless (SDL_VIDEODRIVER=dummy) in its own folder under
WORK_DIR; all cases run, and every failing one is reported.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import zlib
from dataclasses import dataclass, field
from typing import Callable, Optional

# Long enough for a sanitizer build to draw a few frames; a program that
# never ends fails its case instead of hanging the suite.
TIMEOUT_SECONDS = 60

OK, BAD_INPUT, BAD_USAGE = 0, 1, 2


@dataclass
class Case:
    name: str
    args: list
    status: int
    # Regular expressions (case-insensitive) the message must match: stderr
    # for a failure, stdout for a success.
    says: list = field(default_factory=list)
    # Regular expressions stderr must match when the program succeeds: the
    # notes it gives beside its work.
    notes: list = field(default_factory=list)
    env: dict = field(default_factory=dict)
    # An extra check on the case's folder after the run; returns a complaint
    # or None.
    check: Optional[Callable[[str], Optional[str]]] = None


def files_written(*names):
    def check(folder):
        missing = [n for n in names if not os.path.isfile(os.path.join(folder, n))]
        return f"missing output files {missing}" if missing else None

    return check


def demo_cases(assets):
    lower = os.path.join(assets, "lower.bmp")
    pngs = ("scene.png", "hits.png", "effects.png", "water.png", "world.png", "demo.png")
    return [
        # Usage: the output folder.
        Case("empty output folder", ["--out", ""], BAD_USAGE, [r"--out", r"empty"]),
        Case("output folder without a value", ["--out"], BAD_USAGE, [r"--out"]),
        # Usage: the scroll pair is exactly two whole numbers in range.
        Case("scroll of three numbers", ["--scroll", "1,2,3"], BAD_USAGE, [r"--scroll", r"1,2,3"]),
        Case("scroll of one number", ["--scroll", "12"], BAD_USAGE, [r"--scroll", r"X,Y"]),
        Case("scroll of words", ["--scroll", "a,b"], BAD_USAGE, [r"--scroll", r"whole number"]),
        Case("scroll with a fraction", ["--scroll", "1.5,2"], BAD_USAGE, [r"--scroll", r"1\.5"]),
        Case("scroll with a trailing comma", ["--scroll", "1,"], BAD_USAGE, [r"--scroll"]),
        Case("scroll with spaces", ["--scroll", " 1,2"], BAD_USAGE, [r"--scroll"]),
        Case("negative scroll", ["--scroll", "-5,0"], BAD_USAGE, [r"--scroll", r"-5", r"from 0 to"]),
        Case("scroll past any int", ["--scroll", "99999999999,0"], BAD_USAGE, [r"--scroll", r"from 0 to"]),
        Case("unknown option", ["--bogus"], BAD_USAGE, [r"--bogus"]),
        Case("stray argument", ["world.map"], BAD_USAGE, [r"world\.map"]),
        # Bad input: files that cannot be loaded are named with the reason.
        Case("missing map", ["--out", "o", "--map", "nothing.map"], BAD_INPUT,
             [r"nothing\.map", r"no such file"]),
        Case("missing sheet", ["--out", "o", "--upper", "nothing.bmp"], BAD_INPUT,
             [r"nothing\.bmp", r"no such file"]),
        Case("sheet that is no image", ["--out", "o", "--characters", "text.bmp"], BAD_INPUT,
             [r"text\.bmp", r"neither a PNG nor a BMP"]),
        Case("map that is no map", ["--out", "o", "--map", "text.bmp"], BAD_INPUT,
             [r"text\.bmp", r"not a map"]),
        Case("folder as a sheet", ["--out", "o", "--lower", "."], BAD_INPUT, [r"'\.'", r"directory"]),
        Case("map without cells", ["--out", "o", "--map", "empty.map"], BAD_INPUT, [r"empty\.map", r"0 x 0"]),
        # Bad input: an output folder that cannot be made is named with the
        # reason, before any drawing.
        Case("output folder under a file", ["--out", "text.bmp/sub"], BAD_INPUT,
             [r"output folder", r"text\.bmp/sub", r"not a directory"]),
        # Success.
        Case("new nested output folder", ["--out", "a/b/c", "--lower", lower, "--scroll", "0,0"], OK,
             [r"a/b/c/scene\.png"], check=lambda d: files_written(*pngs)(os.path.join(d, "a/b/c"))),
        Case("PNG sheets", ["--out", "o", "--lower", "sheet.png", "--upper", "sheet.png", "--characters", "sheet.png"],
             OK, [r"o/scene\.png"], check=lambda d: files_written(*pngs)(os.path.join(d, "o"))),
        Case("help", ["--help"], OK,
             [r"--out", r"--map", r"--lower", r"--upper", r"--characters", r"--scroll", r"exit status"]),
    ]


def view_cases(assets):
    world = [os.path.join(assets, n) for n in ("world.map", "lower.bmp", "upper.bmp", "characters.bmp")]
    return [
        # Usage: options and their values.
        Case("start that is no pair", ["--start", "abc"], BAD_USAGE, [r"--start", r"abc"]),
        Case("start of three numbers", ["--start", "1,2,3"], BAD_USAGE, [r"--start", r"1,2,3"]),
        Case("start of one number", ["--start", "4"], BAD_USAGE, [r"--start", r"C,R"]),
        Case("start with a fraction", ["--start", "1.5,2"], BAD_USAGE, [r"--start", r"1\.5"]),
        Case("negative start", ["--start", "-1,3"], BAD_USAGE, [r"--start", r"from 0 to"]),
        Case("start off the map", ["--start", "64,3"], BAD_USAGE, [r"--start", r"64,3", r"64 x 48"]),
        Case("frames that are no number", ["--frames", "abc"], BAD_USAGE, [r"--frames", r"abc"]),
        Case("empty frames", ["--frames", ""], BAD_USAGE, [r"--frames"]),
        Case("negative frames", ["--frames", "-1"], BAD_USAGE, [r"--frames", r"from 0 to"]),
        Case("fractional frames", ["--frames", "2.5"], BAD_USAGE, [r"--frames", r"2\.5"]),
        Case("hexadecimal frames", ["--frames", "0x10"], BAD_USAGE, [r"--frames", r"0x10"]),
        Case("frames past any long", ["--frames", "99999999999999999999"], BAD_USAGE,
             [r"--frames", r"from 0 to"]),
        Case("unknown option", ["--bogus"], BAD_USAGE, [r"--bogus"]),
        Case("a map without sheets", [world[0]], BAD_USAGE, [r"tile sheets"]),
        Case("a map with one sheet", world[:2], BAD_USAGE, [r"tile sheets"]),
        Case("five files", world + ["extra.bmp"], BAD_USAGE, [r"extra\.bmp"]),
        # Usage: script commands and their counts.
        Case("unknown script command", ["--script", "wait:1 jump:3 quit"], BAD_USAGE,
             [r"script", r"jump:3", r"unknown command"]),
        Case("hold count that is no number", ["--script", "hold:Right:abc"], BAD_USAGE,
             [r"hold:Right:abc", r"whole number"]),
        Case("hold without a count", ["--script", "hold:Right"], BAD_USAGE, [r"hold:Right\b"]),
        Case("hold of no frames", ["--script", "hold:Right:0"], BAD_USAGE, [r"hold:Right:0", r"from 1 to"]),
        Case("hold of an unknown key", ["--script", "hold:Sideways:3"], BAD_USAGE,
             [r"hold:Sideways:3", r"key"]),
        Case("negative wait", ["--script", "wait:-3"], BAD_USAGE, [r"wait:-3", r"from 0 to"]),
        Case("huge wait", ["--script", "wait:99999999999"], BAD_USAGE, [r"wait:99999999999", r"from 0 to"]),
        Case("wait without a count", ["--script", "wait"], BAD_USAGE, [r"wait"]),
        Case("tap with a count", ["--script", "tap:H:3"], BAD_USAGE, [r"tap:H:3"]),
        Case("place of three numbers", ["--script", "place:1,2,3"], BAD_USAGE, [r"place:1,2,3", r"C,R"]),
        Case("place off the map", ["--script", "place:3,48 quit"], BAD_USAGE, [r"place:3,48", r"64 x 48"]),
        Case("drag of one number", ["--script", "drag:5"], BAD_USAGE, [r"drag:5", r"DX:DY"]),
        Case("drag of three numbers", ["--script", "drag:1:2:3"], BAD_USAGE, [r"drag:1:2:3"]),
        Case("shot without a file", ["--script", "shot:"], BAD_USAGE, [r"shot:", r"file"]),
        Case("quit with an argument", ["--script", "quit:now"], BAD_USAGE, [r"quit:now"]),
        Case("bad script from the environment", [], BAD_USAGE, [r"wait:x"], env={"ZENTIL_VIEW_SCRIPT": "wait:x"}),
        # Bad input: files that cannot be loaded are named with the reason.
        Case("missing map", ["nothing.map"] + world[1:], BAD_INPUT, [r"nothing\.map", r"no such file"]),
        Case("missing sheet", [world[0], world[1], "nothing.bmp"], BAD_INPUT,
             [r"nothing\.bmp", r"no such file"]),
        Case("sheet that is no image", world[:3] + ["text.bmp"], BAD_INPUT, [r"text\.bmp", r"neither a PNG nor a BMP"]),
        Case("map that is no map", ["text.bmp"] + world[1:], BAD_INPUT, [r"text\.bmp", r"not a map"]),
        Case("folder as a sheet", [world[0], ".", world[2]], BAD_INPUT, [r"'\.'", r"directory"]),
        Case("map without cells", ["empty.map"] + world[1:3], BAD_INPUT, [r"empty\.map", r"0 x 0"]),
        Case("shot that cannot be written", ["--script", "shot:text.bmp/a.png"], BAD_INPUT, [r"text\.bmp/a\.png"]),
        # Success; headless, a script ends after its last command.
        Case("frames", ["--frames", "3"], OK, [r"^3 frames"]),
        Case("PNG sheets", [world[0], "sheet.png", "sheet.png", "sheet.png", "--frames", "2"], OK,
             [r"^2 frames"]),
        Case("no frames", ["--frames", "0"], OK, [r"^0 frames, nothing drawn"]),
        Case("script without quit", ["--script", "wait:2"], OK, [r"^2 frames"]),
        Case("script ending in a hold", ["--script", "hold:Right:3"], OK, [r"^4 frames"]),
        Case("script ending in a shot", ["--script", "place:16,17 wait:0 shot:a.png", "--start", "2,2"], OK,
             [r"shot a\.png hero 16,17"], check=files_written("a.png")),
        Case("frames end a script", ["--script", "wait:1000", "--frames", "5"], OK, [r"^5 frames"]),
        Case("frames end a script before its shot", ["--script", "wait:10 shot:a.png", "--frames", "3"], OK,
             [r"^3 frames"], notes=[r"--frames 3 ended the script before 'shot:a\.png' \(command 2\)"]),
        # Headless, nothing would end a viewer without a script or --frames.
        Case("headless without script or frames", [], BAD_USAGE, [r"without a window", r"--frames", r"--script"]),
        Case("help", ["--help"], OK,
             [r"--start", r"--script", r"--frames", r"ZENTIL_VIEW_SCRIPT", r"hold:KEY:N", r"tap:KEY",
              r"wait:N", r"drag:DX:DY", r"place:C,R", r"shot:PATH", r"quit", r"last command",
              r"exit status"]),
    ]


def write_png(path, width, height, pixel):
    """An 8-bit RGBA PNG file whose pixel (x, y) is pixel(x, y), an RGBA tuple."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def run_case(program, case, folder):
    os.makedirs(folder)
    # Files the cases name: one that is neither image nor map, and a map
    # whose header gives it 0 x 0 cells.
    with open(os.path.join(folder, "text.bmp"), "w") as f:
        f.write("plain text, not an image\n")
    with open(os.path.join(folder, "empty.map"), "wb") as f:
        f.write(bytes(8))
    # A sheet as a PNG file: 16 x 16 tiles of 32 x 32, opaque.
    write_png(os.path.join(folder, "sheet.png"), 512, 512, lambda x, y: (x // 2, y // 2, 90, 255))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("ZENTIL_VIEW_SCRIPT", None)
    env.update(case.env)
    try:
        done = subprocess.run([program] + case.args, cwd=folder, env=env, capture_output=True, text=True,
                              timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return [f"did not end within {TIMEOUT_SECONDS} s"]
    complaints = []
    if done.returncode != case.status:
        complaints.append(f"exit status {done.returncode}, expected {case.status}")
    message = done.stdout if case.status == OK else done.stderr
    for pattern in case.says:
        if not re.search(pattern, message, re.IGNORECASE | re.MULTILINE):
            complaints.append(f"{'stdout' if case.status == OK else 'stderr'} does not match /{pattern}/")
    for pattern in case.notes:
        if not re.search(pattern, done.stderr, re.IGNORECASE | re.MULTILINE):
            complaints.append(f"stderr does not match /{pattern}/")
    if case.status != OK and not done.stderr.strip():
        complaints.append("nothing on stderr")
    if case.check:
        complaint = case.check(folder)
        if complaint:
            complaints.append(complaint)
    if complaints:
        complaints.append(f"stdout: {done.stdout.strip()[-600:]!r}")
        complaints.append(f"stderr: {done.stderr.strip()[-600:]!r}")
    return complaints


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("demo", "view"):
        sys.exit(__doc__)
    kind, program, assets, work = sys.argv[1:]
    # The cases run in folders of their own.
    program, assets = os.path.abspath(program), os.path.abspath(assets)
    cases = demo_cases(assets) if kind == "demo" else view_cases(assets)
    shutil.rmtree(work, ignore_errors=True)
    failed = 0
    for number, case in enumerate(cases):
        complaints = run_case(program, case, os.path.join(work, f"case-{number:02d}"))
        if complaints:
            failed += 1
            print(f"FAIL {case.name}: {' '.join(case.args)!r}")
            for c in complaints:
                print(f"    {c}")
    print(f"{len(cases) - failed} of {len(cases)} cases passed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
