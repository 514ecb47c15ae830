"""draw_text_box and measure_text_box, and the raw calls beneath them."""

import ctypes

import pytest

import zentil

DIALOGUE = ("The old man looked up. \u300c\u65c5\u306e\u4eba\u304b\u3002\u3088\u304f\u6765\u305f\u3002\u300d\n"
            "Welcome to the village, traveller. \u3053\u3053\u306f\u9759\u304b\u306a\u6751\u3060\u3002 Rest here.")


def test_the_style_record_is_the_headers():
    assert ctypes.sizeof(zentil.ZentilTextStyle) == 40
    assert [name for name, _ in zentil.ZentilTextStyle._fields_] == [
        "height", "color", "outlineColor", "outlineWidth", "shadowColor", "shadowX", "shadowY", "lineSpacing",
        "flags", "reserved"]
    assert (zentil.ALIGN_CENTER, zentil.ALIGN_RIGHT, zentil.VALIGN_MIDDLE, zentil.VALIGN_BOTTOM) == (1, 2, 4, 8)


def test_paging_by_the_result_draws_the_text_once_in_order():
    rest, pages = DIALOGUE, []
    while rest:
        with zentil.Surface.new(140, 40) as page:
            n = zentil.draw_text_box(page, (0, 0, 140, 40), rest, height=14, outline=(1, (0, 0, 0)),
                                     shadow=(1, 1, (0, 0, 0, 128)))
            assert 0 < n <= len(rest)
            assert any(bytes(page.pixels))
        pages.append(rest[:n])
        rest = rest[n:]
    assert len(pages) > 2
    assert "".join(pages) == DIALOGUE


def test_bytes_page_by_byte_offsets():
    data = DIALOGUE.encode("utf-8")
    with zentil.Surface.new(140, 40) as page:
        n = zentil.draw_text_box(page, (0, 0, 140, 40), data, height=14)
    assert 0 < n < len(data)
    assert data[:n].decode("utf-8") == DIALOGUE[:zentil.draw_text_box(zentil.Surface.new(140, 40), (0, 0, 140, 40),
                                                                        DIALOGUE, height=14)]


def test_a_measured_box_holds_all_of_the_text():
    width, height, lines = zentil.measure_text_box(DIALOGUE, 160, height=14, outline=(2, 0x000000))
    assert lines > 2 and 0 < width <= 160 + 40 and height > 0
    with zentil.Surface.new(width, height) as s:
        assert zentil.draw_text_box(s, (0, 0, width, height), DIALOGUE, height=14, outline=(2, 0x000000),
                                    align="center", valign="bottom") == len(DIALOGUE)
    assert zentil.measure_text_box("", 100) == (0, 0, 0)


@pytest.mark.parametrize("box", [(0, 0, 0, 10), (0, 0, 10, -1)])
def test_an_empty_box_is_refused_with_the_reason(box):
    with zentil.Surface.new(20, 20) as s:
        with pytest.raises(zentil.ZentilError, match="pxlDrawTextBox: the box"):
            zentil.draw_text_box(s, box, "a")


@pytest.mark.parametrize("kwargs, error", [({"align": "middle"}, ValueError), ({"valign": "left"}, ValueError),
                                           ({"outline": 3}, TypeError), ({"shadow": (1, 2)}, TypeError),
                                           ({"height": 0}, ValueError)])
def test_bad_friendly_arguments_raise(kwargs, error):
    with zentil.Surface.new(20, 20) as s:
        with pytest.raises(error):
            zentil.draw_text_box(s, (0, 0, 20, 20), "a", **kwargs)


def test_the_raw_calls_refuse_a_reserved_field_and_a_null_style():
    style = zentil.ZentilTextStyle(height=-14, color=0xFFFFFFFF, reserved=1)
    with zentil.Surface.new(20, 20) as s:
        assert zentil.pxlDrawTextBox(s, 0, 0, 20, 20, "a", ctypes.addressof(style)) == -1
        assert "style.reserved" in zentil.last_error()
        assert zentil.pxlDrawTextBox(s, 0, 0, 20, 20, "a", None) == -1
        assert "style is null" in zentil.last_error()
        assert not any(bytes(s.pixels))
    w, h, n = ctypes.c_int(7), ctypes.c_int(7), ctypes.c_int(7)
    assert zentil.pxlMeasureTextBox("a", 0, ctypes.addressof(style), ctypes.byref(w), ctypes.byref(h),
                                    ctypes.byref(n)) == 0
    assert (w.value, h.value, n.value) == (0, 0, 0)
    with pytest.raises(zentil.ZentilError, match="outlineWidth"):
        zentil.measure_text_box("a", 0, outline=(65, 0))
