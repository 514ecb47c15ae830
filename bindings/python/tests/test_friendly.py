"""The friendly layer: Surface.load / from_array / fill / blit / draw_text /
save_png, set_font with keyword defaults, colours as tuples or ints, and
ZentilError with the library's reason where the raw call returns 0."""

import re
import struct
import zlib

import numpy
import pytest

import zentil
from conftest import DEFAULT_FACE, write_bmp24

# A handle that is no GDI object: every call refuses it with a reason.
NOT_A_BITMAP = 1


def write_png(path, rows):
    """An 8-bit RGBA PNG of rows, each a list of (r, g, b, a)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
                     + chunk(b"IEND", b""))
    return path


def bgra(surface):
    return surface.array().copy()


@pytest.fixture
def not_a_bitmap():
    return zentil.Surface(NOT_A_BITMAP, owned=False)


def test_version_is_the_library_version_as_str():
    assert isinstance(zentil.__version__, str) and zentil.version() == zentil.__version__
    assert zentil.__version__ == zentil.lib.zentilVersion().decode("ascii")
    assert re.fullmatch(r"\d+\.\d+\.\d+", zentil.__version__)


# ---------------------------------------------------------------------------
# Loading, saving, arrays
# ---------------------------------------------------------------------------

def test_load_reads_png_and_bmp_files(tmp_path):
    png = write_png(tmp_path / "a.png", [[(255, 0, 0, 255), (0, 255, 0, 128)], [(0, 0, 255, 0), (1, 2, 3, 4)]])
    bmp = write_bmp24(tmp_path / "a.bmp", 2, 1, lambda x, y: (10 * x, 20, 30))
    with zentil.Surface.load(png) as s:
        assert s.size == (2, 2)
        assert bgra(s).tolist() == [[[0, 0, 255, 255], [0, 255, 0, 128]], [[255, 0, 0, 0], [3, 2, 1, 4]]]
    with zentil.Surface.load(str(bmp)) as s:
        assert bgra(s).tolist() == [[[30, 20, 0, 255], [30, 20, 10, 255]]]


def test_load_refusal_carries_the_reason(tmp_path):
    missing = tmp_path / "hero.png"
    with pytest.raises(zentil.ZentilError, match="cannot open '%s': no such file" % re.escape(str(missing))):
        zentil.Surface.load(missing)


def test_save_png_round_trips_and_refuses_with_the_reason(tmp_path):
    pixels = numpy.arange(3 * 5 * 4, dtype=numpy.uint8).reshape(3, 5, 4)
    with zentil.Surface.from_array(pixels) as s:
        s.save_png(tmp_path / "out.png")
        with pytest.raises(zentil.ZentilError, match="pxlSavePNG: cannot write .*nowhere"):
            s.save_png(tmp_path / "nowhere" / "out.png")
    with zentil.Surface.load(tmp_path / "out.png") as back:
        assert (bgra(back) == pixels).all()


def test_from_array_copies_in_either_channel_order():
    source = numpy.array([[[1, 2, 3, 4], [5, 6, 7, 8]]], dtype=numpy.uint8)
    with zentil.Surface.from_array(source) as s, zentil.Surface.from_array(source, order="RGBA") as t:
        source[...] = 0  # a copy: the surfaces keep their pixels
        assert s.size == (2, 1)
        assert bgra(s).tolist() == [[[1, 2, 3, 4], [5, 6, 7, 8]]]
        assert bgra(t).tolist() == [[[3, 2, 1, 4], [7, 6, 5, 8]]]


@pytest.mark.parametrize("array, order, error", [
    (numpy.zeros((2, 2, 4), dtype=numpy.float32), "BGRA", TypeError),   # not converted
    (numpy.zeros((2, 2, 4), dtype=numpy.int32), "BGRA", TypeError),
    (numpy.zeros((2, 2, 3), dtype=numpy.uint8), "BGRA", ValueError),
    (numpy.zeros((2, 8), dtype=numpy.uint8), "BGRA", ValueError),
    (numpy.zeros((2, 2, 4), dtype=numpy.uint8), "ARGB", ValueError),
    (numpy.zeros((0, 2, 4), dtype=numpy.uint8), "BGRA", zentil.ZentilError),  # pxlNew refuses 0 rows
])
def test_from_array_refuses(array, order, error):
    with pytest.raises(error):
        zentil.Surface.from_array(array, order=order)


# ---------------------------------------------------------------------------
# Fill and blit
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("color, pixel", [
    ((1, 2, 3), [3, 2, 1, 255]),
    ((1, 2, 3, 4), [3, 2, 1, 4]),
    ([250, 0, 7], [7, 0, 250, 255]),
    (0x102030, [0x30, 0x20, 0x10, 255]),
    (numpy.uint32(0xFF0000), [0, 0, 255, 255]),
    (0, [0, 0, 0, 255]),
])
def test_fill_takes_tuples_and_ints(color, pixel):
    with zentil.Surface.new(2, 2) as s:
        s.fill(color)
        assert (bgra(s) == pixel).all()


@pytest.mark.parametrize("color, error", [
    ((256, 0, 0), ValueError),       # C would keep the low 8 bits: 0
    ((0, -1, 0), ValueError),
    ((1, 2), ValueError),
    ((1, 2, 3, 4, 5), ValueError),
    (0x1000000, ValueError),         # alpha goes in a tuple, not in the int
    (-1, ValueError),
    ("red", TypeError),
    (1.5, TypeError),
    (True, TypeError),
    (None, TypeError),
    ((1.0, 2, 3), TypeError),
])
def test_fill_refuses_bad_colours(color, error):
    with zentil.Surface.new(1, 1) as s:
        with pytest.raises(error):
            s.fill(color)
        assert bgra(s).tolist() == [[[0, 0, 0, 0]]]


@pytest.mark.parametrize("rect, filled", [
    ((1, 0, 2, 1), [(1, 0), (2, 0)]),
    ((-1, 1, 2, 5), [(0, 1), (0, 2)]),
    ((0, 0, 0, 3), []),   # no width: C's 0 would mean the full width
    ((0, 0, 3, -1), []),
])
def test_fill_covers_only_the_rect(rect, filled):
    with zentil.Surface.new(3, 3) as s:
        s.fill((9, 9, 9), rect)
        got = {(x, y) for y in range(3) for x in range(3) if s.array()[y, x, 3] == 255}
        assert got == set(filled)


def test_fill_refusal_carries_the_reason(not_a_bitmap):
    with pytest.raises(zentil.ZentilError, match="pxlDrawColor: surface is no GDI object, not a bitmap"):
        not_a_bitmap.fill(0xFFFFFF)
    with pytest.raises(TypeError):
        zentil.Surface.new(1, 1).fill(1, rect=(0, 0, 1))


def blit_result(dest_pixel, src_pixel, **kwargs):
    with zentil.Surface.new(2, 2) as dest, zentil.Surface.new(2, 2) as src:
        dest.fill(dest_pixel)
        src.fill(src_pixel)
        dest.blit(src, 1, 0, **kwargs)
        return bgra(dest)


@pytest.mark.parametrize("opacity, pixel", [
    (255, [0, 0, 200, 255]),     # full source alpha: the source colour, the destination's alpha
    (128, [0, 0, 100, 255]),     # a = 255 * 128 / 255 = 128: 200 * 128 / 255 = 100
])
def test_blit_blends_with_the_opacity(opacity, pixel):
    got = blit_result((0, 0, 0), (200, 0, 0, 255), opacity=opacity)
    assert got[0, 1].tolist() == pixel and got[1, 1].tolist() == pixel
    assert got[0, 0].tolist() == [0, 0, 0, 255]  # left of x = 1 untouched


def test_blit_of_a_rect_and_its_defaults():
    with zentil.Surface.new(3, 1) as dest, zentil.Surface.new(3, 1) as src:
        src.fill((1, 1, 1))
        src.fill((2, 2, 2), (2, 0, 1, 1))
        dest.blit(src, 0, 0, rect=(2, 0, 1, 1))
        assert dest.array()[0, :, 0].tolist() == [2, 0, 0]
        dest.blit(src, 0, 0, rect=(0, 0, 0, 1))  # no width: nothing (C's 0 would mean all of src)
        assert dest.array()[0, :, 0].tolist() == [2, 0, 0]
        dest.blit(src, 0, 0, opacity=0)  # nothing to draw, and no error (the C call returns 0)
        assert dest.array()[0, :, 0].tolist() == [2, 0, 0]


def test_blit_refuses(not_a_bitmap):
    with zentil.Surface.new(2, 2) as s:
        with pytest.raises(zentil.ZentilError, match="pxlDraw32: src is no GDI object, not a bitmap"):
            s.blit(not_a_bitmap, 0, 0)
        for opacity, error in ((256, ValueError), (-1, ValueError), (0.5, TypeError)):
            with pytest.raises(error):
                s.blit(s, 0, 0, opacity=opacity)


# ---------------------------------------------------------------------------
# Text and the font
# ---------------------------------------------------------------------------

def drawn_text(text="Ab", **kwargs):
    with zentil.Surface.new(60, 30) as s:
        size = s.draw_text(text, 2, 2, **kwargs)
        return size, bgra(s)


def test_draw_text_keeps_coverage_as_alpha_and_returns_its_size():
    size, pixels = drawn_text(color=(10, 20, 30), size=16)
    assert size == zentil.text_size("Ab", 16) and size[0] > 0
    covered = pixels[pixels[..., 3] > 0]
    assert len(covered) and (covered[:, :3] == [30, 20, 10]).all()


def test_set_font_keywords_default_to_the_library_start():
    start = drawn_text(size=20)
    zentil.set_font(face="DejaVu Sans", weight=zentil.FW_NORMAL, charset=zentil.ANSI_CHARSET, italic=True)
    changed = drawn_text(size=20)
    assert not numpy.array_equal(start[1], changed[1])
    zentil.set_font()
    again = drawn_text(size=20)
    assert again[0] == start[0] and numpy.array_equal(again[1], start[1])
    assert zentil.DEFAULT_FACE.encode(zentil.text_encoding) == DEFAULT_FACE


def test_set_font_size_is_the_default_size_of_text():
    zentil.set_font(size=24)
    assert drawn_text()[0] == zentil.text_size("Ab", 24) == zentil.text_size("Ab")
    zentil.set_font()
    assert zentil.text_size("Ab") == zentil.text_size("Ab", 16)


@pytest.mark.parametrize("kwargs, error", [
    ({"face": "x" * 32}, ValueError),    # the library would cut it to 32 bytes, unterminated
    ({"face": "a\0b"}, ValueError),
    ({"face": 3}, TypeError),
    ({"size": 0}, ValueError),
    ({"weight": 1001}, ValueError),
    ({"charset": 384}, ValueError),     # C keeps the low 8 bits: 128
    ({"quality": -1}, ValueError),
])
def test_set_font_refuses(kwargs, error):
    with pytest.raises(error):
        zentil.set_font(**kwargs)


def test_draw_text_refuses(not_a_bitmap):
    with pytest.raises(zentil.ZentilError, match="pxlDrawTextUTF8: surface is no GDI object, not a bitmap"):
        not_a_bitmap.draw_text("a", 0, 0)
    with zentil.Surface.new(4, 4) as s:
        for kwargs, error in (({"text": b"a"}, TypeError), ({"color": (1, 2, 3, 4)}, ValueError),
                              ({"size": 0}, ValueError)):
            args = dict({"text": "a", "x": 0, "y": 0}, **kwargs)
            with pytest.raises(error):
                s.draw_text(**args)
