"""PNG files through the module: a surface saved and loaded back, and a
path that cannot be loaded."""

import ctypes

import pytest

import zentil


def _pixels(handle, count):
    return list((ctypes.c_uint32 * count).from_address(zentil.pxlGetBits(handle)))


def test_a_saved_surface_loads_back_with_the_same_pixels(tmp_path):
    surface = zentil.pxlNew(7, 3)
    try:
        words = (ctypes.c_uint32 * 21).from_address(zentil.pxlGetBits(surface))
        for i in range(21):
            words[i] = (i * 12 << 24) | (0x0A0B0C * i & 0xFFFFFF)
        path = tmp_path / "s\u00e9quence.png"
        assert zentil.pxlSavePNG(surface, str(path)) == 1, zentil.last_error()
        loaded = zentil.pxlLoadImage(str(path), 0, 0, 0, 0)
        try:
            assert (zentil.pxlGetWidth(loaded), zentil.pxlGetHeight(loaded)) == (7, 3)
            assert _pixels(loaded, 21) == list(words)
        finally:
            zentil.pxlDelete(loaded)
    finally:
        zentil.pxlDelete(surface)


def test_a_path_that_cannot_be_loaded_raises_naming_it(tmp_path):
    missing = str(tmp_path / "missing.png")
    with pytest.raises(zentil.ZentilError, match="missing.png"):
        zentil.pxlLoadImage(missing, 0, 0, 0, 0)
    surface = zentil.pxlNew(2, 2)
    try:
        folderless = str(tmp_path / "no-folder" / "out.png")
        assert zentil.pxlSavePNG(surface, folderless) == 0
        assert folderless in zentil.last_error()
    finally:
        zentil.pxlDelete(surface)
