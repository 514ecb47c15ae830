"""Every drawing family from Python, checked against the formulas of the
header: transfers, the library's pixel operations, the device-context
variants and text."""

import ctypes

import numpy
import pytest

import zentil


def surface(w, h, fill=None):
    s = zentil.Surface.new(w, h)
    if fill is not None:
        b, g, r, a = fill
        zentil.pxlDrawColor(s, a, r, g, b, 0, 0, 0, 0)
    return s


@pytest.fixture
def pair():
    """A 4 x 4 destination of (10, 20, 30, 40) BGRA and a 2 x 2 source whose
    pixels are (200, 100, 50, 128), (0, 255, 0, 255) / (255, 0, 255, 255),
    (90, 90, 90, 0)."""
    with surface(4, 4, (10, 20, 30, 40)) as dest, surface(2, 2) as src:
        a = src.array()
        a[:] = [[(200, 100, 50, 128), (0, 255, 0, 255)], [(255, 0, 255, 255), (90, 90, 90, 0)]]
        del a
        yield dest, src


D = numpy.array([10, 20, 30, 40])


def px(s, x, y):
    return list(s.array()[y, x])


def draw32(s, d, opacity):
    a = s[3] if opacity == 255 else s[3] * opacity // 255
    return [s[c] * a // 255 + d[c] * (255 - a) // 255 for c in range(3)] + [d[3]]


def constant_blend(s, d, opacity):
    return [(s[c] * opacity + d[c] * (255 - opacity) + 127) // 255 for c in range(4)]


def test_copy_and_stretch(pair):
    dest, src = pair
    assert zentil.pxlDraw(dest, 1, 1, src, 0, 0, 0, 0) == 1
    assert px(dest, 1, 1) == [200, 100, 50, 128] and px(dest, 2, 2) == [90, 90, 90, 0]
    assert px(dest, 0, 0) == list(D)
    # 2 x 2 stretched over 4 x 4 repeats every pixel twice each way.
    assert zentil.pxlDrawEx(dest, 0, 0, 4, 4, src, 0, 0, 2, 2) == 1
    assert px(dest, 1, 1) == [200, 100, 50, 128] and px(dest, 3, 2) == [90, 90, 90, 0]


def test_colour_key_leaves_out_the_key(pair):
    dest, src = pair
    # The source's pixel (0, 1) is magenta (red 255, green 0, blue 255), the key.
    assert zentil.pxlDrawKey(dest, 0, 0, src, 0, 0, 0, 0, 255, 0, 255) == 1
    assert px(dest, 0, 1) == list(D)
    assert px(dest, 1, 0)[:3] == [0, 255, 0]
    assert zentil.pxlDrawKeyEx(dest, 0, 0, 4, 4, src, 0, 0, 0, 0, 255, 0, 255) == 1
    assert px(dest, 0, 3) == list(D) and px(dest, 3, 0)[:3] == [0, 255, 0]


@pytest.mark.parametrize("opacity", [1, 128, 255, 300])
def test_constant_opacity_blend(pair, opacity):
    dest, src = pair
    assert zentil.pxlDrawAlpha(dest, 2, 2, src, 0, 0, 0, 0, opacity) == 1
    assert px(dest, 2, 2) == constant_blend([200, 100, 50, 128], D, opacity & 0xFF)
    assert px(dest, 3, 3) == constant_blend([90, 90, 90, 0], D, opacity & 0xFF)
    assert zentil.pxlDrawAlpha(dest, 0, 0, src, 0, 0, 0, 0, 256) == 0


def test_stretched_blend(pair):
    dest, src = pair
    assert zentil.pxlDrawAlphaEx(dest, 0, 0, 0, 0, src, 0, 0, 0, 0, 128) == 1
    assert px(dest, 1, 1) == constant_blend([200, 100, 50, 128], D, 128)
    assert px(dest, 3, 3) == constant_blend([90, 90, 90, 0], D, 128)


def test_device_context_variants_draw_onto_the_selected_surface(pair):
    dest, src = pair
    with zentil.MemoryDC(dest) as dc:
        assert zentil.pxlDrawDC(dc, 0, 0, src, 0, 0, 1, 1) == 1
        assert zentil.pxlDrawKeyDC(dc, 2, 0, src, 0, 0, 0, 0, 255, 0, 255) == 1
        assert zentil.pxlDrawAlphaDC(dc, 0, 2, src, 1, 1, 1, 1, 128) == 1
    assert px(dest, 0, 0) == [200, 100, 50, 128]
    assert px(dest, 2, 1) == list(D) and px(dest, 3, 0)[:3] == [0, 255, 0]
    assert px(dest, 0, 2) == constant_blend([90, 90, 90, 0], D, 128)


@pytest.mark.parametrize("opacity", [255, 128, 511])
def test_per_pixel_alpha_blend(pair, opacity):
    dest, src = pair
    assert zentil.pxlDraw32(dest, 1, 1, src, 0, 0, 0, 0, opacity) == 1
    assert px(dest, 1, 1) == draw32([200, 100, 50, 128], D, opacity & 0xFF)
    assert px(dest, 2, 1) == draw32([0, 255, 0, 255], D, opacity & 0xFF)
    assert px(dest, 2, 2) == list(D)  # alpha 0 draws nothing


@pytest.mark.parametrize("subtract", [0, 1])
def test_additive_and_subtractive_blend(pair, subtract):
    dest, src = pair
    assert zentil.pxlDrawAddAlpha(dest, 0, 0, src, 0, 0, 0, 0, 128, subtract) == 1
    v = [200 * 128 // 255, 100 * 128 // 255, 50 * 128 // 255]
    want = [max(0, d - x) if subtract else min(255, d + x) for d, x in zip(D[:3], v)] + [40]
    assert px(dest, 0, 0) == want


@pytest.mark.parametrize("call, args, want", [
    ("pxlDrawColor", (9, 1, 2, 3, 1, 1, 2, 2), [3, 2, 1, 9]),
    ("pxlChangeAlpha", (77, 1, 1, 2, 2), [10, 20, 30, 77]),
    ("pxlAddColor", (250, 0, 1, 1, 1, 2, 2, 0), [11, 20, 255, 40]),
    ("pxlAddColor", (250, 0, 1, 1, 1, 2, 2, 256), [9, 20, 0, 40]),
    ("pxlMonotone", (1, 1, 2, 2), [20, 20, 20, 40]),
    ("pxlHue", (64, 1, 1, 2, 2), [20, 30, 10, 40]),   # red to green: (R, G, B) becomes (B, R, G)
    ("pxlHue", (0, 1, 1, 2, 2), [10, 20, 30, 40]),
])
def test_single_surface_operations(call, args, want):
    with surface(4, 4, (10, 20, 30, 40)) as s:
        assert getattr(zentil, call)(s, *args) == 1
        assert px(s, 1, 1) == want and px(s, 2, 2) == want
        assert px(s, 0, 0) == [10, 20, 30, 40] and px(s, 3, 3) == [10, 20, 30, 40]


def test_hue_turns_white_slightly_grey_off_the_thirds():
    with surface(1, 1, (255, 255, 255, 255)) as s:
        zentil.pxlHue(s, 32, 0, 0, 0, 0)
        assert px(s, 0, 0) == [254, 254, 254, 255]


def test_operations_refuse_a_null_handle():
    assert zentil.pxlDrawColor(None, 255, 0, 0, 0, 0, 0, 0, 0) == 0
    assert zentil.pxlDraw(0, 0, 0, None, 0, 0, 0, 0) == 0


TEXT = "zentil テスト"


def drawn_text(text):
    with surface(160, 32) as s:
        assert zentil.pxlDrawFont(s, text, -16, 2, 2, 255, 255, 255) == 1
        return s.array().copy()


def test_text_is_drawn_and_str_is_the_shift_jis_bytes():
    from_str = drawn_text(TEXT)
    from_bytes = drawn_text(TEXT.encode("cp932"))
    assert from_str[..., 3].max() == 255  # solid glyph pixels are opaque
    assert numpy.array_equal(from_str, from_bytes)
    assert not numpy.array_equal(from_str, drawn_text("zentil"))


def test_utf8_text_keeps_alpha_and_measures_as_drawn():
    with surface(160, 32) as s:
        assert zentil.pxlDrawTextUTF8(s, TEXT, -16, 2, 2, 10, 200, 30) == 1
        a = s.array()
        covered = a[..., 3] > 0
        # Colour is the text colour exactly wherever there is coverage.
        assert covered.sum() > 50 and a[..., 3].max() == 255
        assert (a[covered][:, :3] == [30, 200, 10]).all()
        ys, xs = numpy.nonzero(covered)
        del a
    width, height = zentil.measure_text(TEXT, -16)
    assert xs.min() >= 2 and xs.max() < 2 + width and ys.min() >= 2 and ys.max() < 2 + height


def test_measure_text_takes_str_as_utf8_and_bytes_as_ansi():
    width, height = zentil.measure_text(TEXT, -16)
    assert width > 0 and height >= 16
    assert zentil.measure_text(TEXT.encode("cp932"), -16) == (width, height)
    assert zentil.measure_text("", -16) == (0, height)
    assert zentil.measure_text(b"", -16) == (0, height)
    assert zentil.measure_text("zentil", -16)[0] < width


def test_measure_text_raises_with_the_reason():
    # The stand-in draws no em larger than 2048 pixels.
    with pytest.raises(zentil.ZentilError, match="pxlMeasureTextUTF8"):
        zentil.measure_text("x", -100000)


def test_text_onto_a_device_context_and_with_a_face_of_our_own():
    zentil.pxlSetFont("DejaVu Sans", 400, 0, 0, 4, 0, 1, 0)
    with surface(120, 32) as s:
        with zentil.MemoryDC(s) as dc:
            assert zentil.pxlDrawFontDC(dc, "underlined", -14, 2, 2, 255, 0, 0) == 1
        a = s.array()
        assert a[..., 2].max() > 0 and a[..., 0].max() == 0  # red text only
        del a
    assert zentil.pxlDrawFont(None, "x", -14, 0, 0, 0, 0, 0) == 0


def test_a_batch_from_a_numpy_array_draws_what_the_calls_one_by_one_draw():
    rng = numpy.random.default_rng(5)
    with surface(24, 16) as single, surface(24, 16) as batched, surface(12, 12) as sheet:
        sheet.array()[:] = rng.integers(0, 256, size=(12, 12, 4), dtype=numpy.uint8)
        start = rng.integers(0, 256, size=(16, 24, 4), dtype=numpy.uint8)
        single.array()[:] = start
        batched.array()[:] = start
        sprites = numpy.zeros(30, dtype=zentil.sprite_dtype())
        for name, low, high in (("destX", -8, 24), ("destY", -8, 16), ("srcX", -2, 12), ("srcY", -2, 12),
                                ("width", -1, 10), ("height", -1, 10), ("opacity", 0, 300)):
            sprites[name] = rng.integers(low, high, size=len(sprites))
        for s in sprites:
            zentil.pxlDraw32(single, int(s["destX"]), int(s["destY"]), sheet, int(s["srcX"]), int(s["srcY"]),
                             int(s["width"]), int(s["height"]), int(s["opacity"]))
        assert zentil.pxlDraw32Batch(batched, sheet, sprites.ctypes.data, len(sprites)) == 1
        assert numpy.array_equal(single.array(), batched.array())
        assert zentil.ZentilSprite.from_buffer_copy(sprites[:1].tobytes()).opacity == sprites[0]["opacity"]


def test_a_refused_batch_says_why():
    with surface(4, 4) as dest:
        assert zentil.pxlDraw32Batch(dest, None, None, 0) == 0
        assert zentil.last_error() == "pxlDraw32Batch: src is null"


def random_sprites(rng, count):
    sprites = numpy.zeros(count, dtype=zentil.sprite_dtype())
    for name, low, high in (("destX", -8, 24), ("destY", -8, 16), ("srcX", -2, 12), ("srcY", -2, 12),
                            ("width", -1, 10), ("height", -1, 10), ("opacity", 1, 300)):
        sprites[name] = rng.integers(low, high, size=count)
    return sprites


@pytest.fixture
def batch_scene():
    """A 24 x 16 destination of random pixels, a 12 x 12 random sheet, 20
    random sprites, and the destination's pixels after drawing them one by
    one with pxlDraw32."""
    rng = numpy.random.default_rng(7)
    with surface(24, 16) as dest, surface(12, 12) as sheet, surface(24, 16) as single:
        sheet.array()[:] = rng.integers(0, 256, size=(12, 12, 4), dtype=numpy.uint8)
        start = rng.integers(0, 256, size=(16, 24, 4), dtype=numpy.uint8)
        dest.array()[:] = start
        single.array()[:] = start
        sprites = random_sprites(rng, 20)
        for s in sprites:
            zentil.pxlDraw32(single, *(int(s[n]) for n in ("destX", "destY")), sheet,
                             *(int(s[n]) for n in ("srcX", "srcY", "width", "height", "opacity")))
        yield dest, sheet, sprites, single.array().copy()


def as_ctypes(sprites):
    return (zentil.ZentilSprite * len(sprites)).from_buffer_copy(sprites.tobytes())


@pytest.mark.parametrize("pack", [
    lambda a: a,
    lambda a: a.view(numpy.recarray),
    lambda a: a.copy().reshape(4, 5),
    lambda a: memoryview(a),
    lambda a: a.tobytes(),
    lambda a: bytearray(a.tobytes()),
    lambda a: memoryview(a.tobytes()),
    as_ctypes,
    lambda a: memoryview(as_ctypes(a)),
], ids=["array", "recarray", "2-d array", "memoryview", "bytes", "bytearray", "bytes view", "ctypes", "ctypes view"])
def test_draw_batch_takes_the_records_in_any_buffer(batch_scene, pack):
    dest, sheet, sprites, want = batch_scene
    assert zentil.draw_batch(dest, sheet, pack(sprites)) == 1
    assert numpy.array_equal(dest.array(), want)


def test_draw_batch_takes_the_count_from_the_records(batch_scene):
    dest, sheet, sprites, _ = batch_scene
    with surface(24, 16) as first_three:
        first_three.array()[:] = dest.array()
        for s in sprites[:3]:
            assert zentil.draw_batch(first_three, sheet, s.reshape(1)) == 1
        assert zentil.draw_batch(dest, sheet, sprites[:3]) == 1
        assert numpy.array_equal(dest.array(), first_three.array())
        assert zentil.draw_batch(dest, sheet, sprites[:0]) == 1
        assert zentil.draw_batch(dest, sheet, as_ctypes(sprites)[0]) == 1  # one ZentilSprite


WRONG_FIELDS = numpy.dtype([(name, ">i4") for name in zentil.sprite_dtype().names])


@pytest.mark.parametrize("sprites, error", [
    (lambda a: a[::2], ValueError),                                          # strided
    (lambda a: a.reshape(4, 5).T, ValueError),                               # Fortran order
    (lambda a: memoryview(a)[::3], ValueError),
    (lambda a: numpy.zeros((len(a), 7), numpy.int64), TypeError),
    (lambda a: numpy.zeros((len(a), 7), numpy.int32), TypeError),            # not records
    (lambda a: a.astype(WRONG_FIELDS), TypeError),                           # big-endian fields
    (lambda a: a[["destX", "destY"]], TypeError),
    (lambda a: a.tobytes()[:-1], ValueError),                                # a partial record
    (lambda a: __import__("array").array("i", a.tobytes()), TypeError),
    (lambda a: (ctypes.c_int * 7)(), TypeError),
    (lambda a: list(a), TypeError),
    (lambda a: a.ctypes.data, TypeError),                                    # an address: use pxlDraw32Batch
    (lambda a: None, TypeError),
])
def test_draw_batch_refuses_what_is_not_a_run_of_sprites(batch_scene, sprites, error):
    dest, sheet, all_sprites, _ = batch_scene
    start = dest.array().copy()
    with pytest.raises(error, match="draw_batch"):
        zentil.draw_batch(dest, sheet, sprites(all_sprites))
    assert numpy.array_equal(dest.array(), start)


def test_draw_batch_gives_the_library_result_for_a_refused_surface(batch_scene):
    dest, sheet, sprites, _ = batch_scene
    assert zentil.draw_batch(dest, None, sprites) == 0
    assert zentil.last_error() == "pxlDraw32Batch: src is null"
    assert zentil.draw_batch(None, sheet, sprites[:0]) == 0


def test_transform_records_match_the_header():
    assert ctypes.sizeof(zentil.ZentilTransform) == 56
    assert zentil.transform_dtype().itemsize == 56
    assert zentil.transform_dtype().names == tuple(name for name, _ in zentil.ZentilTransform._fields_)
    assert zentil.ZentilTransform.tint.offset == 48 and zentil.ZentilTransform.flags.offset == 52


def test_transformed_unturned_is_draw32_and_records_agree():
    rng = numpy.random.default_rng(23)
    with surface(24, 16) as want, surface(24, 16) as got, surface(24, 16) as raw, surface(12, 12) as sheet:
        sheet.array()[:] = rng.integers(0, 256, size=(12, 12, 4), dtype=numpy.uint8)
        start = rng.integers(0, 256, size=(16, 24, 4), dtype=numpy.uint8)
        for s in (want, got, raw):
            s.array()[:] = start
        zentil.pxlDraw32(want, 3, -2, sheet, 1, 2, 8, 9, 200)
        items = numpy.zeros(2, dtype=zentil.transform_dtype())
        items[0] = (3 * 256 + 512, -2 * 256 + 256, 1, 2, 8, 9, 512, 256, 65536, 65536, 0, 200, 0xFFFFFFFF,
                    zentil.FILTER_BILINEAR)
        items[1] = items[0]
        items[1]["opacity"] = 0    # draws nothing
        assert zentil.draw_transformed(got, sheet, items) == 1
        assert numpy.array_equal(want.array(), got.array())
        assert zentil.pxlDrawTransformed(raw, sheet, items.ctypes.data, 1) == 1
        assert numpy.array_equal(want.array(), raw.array())


def test_friendly_draw_transformed_turns_about_the_centre():
    with surface(8, 8, (0, 0, 0, 255)) as dest, surface(4, 2) as src:
        a = src.array()
        a[:] = [[(1, 0, 0, 255), (2, 0, 0, 255), (3, 0, 0, 255), (4, 0, 0, 255)],
                [(5, 0, 0, 255), (6, 0, 0, 255), (7, 0, 0, 255), (8, 0, 0, 255)]]
        del a
        dest.draw_transformed(src, 4, 4, angle=90)
        blue = dest.array()[:, :, 0]
        # A quarter turn clockwise: the left column comes out on top, read
        # from the bottom row up.
        assert blue[2:6, 3:5].tolist() == [[5, 1], [6, 2], [7, 3], [8, 4]]
        assert int(blue.sum()) == sum(range(1, 9))
        dest.draw_transformed(src, 4, 4, scale=0)    # nothing
        assert int(dest.array()[:, :, 0].sum()) == sum(range(1, 9))


@pytest.mark.parametrize("rect", [(-3, 1, 8, 4), (2, -1, 9, 9), (4, 3, 5, 5), (0, 0, 5, 3), None])
def test_friendly_draw_transformed_centres_the_rectangle_as_cut_to_the_source(rect):
    # The default pivot is the centre of the rectangle cut to the source,
    # as the one-sprite call takes it.
    with surface(24, 24, (0, 0, 0, 255)) as want, surface(24, 24, (0, 0, 0, 255)) as got, \
            surface(6, 5) as src:
        a = src.array()
        a[:] = numpy.arange(6 * 5 * 4, dtype=numpy.uint8).reshape(5, 6, 4) | 0x80
        del a
        assert zentil.pxlDrawTransformedSprite(want, src, 12, 11, *(rect or (0, 0, 0, 0)), 9000, 2000, 255, 0) == 1
        got.draw_transformed(src, 12, 11, angle=90, scale=2, rect=rect)
        assert numpy.array_equal(want.array(), got.array())


def test_draw_transformed_refuses_other_records_and_says_why():
    with surface(4, 4) as dest:
        with pytest.raises(TypeError):
            zentil.draw_transformed(dest, dest, numpy.zeros(2, dtype=zentil.sprite_dtype()))
        with pytest.raises(TypeError):
            zentil.draw_transformed(dest, dest, [1, 2, 3])
        assert zentil.pxlDrawTransformed(dest, None, None, 0) == 0
        assert zentil.last_error() == "pxlDrawTransformed: src is null"
        with pytest.raises(zentil.ZentilError, match="src is null"):
            dest.draw_transformed(None, 1, 1)
