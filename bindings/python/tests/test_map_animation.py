"""Tile animations from Python: Map.animate with keyword arguments,
Map.load_animations and Map.time, checked by the tiles the map draws."""

import pytest

import zentil


def sheet(layer):
    """A sheet whose pixel (16, 16) of tile i holds i in red and the layer in
    green; every pixel opaque."""
    surface = zentil.Surface.new(512, 512)
    pixels = surface.array()
    for tile in range(256):
        x, y = (tile % 16) * 32, (tile // 16) * 32
        pixels[y:y + 32, x:x + 32] = (0, layer, tile, 255)  # blue, green, red, alpha
    return surface


@pytest.fixture
def sheets():
    lower, upper = sheet(0), sheet(1)
    yield lower, upper
    lower.delete()
    upper.delete()


@pytest.fixture
def world():
    world = zentil.Map.new(width=2, height=1)
    world.set(0, 0, zentil.map_cell(lower=1, flags=zentil.CELL_HIT_ALL))
    world.set(1, 0, zentil.map_cell(lower=1, upper=5))
    return world


def drawn(world, lower, upper):
    """(tile, layer) shown in the middle of each cell."""
    with zentil.Surface.new(64, 32) as dest:
        zentil.draw_map(dest, lower, upper, 0, 0, 0, 0)
        pixels = dest.array()
        shown = [(int(pixels[16, x, 2]), int(pixels[16, x, 1])) for x in (16, 48)]
        del pixels
    return shown


@pytest.mark.parametrize("time, lower, upper", [(0, 2, 6), (99, 2, 6), (100, 3, 6), (200, 3, 7), (399, 3, 7), (400, 2, 6),
                                                (-1, 3, 7), (-300, 3, 6), (2**31 - 1, 2, 6)])
def test_the_time_picks_each_layer_s_frame(world, sheets, time, lower, upper):
    lower_sheet, upper_sheet = sheets
    world.animate(layer="lower", tile=1, frames=[2, 3], durations=[100, 300])
    world.animate(layer=1, tile=5, frames=[6, 7], durations=200)
    world.time = time
    assert world.time == time
    assert drawn(world, lower_sheet, upper_sheet) == [(lower, 0), (upper, 1)]
    # Only the drawn tile changes.
    assert world.get(0, 0) == zentil.map_cell(lower=1, flags=zentil.CELL_HIT_ALL)
    assert zentil.tmlHitTestAll(0, 0) == 0


def test_no_frames_removes_and_animations_outlive_the_map(world, sheets):
    lower_sheet, upper_sheet = sheets
    world.animate(layer="lower", tile=1, frames=[4], durations=10)
    again = zentil.Map.new(width=2, height=1)
    again.set(1, 0, zentil.map_cell(lower=1))
    assert drawn(again, lower_sheet, upper_sheet)[1] == (4, 0)
    world.animate(layer="lower", tile=1)
    assert drawn(again, lower_sheet, upper_sheet)[1] == (1, 0)


@pytest.mark.parametrize("kwargs, error, reason", [
    ({"layer": "middle", "tile": 1, "frames": [2], "durations": 5}, ValueError, "layer must be"),
    ({"layer": 2, "tile": 1, "frames": [2], "durations": 5}, ValueError, "layer must be"),
    ({"layer": "lower", "tile": 1, "frames": [2, 3], "durations": [5]}, ValueError, "2 frames but 1 durations"),
    ({"layer": "lower", "tile": 1, "frames": [256], "durations": 5}, OverflowError, ""),
    ({"layer": "lower", "tile": 256, "frames": [2], "durations": 5}, zentil.ZentilError,
     "tmlSetTileAnimation: tile 256 is outside 0 to 255"),
    ({"layer": "upper", "tile": 0, "frames": [2], "durations": 5}, zentil.ZentilError,
     "tmlSetTileAnimation: upper tile 0 means no upper tile and cannot be animated"),
    ({"layer": "upper", "tile": 5, "frames": [0], "durations": 5}, zentil.ZentilError,
     "tmlSetTileAnimation: frame 0 is upper tile 0, which is no tile"),
    ({"layer": "lower", "tile": 1, "frames": [2], "durations": 0}, zentil.ZentilError,
     "tmlSetTileAnimation: frame 0 lasts 0 ms, not above 0"),
    ({"layer": "lower", "tile": 1, "frames": [2] * 65, "durations": 1}, zentil.ZentilError,
     "tmlSetTileAnimation: 65 frames, not 0 to 64"),
])
def test_refusals_raise_and_change_nothing(world, sheets, kwargs, error, reason):
    lower_sheet, upper_sheet = sheets
    world.animate(layer="lower", tile=1, frames=[9], durations=10)
    with pytest.raises(error) as raised:
        world.animate(**kwargs)
    assert reason in str(raised.value)
    assert drawn(world, lower_sheet, upper_sheet) == [(9, 0), (5, 1)]


def test_a_file_replaces_them_all_and_a_bad_one_names_its_line(world, sheets, tmp_path):
    lower_sheet, upper_sheet = sheets
    world.animate(layer="upper", tile=5, frames=[8], durations=10)
    good = tmp_path / "world.map.anim"
    good.write_text("# water\nlower 1 2:100 3:100\n")
    world.load_animations(good)
    world.time = 150
    assert drawn(world, lower_sheet, upper_sheet) == [(3, 0), (5, 1)]
    bad = tmp_path / "bad.map.anim"
    bad.write_text("lower 1 4:100\nupper 5 6:0\n")
    with pytest.raises(zentil.ZentilError) as raised:
        world.load_animations(bad)
    assert "line 2, column 9: frame 0 lasts 0 ms, not above 0" in str(raised.value)
    assert drawn(world, lower_sheet, upper_sheet) == [(3, 0), (5, 1)]
    with pytest.raises(OverflowError):
        world.time = 2**31
