"""The module's checks of what Python passes: integers that do not fit the
C types, text and paths that C would cut short, values of the wrong type,
and the strings the library hands back."""

import ctypes
import re

import numpy
import pytest

import zentil
from conftest import write_bmp24, write_map

S = object()  # stands for the test's 4 x 4 surface in the tables below

INT_MAX, INT_MIN = 2**31 - 1, -2**31


@pytest.fixture
def s():
    with zentil.Surface.new(4, 4) as surface:
        yield surface


def args_with(surface, args):
    return tuple(surface if a is S else a for a in args)


@pytest.mark.parametrize("call, args", [
    ("pxlNew", (2**32 + 10, 10)),
    ("pxlNew", (10, INT_MIN - 1)),
    ("pxlNew", (INT_MAX + 1, 1)),
    ("pxlDrawColor", (S, 2**32 + 255, 0, 0, 0, 0, 0, 0, 0)),
    ("pxlDraw32", (S, 0, 0, S, 0, 0, 0, 0, 2**64 + 255)),
    ("pxlHue", (S, 0, 0, 0, 2**33, 2**33)),
    ("tmlSetMapViewSize", (2**32 + 10, 8)),
    ("tmlHitTestAll", (0, -2**40)),
    ("pxlGetWidth", (2**64 + 5,)),           # a handle
    ("pxlGetWidth", (-2**63 - 1,)),
    ("pxlDraw32Batch", (S, S, 2**64, 0)),    # a pointer
    ("pxlSetFont", (b"x", 400, 0, 0, 0, 2**31, 0, 0)),
])
def test_integers_that_do_not_fit_raise_overflow_error(s, call, args):
    args = args_with(s, args)
    with pytest.raises(OverflowError, match=call):
        getattr(zentil, call)(*args)
    # The library's own functions, as ctypes declares them, refuse them too.
    with pytest.raises(ctypes.ArgumentError, match="OverflowError"):
        getattr(zentil.lib, call)(*args)


def test_surface_new_refuses_a_size_that_does_not_fit():
    with pytest.raises(OverflowError):
        zentil.Surface.new(2**32 + 10, 10)


@pytest.mark.parametrize("value", [INT_MAX, INT_MIN, True, numpy.int32(3), numpy.int64(-2)])
def test_every_int_in_range_is_passed_on(s, value):
    assert zentil.pxlChangeAlpha(s, value, 0, 0, 0, 0) == 1
    assert s.array()[0, 0, 3] == int(value) & 0xFF
    assert zentil.pxlDrawColor(s, 255, 9, 9, 9, value, value, 1, 1) == 1


@pytest.mark.parametrize("call, args", [
    ("pxlNew", (2.5, 3)),
    ("pxlNew", ("3", 3)),
    ("pxlNew", (None, 3)),
    ("pxlDrawFont", (S, 12, -16, 0, 0, 0, 0, 0)),
    ("pxlDrawTextUTF8", (S, 12, -16, 0, 0, 0, 0, 0)),
    ("pxlLoad", (12, 0, 0, 0, 0)),
    ("pxlGetWidth", ("surface",)),
])
def test_values_of_the_wrong_type_raise_type_error(s, call, args):
    with pytest.raises(TypeError, match=call):
        getattr(zentil, call)(*args_with(s, args))


@pytest.mark.parametrize("text", [None, 12, ["x"]])
def test_measure_text_needs_str_or_bytes(text):
    with pytest.raises(TypeError):
        zentil.measure_text(text, -16)


def test_a_deleted_surface_raises_zentil_error():
    s = zentil.Surface.new(1, 1)
    s.delete()
    with pytest.raises(zentil.ZentilError, match="deleted"):
        zentil.pxlDrawColor(s, 0, 0, 0, 0, 0, 0, 0, 0)


# Each case: the call, then its arguments with "{dir}" for the test's folder
# and S for the surface. A bitmap "g.bmp" and a map "m.map" are there, so a
# name cut at the NUL would find a file.
NUL_CASES = [
    ("pxlLoad", ("{dir}/g.bmp\0.png", 0, 0, 0, 0)),
    ("pxlLoadImage", ("{dir}/g.bmp\0.png", 0, 0, 0, 0)),
    ("pxlReload", (S, "{dir}/g.bmp\0x", 0, 0, 0, 0)),
    ("pxlSavePNG", (S, "{dir}/a.png\0x")),
    ("pxlSavePNG", (S, b"{dir}/a.png\0x")),
    ("tmlLoadMapData", ("{dir}/m.map\0x",)),
    ("pxlDrawFont", (S, "ab\0cd", -16, 0, 0, 255, 255, 255)),
    ("pxlDrawFont", (S, b"ab\0cd", -16, 0, 0, 255, 255, 255)),
    ("pxlDrawTextUTF8", (S, "ab\0cd", -16, 0, 0, 255, 255, 255)),
    ("pxlMeasureTextUTF8", ("ab\0cd", -16, ctypes.byref(ctypes.c_int()), ctypes.byref(ctypes.c_int()))),
    ("pxlSetFont", ("DejaVu Sans\0x", 400, 0, 0, 4, 0, 0, 0)),
]


@pytest.mark.parametrize("call, args", NUL_CASES)
def test_text_and_paths_holding_nul_raise_value_error(tmp_path, s, call, args):
    write_bmp24(tmp_path / "g.bmp", 2, 2, lambda x, y: (1, 2, 3))
    write_map(tmp_path / "m.map", 2, 2, {})
    folder = str(tmp_path)
    args = tuple(a.replace("{dir}", folder) if isinstance(a, str) else
                 a.replace(b"{dir}", folder.encode()) if isinstance(a, bytes) else a
                 for a in args_with(s, args))
    with pytest.raises(ValueError, match="NUL"):
        getattr(zentil, call)(*args)
    assert not (tmp_path / "a.png").exists()
    assert zentil.map_size() == (0, 0)


@pytest.mark.parametrize("text", ["ab\0cd", b"ab\0cd"])
def test_measure_text_refuses_nul(text):
    with pytest.raises(ValueError, match="NUL"):
        zentil.measure_text(text, -16)


def test_the_library_strings_are_str():
    version = zentil.zentilVersion()
    assert isinstance(version, str) and re.fullmatch(r"\d+\.\d+\.\d+", version)
    assert zentil.pxlDraw(None, 0, 0, None, 0, 0, 0, 0) == 0
    assert zentil.zentilGetError() == zentil.last_error() != ""
