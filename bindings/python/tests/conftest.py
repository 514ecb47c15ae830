"""Shared fixtures: every test leaves the number of live GDI objects and the
library's process-wide state (map, view size, colour key, font, tile
animations) as it found
them, and small BMP and map files are written on the spot."""

import ctypes
import os
import struct
import subprocess
import sys
import textwrap

from pathlib import Path

import pytest

import zentil

# The source tree, for its data files: the one these tests are in, or the one
# ZENTIL_SOURCE_DIR names when they run from a copy against an installed
# package.
SOURCE = Path(os.environ.get("ZENTIL_SOURCE_DIR") or Path(__file__).resolve().parents[3])
# The folder to put on PYTHONPATH for a fresh interpreter to import the same
# module: the one holding zentil.py, or the one holding the zentil package.
MODULE_PATH = (os.path.dirname(os.path.dirname(os.path.abspath(zentil.__file__)))
               if os.path.basename(zentil.__file__) == "__init__.py"
               else os.path.dirname(os.path.abspath(zentil.__file__)))

_gdi_count = zentil.lib.GetGuiResources
_gdi_count.restype = ctypes.c_uint32
_gdi_count.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
_current_process = zentil.lib.GetCurrentProcess
_current_process.restype = ctypes.c_void_p
_current_process.argtypes = []

DEFAULT_FACE = b"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"
FW_BOLD, SHIFTJIS_CHARSET, ANTIALIASED_QUALITY, FF_MODERN_FIXED_PITCH = 700, 128, 4, 0x31


def gdi_objects():
    return _gdi_count(_current_process(), 0)


def _make_the_text_mask():
    """pxlDrawTextUTF8 keeps its mask between calls, made on its first call:
    a line drawn here makes it before the first test counts objects."""
    s = zentil.pxlNew(64, 32)
    zentil.pxlDrawTextUTF8(s, "Ag", -16, 0, 0, 255, 255, 255)
    zentil.pxlDelete(s)


_make_the_text_mask()


@pytest.fixture(autouse=True)
def library_state_restored():
    before = gdi_objects()
    yield
    zentil.tmlDeleteMapData()
    zentil.tmlSetMapViewSize(10, 8)
    zentil.tmlSetColorKey(0, 0, 0)
    zentil.tmlSetColorKeyFlag(0)
    for layer in (0, 1):
        for tile in range(layer, 256):
            zentil.tmlSetTileAnimation(layer, tile, None, None, 0)
    zentil.tmlSetMapTime(0)
    zentil.pxlSetFont(DEFAULT_FACE, FW_BOLD, SHIFTJIS_CHARSET, FF_MODERN_FIXED_PITCH, ANTIALIASED_QUALITY, 0, 0, 0)
    assert gdi_objects() == before, "the test changed the number of live GDI objects"


def run_python(code):
    """Runs code in a fresh interpreter that loads the same module and library,
    so that a crash fails the test that caused it instead of ending the run."""
    env = dict(os.environ, ZENTIL_LIBRARY=zentil.lib._name,
               PYTHONPATH=MODULE_PATH, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True, text=True,
                          timeout=120)


def write_bmp24(path, width, height, pixel):
    """A bottom-up 24-bit BMP whose pixel (x, y), y = 0 the top row, is
    pixel(x, y) = (red, green, blue)."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * (stride - len(row)))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + data)
    return path


def write_map(path, width, height, cells):
    """A map file: the header, then cells[(col, row)] = (lower, flags, upper)
    or a lower tile of col + row * width with no flags and no upper tile."""
    body = bytearray(struct.pack("<ii", width, height))
    for row in range(height):
        for col in range(width):
            lower, flags, upper = cells.get((col, row), (col + row * width, 0, 0))
            body += bytes((lower, flags, upper, 0))
    path.write_bytes(bytes(body))
    return path
