"""The tile map from Python: loading, the size and hit queries, the cells,
the colour key, and a map screen drawn in two passes with the hit overlay."""

import ctypes

import numpy
import pytest

import zentil
from conftest import write_map

T = 32


@pytest.fixture
def sheets():
    """A lower sheet whose tile i is opaque (i * 20, 100, 200) in RGB, and an
    upper sheet with an opaque red tile 1 and a half-transparent blue tile 2."""
    with zentil.Surface.new(16 * T, T) as lower, zentil.Surface.new(16 * T, T) as upper:
        for i in range(16):
            zentil.pxlDrawColor(lower, 255, i * 20, 100, 200, i * T, 0, T, T)
        zentil.pxlDrawColor(upper, 255, 255, 0, 0, 1 * T, 0, T, T)
        zentil.pxlDrawColor(upper, 128, 0, 0, 255, 2 * T, 0, T, T)
        yield lower, upper


def lower_bgra(i):
    return [200, 100, i * 20, 255]


@pytest.fixture
def small_map(tmp_path):
    """4 x 3 cells: (1, 0) upper 1; (2, 1) upper 2 with the priority flag;
    (0, 1) hit all; (3, 2) hit left and hit up."""
    return write_map(tmp_path / "small.map", 4, 3,
                     {(1, 0): (1, 0, 1), (2, 1): (6, 0x10, 2), (0, 1): (4, 0x01, 0), (3, 2): (11, 0x06, 0)})


def test_load_sizes_and_hit_queries(small_map):
    zentil.load_map(small_map)
    assert zentil.map_size() == (4, 3)
    assert zentil.tmlGetMapSize() == 3 << 32 | 4
    assert [zentil.tmlHitTestAll(c, r) for c, r in [(0, 1), (1, 1), (4, 0), (-1, 0)]] == [0, 1, 0, 0]
    assert (zentil.tmlHitTestLeft(3, 2), zentil.tmlHitTestUp(3, 2), zentil.tmlHitTestAll(3, 2)) == (0, 0, 1)


def test_the_cells_are_the_file_from_offset_8_and_writable(small_map):
    zentil.load_map(small_map)
    address = zentil.tmlGetMapData()
    cells = (ctypes.c_ubyte * (4 * 12)).from_address(address)
    assert bytes(cells) == small_map.read_bytes()[8:]
    cells[4 * 5 + 1] = 0x01  # cell (1, 1) gets the hit-all flag
    assert zentil.tmlHitTestAll(1, 1) == 0
    zentil.tmlDeleteMapData()
    assert zentil.tmlGetMapData() is None


def test_a_bad_map_raises_with_the_path_and_a_short_one_keeps_its_claimed_size(tmp_path):
    missing = tmp_path / "missing.map"
    with pytest.raises(zentil.ZentilError) as error:
        zentil.load_map(missing)
    assert repr(missing) in str(error.value)
    short = tmp_path / "short.map"
    short.write_bytes((70000).to_bytes(4, "little") + (3).to_bytes(4, "little") + bytes(12))
    with pytest.raises(zentil.ZentilError) as error:
        zentil.load_map(str(short))
    assert "header claims 70000 x 3 cells (840000 bytes from offset 8), file holds 20 bytes" in str(error.value)
    assert zentil.map_size() == (70000, 3)


def test_colour_key_and_flag():
    zentil.tmlSetColorKey(0x1FF, 0x80, 0x40)
    assert zentil.tmlGetColorKey() == 0x4080FF
    assert zentil.tmlGetColorKeyFlag() == 1
    zentil.tmlSetColorKeyFlag(0)
    assert zentil.tmlGetColorKeyFlag() == 0


def test_a_map_screen_in_two_passes_with_the_hit_overlay(small_map, sheets):
    lower, upper = sheets
    zentil.load_map(small_map)
    with zentil.Surface.new(96, 64) as back:
        # Screen pixel (x, y) shows map pixel (x + 16, y + 8).
        assert zentil.tmlDrawMap(back, lower, upper, 16, 8, 0, 0) == 1
        a = back.array()
        assert list(a[0, 0]) == lower_bgra(0)
        assert list(a[10, 20]) == [0, 0, 255, 255]            # opaque red upper tile of (1, 0)
        assert list(a[30, 60]) == lower_bgra(6)               # priority tile not drawn yet
        assert zentil.tmlDrawPriorityMap(back, upper, 16, 8, 0, 0) == 1
        d = lower_bgra(6)
        assert list(a[30, 60]) == [255 * 128 // 255 + d[0] * 127 // 255, d[1] * 127 // 255,
                                   d[2] * 127 // 255, 255]
        before = a.copy()
        assert zentil.tmlDrawHitJudge(back, 16, 8, 0, 0, 96, 0, 0) == 1
        changed = numpy.argwhere((a != before).any(axis=2))
        # Only cell (0, 1) carries hit all: map pixels 0-31 x 32-63, screen x 0-15, y 24-55.
        assert changed.min(axis=0).tolist() == [24, 0] and changed.max(axis=0).tolist() == [55, 15]
        assert list(a[40, 10]) == [200, 100, 4 * 20 + 96, 255]
        del a, before
    zentil.tmlDeleteMapData()
    with zentil.Surface.new(8, 8) as back:
        assert zentil.tmlDrawMap(back, lower, upper, 0, 0, 0, 0) == 0


def test_colour_keyed_upper_layer(small_map, sheets):
    lower, upper = sheets
    zentil.load_map(small_map)
    zentil.tmlSetColorKey(0, 0, 0)  # the upper sheet's empty pixels are black
    with zentil.Surface.new(128, 96) as back:
        assert zentil.tmlDrawMap(back, lower, upper, 0, 0, 0, 0) == 1
        a = back.array()
        assert list(a[5, 40][:3]) == [0, 0, 255]
        assert list(a[5, 5]) == lower_bgra(0)
        del a


def test_the_friendly_map_calls_draw_as_the_raw_ones_and_refuse_with_the_reason(small_map, sheets):
    lower, upper = sheets
    zentil.load_map(small_map)
    zentil.set_map_view_size(3, 2)
    assert zentil.map_view_size() == (3, 2)
    with zentil.Surface.new(96, 64) as raw, zentil.Surface.new(96, 64) as friendly:
        zentil.tmlDrawMap(raw, lower, upper, 16, 8, 0, 0)
        zentil.tmlDrawPriorityMap(raw, upper, 16, 8, 0, 0)
        zentil.draw_map(friendly, lower, upper, 16, 8)
        zentil.draw_priority_map(friendly, upper, scroll_x=16, scroll_y=8)
        assert bytes(friendly.pixels) == bytes(raw.pixels)
        zentil.tmlDeleteMapData()
        with pytest.raises(zentil.ZentilError, match="tmlDrawMap: no map is loaded"):
            zentil.draw_map(friendly, lower)
        with pytest.raises(zentil.ZentilError, match="tmlDrawPriorityMap: no map is loaded"):
            zentil.draw_priority_map(friendly, upper)
