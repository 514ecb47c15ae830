"""Surfaces from Python: making, describing, viewing and deleting them, and
loading BMP files."""

import os

import numpy
import pytest

import zentil
from conftest import SOURCE, gdi_objects, run_python, write_bmp24

BMP_SUITE = SOURCE / "tests" / "data" / "bmp"


def test_new_surface_is_described_and_blank():
    with zentil.Surface.new(5, 3) as s:
        assert (s.width, s.height, s.bpp) == (5, 3, 32)
        assert bytes(s.pixels) == bytes(5 * 3 * 4)


@pytest.mark.parametrize("w, h", [(0, 4), (-1, 4), (4, 0)])
def test_refused_sizes_raise(w, h):
    with pytest.raises(zentil.ZentilError, match=r"pxlNew\(%d, %d\)" % (w, h)):
        zentil.Surface.new(w, h)


def test_the_context_manager_deletes_the_surface():
    before = gdi_objects()
    with zentil.Surface.new(4, 4) as s:
        assert gdi_objects() == before + 1
    assert gdi_objects() == before
    with pytest.raises(zentil.ZentilError, match="deleted"):
        s.width
    assert s.delete() == 1  # a second delete has nothing to do


def test_a_collected_surface_is_deleted():
    before = gdi_objects()
    zentil.Surface.new(4, 4)
    assert gdi_objects() == before


def test_a_view_keeps_its_surface_alive_until_released():
    before = gdi_objects()
    view = zentil.Surface.new(2, 2).pixels
    view[0] = 7
    assert gdi_objects() == before + 1 and view[0] == 7
    del view
    assert gdi_objects() == before


def test_delete_releases_the_pixels_views():
    s = zentil.Surface.new(2, 2)
    view = s.pixels
    s.delete()
    with pytest.raises(ValueError):
        view[0]


# What can be made from a surface's pixels. A 512 x 512 surface is large
# enough that the allocator hands its memory back to the system when it is
# freed, so a write through a view that outlived it crashes.
MADE_FROM_PIXELS = [  # (what is made from surface s, the index of an element of it)
    ("s.pixels[0:16]", "0"),
    ("s.pixels[4::4]", "0"),
    ("memoryview(s.pixels)", "0"),
    ("s.pixels.cast('I')", "0"),
    ("s.array()", "0, 0, 0"),
    ("s.array()[3:5, 1:]", "0, 0, 0"),
    ("numpy.frombuffer(s.pixels, numpy.uint8)", "0"),
]


@pytest.mark.parametrize("delete", ["s.delete()", "zentil.pxlDelete(s)"])
@pytest.mark.parametrize("made, index", MADE_FROM_PIXELS)
def test_what_is_made_from_the_pixels_keeps_them_after_delete(made, index, delete):
    result = run_python("""
        import numpy, zentil
        s = zentil.Surface.new(512, 512)
        p = {made}
        assert {delete} == 1
        newer = zentil.Surface.new(512, 512)
        p[{index}] = 255
        assert p[{index}] == 255
        assert not any(newer.pixels), "a write after delete reached a newer surface"
        print("done")
    """.format(made=made, delete=delete, index=index))
    assert result.returncode == 0 and result.stdout == "done\n", result.stderr


@pytest.mark.parametrize("made", [made for made, _ in MADE_FROM_PIXELS])
def test_the_bitmap_is_deleted_when_the_last_view_goes(made):
    before = gdi_objects()
    s = zentil.Surface.new(2, 2)
    p = eval(made, {"s": s, "numpy": numpy})
    assert s.delete() == 1  # ownership given up; the bitmap waits for p
    assert gdi_objects() == before + 1
    with pytest.raises(zentil.ZentilError, match="deleted"):
        s.pixels
    del p
    assert gdi_objects() == before


def test_delete_gives_pxlDelete_result_when_nothing_holds_the_pixels():
    before = gdi_objects()
    s = zentil.Surface.new(2, 2)
    assert bytes(s.pixels[:4]) == bytes(4)  # a view that is already gone
    assert s.delete() == 1 and gdi_objects() == before


def test_detach_is_refused_while_the_pixels_are_viewed():
    s = zentil.Surface.new(2, 2)
    a = s.array()
    with pytest.raises(BufferError):
        s.detach()
    assert s.width == 2  # still owned
    del a
    handle = s.detach()
    assert zentil.pxlDelete(handle) == 1


def test_delete_inside_a_memory_dc_deletes_the_bitmap_when_the_dc_lets_go():
    before = gdi_objects()
    with zentil.Surface.new(2, 2) as src:
        zentil.pxlDrawColor(src, 255, 1, 2, 3, 0, 0, 0, 0)
        dest = zentil.Surface.new(4, 4)
        keep = dest.pixels[:]
        with zentil.MemoryDC(dest) as dc:
            assert dest.delete() == 1
            assert zentil.pxlDrawDC(dc, 0, 0, src, 0, 0, 0, 0) == 1
        assert bytes(keep[:4]) == b"\x03\x02\x01\xff"
        del keep
    assert gdi_objects() == before


def test_detach_is_refused_while_a_memory_dc_holds_the_surface():
    before = gdi_objects()
    s = zentil.Surface.new(2, 2)
    with zentil.MemoryDC(s):
        with pytest.raises(BufferError):
            s.detach()
        s.delete()
        assert gdi_objects() > before
    assert gdi_objects() == before


def test_pixels_are_bgra_rows_from_the_top_and_writable():
    with zentil.Surface.new(3, 2) as s:
        assert zentil.pxlDrawColor(s, 0x40, 0x30, 0x20, 0x10, 1, 1, 1, 1) == 1
        view = s.pixels
        assert bytes(view[(1 * 3 + 1) * 4:(1 * 3 + 2) * 4]) == b"\x10\x20\x30\x40"
        view[0:4] = b"\x01\x02\x03\x04"
        with zentil.Surface.convert(s, 0, 0, 1, 1) as copy:
            assert bytes(copy.pixels) == b"\x01\x02\x03\x04"


def test_array_is_a_writable_view_of_shape_h_w_4():
    with zentil.Surface.new(3, 2) as s:
        a = s.array()
        assert a.shape == (2, 3, 4) and a.dtype == numpy.uint8
        zentil.pxlDrawColor(s, 255, 200, 100, 50, 2, 0, 1, 1)
        assert list(a[0, 2]) == [50, 100, 200, 255]
        a[1, 0] = (9, 8, 7, 6)
        assert bytes(s.pixels[12:16]) == b"\x09\x08\x07\x06"
        del a


def test_array_without_numpy_says_so(monkeypatch):
    monkeypatch.setitem(__import__("sys").modules, "numpy", None)
    with zentil.Surface.new(1, 1) as s:
        with pytest.raises(ImportError, match="NumPy"):
            s.array()


def test_a_bitmap_that_is_not_32_bits_has_no_pixels_view():
    # A new memory DC holds a 1 x 1 monochrome bitmap, which SelectObject
    # hands back in exchange for the surface.
    with zentil.Surface.new(1, 1) as s:
        dc = zentil.CreateCompatibleDC(None)
        mono = zentil.Surface(zentil.SelectObject(dc, s), owned=False)
        try:
            assert (mono.width, mono.height, mono.bpp) == (1, 1, 1)
            with pytest.raises(zentil.ZentilError, match="32-bit"):
                mono.pixels
        finally:
            zentil.SelectObject(dc, mono)
            zentil.DeleteDC(dc)


def test_load_reads_a_bmp_file_opaque(tmp_path):
    path = write_bmp24(tmp_path / "g.bmp", 4, 3, lambda x, y: (x * 60, y * 100, 7))
    with zentil.Surface.load(path) as s:
        assert (s.width, s.height) == (4, 3)
        a = s.array()
        assert list(a[2, 3]) == [7, 200, 180, 255]
        assert list(a[0, 0]) == [7, 0, 0, 255]
        del a
    # The part at (1, 1) of size 2 x 2, with a str path.
    with zentil.Surface.load(str(path), 1, 1, 2, 2) as part:
        assert (part.width, part.height) == (2, 2)
        assert bytes(part.pixels[:4]) == bytes((7, 100, 60, 255))


def test_load_reads_the_public_suite_files():
    with zentil.Surface.load(BMP_SUITE / "g" / "rgb24.bmp") as s:
        assert (s.width, s.height, s.bpp) == (127, 64, 32)


@pytest.mark.parametrize("name", ["missing.bmp", "README.md", os.path.join("b", "shortfile.bmp")])
def test_a_bad_path_raises_with_the_path_in_the_message(name):
    path = str(BMP_SUITE / name)
    with pytest.raises(zentil.ZentilError) as error:
        zentil.Surface.load(path)
    assert repr(path) in str(error.value)


def test_a_missing_file_raises_with_the_library_reason(tmp_path):
    missing = tmp_path / "hero.bmp"
    with pytest.raises(zentil.ZentilError) as error:
        zentil.pxlLoad(missing, 0, 0, 0, 0)
    reason = "pxlLoad: cannot open '%s': no such file" % missing
    assert reason in str(error.value)
    assert zentil.last_error() == reason


def test_reload_copies_into_an_existing_surface(tmp_path):
    path = write_bmp24(tmp_path / "r.bmp", 2, 2, lambda x, y: (1, 2, 3))
    with zentil.Surface.new(3, 3) as s:
        assert zentil.pxlReload(s, path, 0, 0, 0, 0) == 1
        a = s.array()
        assert list(a[1, 1]) == [3, 2, 1, 255] and list(a[2, 2]) == [0, 0, 0, 255]
        del a
        assert zentil.pxlReload(s, tmp_path / "missing.bmp", 0, 0, 0, 0) == 0


def test_detach_hands_over_the_handle():
    s = zentil.Surface.new(1, 1)
    handle = s.detach()
    assert zentil.pxlGetWidth(handle) == 1
    assert zentil.pxlDelete(handle) == 1
