"""Maps made and edited from Python: zentil.Map (new, load, get, set, the
cells as NumPy, save) and map_cell, and the raw calls under them."""

import ctypes
import struct

import numpy
import pytest

import zentil
from conftest import write_map


def test_map_cell_packs_the_file_bytes():
    assert zentil.map_cell() == 0
    assert zentil.map_cell(lower=0x12, flags=0x11, upper=0x34, spare=0xA5) == 0xA5341112
    assert zentil.map_cell(upper=255).to_bytes(4, "little") == bytes((0, 0, 255, 0))
    for bad in ({"lower": 256}, {"flags": -1}, {"upper": 300}, {"spare": 2**40}):
        with pytest.raises((ValueError, OverflowError)):
            zentil.map_cell(**bad)


def test_a_new_map_is_zero_cells_and_edits_reach_every_reader(tmp_path):
    world = zentil.Map.new(width=3, height=2)
    assert world.size == (3, 2) and zentil.map_size() == (3, 2)
    assert [world.get(c, r) for r in range(2) for c in range(3)] == [0] * 6
    world.set(col=2, row=1, cell=zentil.map_cell(lower=7, flags=zentil.CELL_HIT_ALL | zentil.CELL_HIT_UP, upper=9))
    assert world.get(col=2, row=1) == 0x090507
    assert (zentil.tmlHitTestAll(2, 1), zentil.tmlHitTestLeft(2, 1), zentil.tmlHitTestUp(2, 1)) == (0, 1, 0)
    raw = (ctypes.c_ubyte * 24).from_address(zentil.tmlGetMapData())
    assert bytes(raw[20:24]) == bytes((7, 5, 9, 0))
    world.set(0, 0, 0xFFFFFFFF)
    assert world.get(0, 0) == 0xFFFFFFFF


@pytest.mark.parametrize("width, height", [(3, 2), (1, 1), (0, 0), (5, 0), (16, 16)])
def test_saved_maps_load_back_the_same(tmp_path, width, height):
    world = zentil.Map.new(width, height)
    want = {}
    for row in range(height):
        for col in range(width):
            i = row * width + col
            want[col, row] = zentil.map_cell(lower=i & 255, flags=(255 - i) & 255, upper=(i * 7) & 255, spare=i ^ 0x5A & 255)
            world.set(col, row, want[col, row])
    path = tmp_path / "saved.map"
    world.save(path)
    body = b"".join(want[c, r].to_bytes(4, "little") for r in range(height) for c in range(width))
    assert path.read_bytes() == struct.pack("<ii", width, height) + body
    world.delete()
    assert not world.loaded and zentil.tmlGetMapData() is None

    again = zentil.Map.load(path)
    assert again.size == (width, height)
    assert {(c, r): again.get(c, r) for r in range(height) for c in range(width)} == want
    if body:
        assert bytes((ctypes.c_ubyte * len(body)).from_address(zentil.tmlGetMapData())) == body


def test_saving_over_a_file_replaces_it_and_a_path_that_cannot_be_written_raises(tmp_path):
    path = write_map(tmp_path / "world.map", 2, 2, {})
    world = zentil.Map.load(path)
    world.set(1, 1, zentil.map_cell(lower=42))
    world.save(str(path))
    assert path.read_bytes()[8 + 12:] == bytes((42, 0, 0, 0))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["world.map"]

    missing = tmp_path / "no-such-folder" / "x.map"
    with pytest.raises(zentil.ZentilError) as error:
        world.save(missing)
    assert "tmlSaveMapData: cannot write '%s'" % missing in str(error.value)
    assert "the folder does not exist" in str(error.value)
    with pytest.raises(zentil.ZentilError, match="not a regular file"):
        world.save(tmp_path)


def test_refusals_raise_the_librarys_reason_and_change_nothing():
    world = zentil.Map.new(3, 2)
    world.set(1, 1, 77)
    for call, reason in [(lambda: world.get(3, 0), "tmlGetMapCell: cell (3, 0) is outside the 3 x 2 map"),
                         (lambda: world.set(0, -1, 5), "tmlSetMapCell: cell (0, -1) is outside the 3 x 2 map"),
                         (lambda: zentil.Map.new(-1, 4), "tmlNewMapData: -1 x 4 cells: a negative width"),
                         (lambda: zentil.Map.new(40000, 40000), "over the limit of 2147483647 bytes")]:
        with pytest.raises(zentil.ZentilError) as error:
            call()
        assert reason in str(error.value)
        assert world.loaded and world.get(1, 1) == 77
    with pytest.raises(OverflowError):
        world.set(0, 0, 2**32)
    with pytest.raises(OverflowError):
        world.set(0, 0, -1)
    with pytest.raises(TypeError):
        world.set(0, 0, 1.5)
    assert zentil.tmlGetMapCell(0, 0, None) == 0
    assert zentil.zentilGetError() == "tmlGetMapCell: cell is null"


def test_a_replaced_map_raises_instead_of_editing_its_successor(tmp_path):
    first = zentil.Map.new(2, 2)
    second = zentil.Map.new(4, 4)
    assert not first.loaded and second.loaded
    for call in (lambda: first.get(0, 0), lambda: first.set(0, 0, 1), first.cells,
                 lambda: first.save(tmp_path / "x.map")):
        with pytest.raises(zentil.ZentilError, match="no longer loaded"):
            call()
    first.delete()  # not loaded: leaves the second map alone
    assert second.loaded
    assert not (tmp_path / "x.map").exists()


def test_a_map_replaced_by_one_of_its_size_is_no_longer_loaded(tmp_path):
    # The allocator may well give the new cells the old ones' address.
    for replace in (lambda: zentil.Map.new(3, 3), lambda: zentil.Map.load(path),
                    lambda: zentil.load_map(path), lambda: zentil.tmlLoadMapData(path),
                    lambda: zentil.tmlNewMapData(3, 3)):
        path = write_map(tmp_path / "same.map", 3, 3, {})
        first = zentil.Map.new(3, 3)
        replace()
        assert not first.loaded
        with pytest.raises(zentil.ZentilError, match="no longer loaded"):
            first.set(0, 0, 1)


def test_the_cells_are_a_uint32_view_of_the_librarys_memory(tmp_path):
    world = zentil.Map.new(4, 3)
    cells = world.cells()
    assert cells.shape == (3, 4) and cells.dtype == numpy.dtype("<u4")
    cells[0, :] = zentil.map_cell(lower=1)
    cells[2, 3] = zentil.map_cell(lower=5, flags=zentil.CELL_HIT_ALL)
    assert world.get(3, 0) == 1 and zentil.tmlHitTestAll(3, 2) == 0
    world.set(1, 1, 0xDEADBEEF)
    assert cells[1, 1] == 0xDEADBEEF
    world.save(tmp_path / "view.map")
    assert (tmp_path / "view.map").read_bytes()[8:] == cells.tobytes()
    del cells
    assert zentil.Map.new(0, 0).cells().shape == (0, 0)
