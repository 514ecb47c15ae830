"""zentil for Python: the library's calls through ctypes, with no build step,
and a friendly layer beside them.

The friendly layer: Surface.new, Surface.load (PNG or BMP), Surface.from_array
and save_png; fill and blit; set_font (keywords, with the library's own
defaults), draw_text and text_size; load_map, draw_map and
draw_priority_map; Map (new, load, get, set, cells, save) and map_cell; version() and __version__ as str. Colours are (r, g, b),
(r, g, b, a) or 0xRRGGBB, rectangles (x, y, width, height), and a call
raises ZentilError with the library's reason where the C call returns 0.

    import zentil
    with zentil.Surface.load("hero.png") as hero, zentil.Surface.new(320, 240) as back:
        back.fill((20, 30, 60))
        back.blit(hero, 10, 10, opacity=200)
        back.draw_text("Score 100", 8, 8, color=0xFFFFFF, size=16)
        back.save_png("screen.png")

The library is found in this order:

1. the library bundled with the installed package (``native/`` beside this
   module, as the wheel installs it), when there is one;
2. the file named by the environment variable ZENTIL_LIBRARY (only that one
   after the bundled library);
3. beside this module: ``libzentil.so.0`` or ``libzentil.so`` on Linux;
   ``zentil.dll``, then ``win64/zentil.dll`` or ``win32/zentil.dll`` by the
   interpreter's bitness, on Windows (a DLL of the other bitness is passed
   over, and named in the error if nothing else loads);
4. on Linux, the ``lib`` folder of the installed tree that holds this module
   as ``share/zentil/python/zentil.py``;
5. the system's search for the same names (on Linux the loader's path, e.g.
   LD_LIBRARY_PATH; on Windows the application's folder, System32 and the
   folders added with os.add_dll_directory).

Every export is declared with its argument and result types: handles and
pointers as pointers, so nothing is cut to 32 bits in a 64-bit process, and
tmlGetMapSize and tmlGetMapViewSize as 64-bit results. The exports are
attributes of this module under their own names and take the same arguments
as in C; a Surface or MemoryDC may stand wherever a handle goes, and text,
face names and paths may be given as str. The creators (pxlNew,
pxlGet32bppDIB, pxlLoad) raise ZentilError instead of returning 0; every
other call returns what the C call returns. zentilVersion() and
zentilGetError() give str.

Arguments are checked before they reach C, where ctypes would change them
without a word:

- an int outside -2**31 .. 2**31 - 1 (or a handle that does not fit a
  pointer) raises OverflowError instead of losing its high bits; any integer
  type in range, NumPy's included, is taken;
- a value of the wrong kind (a float or None for an int, text that is not
  str or bytes) raises TypeError;
- text, a face name or a path holding a NUL character, where C would end
  the string, raises ValueError;
- a deleted Surface raises ZentilError.

The functions of ``lib`` itself check the same, raising ctypes.ArgumentError
that names the error.

A Surface's pixels and array() views, and everything made from them, keep
its bitmap alive: delete() gives the surface up, and the bitmap is deleted
when the last view or array goes, or when a MemoryDC that has it selected
closes (see Surface). draw_batch(dest, src, sprites) draws a NumPy array of
sprite_dtype() records, or any buffer of them, with pxlDraw32Batch, checking
the records and counting them itself; pxlDraw32Batch keeps the C meaning, an
address and a count that the caller vouches for.

With the raw calls:

    import zentil
    with zentil.Surface.new(320, 240) as back, zentil.Surface.load("lower.bmp") as lower:
        zentil.load_map("world.map")
        zentil.tmlDrawMap(back, lower, None, 0, 0, 0, 0)
        first_pixel = bytes(back.pixels[:4])          # blue, green, red, alpha

The library keeps one map, one font description and one colour key for the
whole process. Calls may come from several threads as long as each surface
(source or destination) and device context is used by one thread at a time.
"""

import ctypes
import operator
import os
import struct
import sys
import sysconfig
import weakref

__all__ = ["ZentilError", "Surface", "MemoryDC", "ZentilSprite", "lib", "load_library", "load_map", "map_size",
           "version", "set_font", "text_size", "draw_map", "draw_priority_map", "set_map_view_size",
           "map_view_size", "text_encoding", "last_error", "sprite_dtype", "measure_text", "draw_batch",
           "ZentilTransform", "transform_dtype", "draw_transformed", "FILTER_BILINEAR", "Map", "map_cell",
           "ZentilTextStyle", "ALIGN_CENTER", "ALIGN_RIGHT", "VALIGN_MIDDLE", "VALIGN_BOTTOM", "draw_text_box",
           "measure_text_box"]

# Text and face names given as str are encoded with this, the character set
# of the library's default font (Shift-JIS). Pass bytes for text in another
# encoding.
text_encoding = "cp932"

_WINDOWS = sys.platform == "win32"
_POINTER_BITS = struct.calcsize("P") * 8


class ZentilError(Exception):
    """A call of the library refused or failed, or the library was not found."""


# ---------------------------------------------------------------------------
# Finding the library
# ---------------------------------------------------------------------------

_PE_MACHINES = {0x014C: 32, 0x8664: 64, 0xAA64: 64}


def pe_bits(path):
    """The bitness of the Windows DLL at path (32 or 64), or None when the
    file is not a PE image of a known machine."""
    try:
        with open(path, "rb") as f:
            head = f.read(64)
            if len(head) < 64 or head[:2] != b"MZ":
                return None
            f.seek(struct.unpack_from("<I", head, 0x3C)[0])
            pe = f.read(6)
    except OSError:
        return None
    if len(pe) < 6 or pe[:4] != b"PE\0\0":
        return None
    return _PE_MACHINES.get(struct.unpack_from("<H", pe, 4)[0])


def _library_names(windows):
    return ["zentil.dll"] if windows else ["libzentil.so.0", "libzentil.so"]


# The installed tree's library folders, from share/zentil/python: lib, lib64
# and Debian's multiarch folder.
_INSTALLED_LIBDIRS = ["lib", "lib64"] + (["lib/" + sysconfig.get_config_var("MULTIARCH")]
                                         if sysconfig.get_config_var("MULTIARCH") else [])


def library_candidates(environ=None, here=None, windows=_WINDOWS, bits=_POINTER_BITS):
    """The places tried for the library, in order: (path or name, where) pairs,
    where "where" is "bundled", "ZENTIL_LIBRARY", "beside the module",
    "installed tree" or "system"."""
    environ = os.environ if environ is None else environ
    here = os.path.dirname(os.path.abspath(__file__)) if here is None else here
    bundled = []
    if os.path.isdir(os.path.join(here, "native")):
        bundled = [(os.path.join(here, "native", name), "bundled") for name in _library_names(windows)[:1]]
    named = environ.get("ZENTIL_LIBRARY")
    if named:
        return bundled + [(named, "ZENTIL_LIBRARY")]
    beside = [os.path.join(here, name) for name in _library_names(windows)]
    if windows:
        beside.append(os.path.join(here, "win%d" % bits, "zentil.dll"))
    installed = []
    parts = os.path.normpath(here).split(os.sep)
    if not windows and parts[-3:] == ["share", "zentil", "python"]:
        prefix = os.sep.join(parts[:-3]) or os.sep
        installed = [(os.path.join(prefix, libdir, "libzentil.so.0"), "installed tree")
                     for libdir in _INSTALLED_LIBDIRS]
    return (bundled + [(p, "beside the module") for p in beside] + installed
            + [(n, "system") for n in _library_names(windows)])


def load_library(path=None):
    """Loads the library from path, or from the first place of
    library_candidates() that holds a loadable one, and declares its calls.
    Raises ZentilError naming every place tried and why it failed."""
    tried = []
    candidates = [(path, "argument")] if path else library_candidates()
    for candidate, where in candidates:
        if where != "system" and not os.path.exists(candidate):
            tried.append("%s (%s): no such file" % (candidate, where))
            continue
        if _WINDOWS and where != "system":
            bits = pe_bits(candidate)
            if bits is not None and bits != _POINTER_BITS:
                tried.append("%s (%s): a %d-bit DLL; this Python is %d-bit, so it needs the win%d package"
                             % (candidate, where, bits, _POINTER_BITS, _POINTER_BITS))
                continue
        try:
            loaded = ctypes.CDLL(candidate)
        except OSError as error:
            tried.append("%s (%s): %s" % (candidate, where, error))
            continue
        _declare(loaded)
        return loaded
    raise ZentilError("the zentil library could not be loaded; tried:\n  " + "\n  ".join(tried))


# ---------------------------------------------------------------------------
# Declarations
# ---------------------------------------------------------------------------

_INT_MIN, _INT_MAX = -(1 << 31), (1 << 31) - 1
_UINT_MAX = (1 << 32) - 1
# A handle or pointer may be given as its signed or its unsigned value.
_ADDRESS_MIN, _ADDRESS_MAX = -(1 << (_POINTER_BITS - 1)), (1 << _POINTER_BITS) - 1


def _integer(value, low, high, what):
    """value as an int in [low, high]: TypeError for a value that is not an
    integer (float, str, None), OverflowError for one outside the range, which
    ctypes would otherwise cut to its low bits without a word."""
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError("expected an int, not %s" % type(value).__name__) from None
    if not low <= number <= high:
        raise OverflowError("%d does not fit %s (%d to %d)" % (number, what, low, high))
    return number


class _Int:
    """A C int: an int or any integer type (NumPy's included) from -2**31 to
    2**31 - 1."""

    @staticmethod
    def from_param(value):
        if type(value) is int and _INT_MIN <= value <= _INT_MAX:
            return value
        return _integer(value, _INT_MIN, _INT_MAX, "a 32-bit int")


class _Handle:
    """A handle or pointer: None, an int that fits a pointer, or anything but
    str that ctypes takes as a void pointer (a Surface, a MemoryDC, a ctypes
    object)."""

    @staticmethod
    def from_param(value):
        if isinstance(value, int):
            return ctypes.c_void_p(_integer(value, _ADDRESS_MIN, _ADDRESS_MAX, "a handle or address"))
        if isinstance(value, str):
            # ctypes would pass a pointer to the characters.
            raise TypeError("a handle or address must be an int, a Surface or None, not str")
        return ctypes.c_void_p.from_param(value)


class _UInt:
    """A C unsigned int: an int or any integer type from 0 to 2**32 - 1."""

    @staticmethod
    def from_param(value):
        return ctypes.c_uint32(_integer(value, 0, _UINT_MAX, "a 32-bit unsigned int"))


# Argument types check; results are plain ctypes types.
_int = _Int
_handle = _Handle
_pointer = _Handle
_int_result = ctypes.c_int
_pointer_result = ctypes.c_void_p


def _whole(data, what):
    """data, unless it holds a NUL byte, which would end the C string early."""
    if b"\0" in data:
        raise ValueError("%s holds a NUL character, where C would end it: %r" % (what, data))
    return data


def _encode_path(value):
    value = os.fspath(value)
    if isinstance(value, bytes):
        return _whole(value, "the path")
    return _whole(value.encode("mbcs") if _WINDOWS else os.fsencode(value), "the path")


class _Path:
    """A file name: str and os.PathLike in the ANSI code page (Windows) or the
    file system's encoding; bytes as they are; None as a null pointer. A
    name holding a NUL raises ValueError."""

    @classmethod
    def from_param(cls, value):
        return None if value is None else _encode_path(value)


def _text_bytes(value, encoding, what="the text"):
    if isinstance(value, (bytes, bytearray)):
        return _whole(bytes(value), what)
    if isinstance(value, str):
        return _whole(value.encode(encoding), what)
    raise TypeError("%s must be str or bytes, not %s" % (what, type(value).__name__))


class _Text:
    """Text or a face name: str encoded with text_encoding; bytes as they are;
    None as a null pointer. Text holding a NUL raises ValueError, any other
    type TypeError (rather than drawing its str())."""

    @classmethod
    def from_param(cls, value):
        return None if value is None else _text_bytes(value, text_encoding)


class _Utf8:
    """Text or a path for the extensions, which take UTF-8 on every target:
    str and os.PathLike encoded as UTF-8; bytes as they are; None as a null
    pointer. A NUL inside raises ValueError."""

    @classmethod
    def from_param(cls, value):
        if value is None:
            return None
        if not isinstance(value, (str, bytes, bytearray)):
            value = os.fspath(value)
        return _text_bytes(value, "utf-8", "the string")


class ZentilSprite(ctypes.Structure):
    """One sprite of pxlDraw32Batch: the arguments of one pxlDraw32 call."""
    _fields_ = [(name, ctypes.c_int32) for name in
                ("destX", "destY", "srcX", "srcY", "width", "height", "opacity")]


def sprite_dtype():
    """The NumPy dtype of a ZentilSprite, for building batches as arrays for
    draw_batch."""
    import numpy
    return numpy.dtype([(name, numpy.int32) for name, _ in ZentilSprite._fields_])


# In ZentilTransform.flags: bilinear filtering; without it, nearest.
FILTER_BILINEAR = 0x1


class ZentilTransform(ctypes.Structure):
    """One item of pxlDrawTransformed (see zentil.h): positions and the
    pivot in 1/256 pixel, scales in 16.16 (65536 = 1), angle clockwise in
    1/65536 of a turn, tint 0xAARRGGBB. 56 bytes."""
    _fields_ = [(name, ctypes.c_int32) for name in
                ("destX", "destY", "srcX", "srcY", "srcW", "srcH", "pivotX", "pivotY",
                 "scaleX", "scaleY", "angle", "opacity")] + [("tint", ctypes.c_uint32), ("flags", ctypes.c_int32)]


def transform_dtype():
    """The NumPy dtype of a ZentilTransform, for building items as arrays
    for draw_transformed."""
    import numpy
    return numpy.dtype([(name, numpy.uint32 if name == "tint" else numpy.int32)
                        for name, _ in ZentilTransform._fields_])


# In ZentilTextStyle.flags: the line and block alignments; the defaults are
# left and top.
ALIGN_CENTER = 0x01
ALIGN_RIGHT = 0x02
VALIGN_MIDDLE = 0x04
VALIGN_BOTTOM = 0x08


class ZentilTextStyle(ctypes.Structure):
    """The look of pxlDrawTextBox's text (see zentil.h): colours
    0xAARRGGBB, sizes in pixels. 40 bytes."""
    _fields_ = [("height", ctypes.c_int32), ("color", ctypes.c_uint32), ("outlineColor", ctypes.c_uint32),
                ("outlineWidth", ctypes.c_int32), ("shadowColor", ctypes.c_uint32), ("shadowX", ctypes.c_int32),
                ("shadowY", ctypes.c_int32), ("lineSpacing", ctypes.c_int32), ("flags", ctypes.c_int32),
                ("reserved", ctypes.c_int32)]


_int_pointer = ctypes.POINTER(ctypes.c_int)
_uint_pointer = ctypes.POINTER(ctypes.c_uint32)
_ubyte_pointer = ctypes.POINTER(ctypes.c_ubyte)


def _ints(n):
    return [_int] * n


# name: (result type, argument types). The order is the header's.
_EXPORTS = {
    "pxlNew": (_pointer_result, _ints(2)),
    "pxlGet32bppDIB": (_pointer_result, [_handle] + _ints(4)),
    "pxlDelete": (_int_result, [_handle]),
    "pxlGetWidth": (_int_result, [_handle]),
    "pxlGetHeight": (_int_result, [_handle]),
    "pxlGetBPP": (_int_result, [_handle]),
    "pxlGetBits": (_pointer_result, [_handle]),
    "pxlLoad": (_pointer_result, [_Path] + _ints(4)),
    "pxlReload": (_int_result, [_handle, _Path] + _ints(4)),
    "pxlDraw": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(4)),
    "pxlDrawDC": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(4)),
    "pxlDrawEx": (_int_result, [_handle] + _ints(4) + [_handle] + _ints(4)),
    "pxlDrawKey": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(7)),
    "pxlDrawKeyDC": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(7)),
    "pxlDrawKeyEx": (_int_result, [_handle] + _ints(4) + [_handle] + _ints(7)),
    "pxlDrawAlpha": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(5)),
    "pxlDrawAlphaDC": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(5)),
    "pxlDrawAlphaEx": (_int_result, [_handle] + _ints(4) + [_handle] + _ints(5)),
    "pxlDrawColor": (_int_result, [_handle] + _ints(8)),
    "pxlChangeAlpha": (_int_result, [_handle] + _ints(5)),
    "pxlDraw32": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(5)),
    "pxlDrawAddAlpha": (_int_result, [_handle] + _ints(2) + [_handle] + _ints(6)),
    "pxlAddColor": (_int_result, [_handle] + _ints(8)),
    "pxlMonotone": (_int_result, [_handle] + _ints(4)),
    "pxlHue": (_int_result, [_handle] + _ints(5)),
    "tmlLoadMapData": (_int_result, [_Path]),
    "tmlDeleteMapData": (None, []),
    "tmlGetMapData": (_pointer_result, []),
    "tmlGetMapSize": (ctypes.c_longlong, []),
    "tmlGetMapViewSize": (ctypes.c_longlong, []),
    "tmlSetMapViewSize": (None, _ints(2)),
    "tmlHitTestAll": (_int_result, _ints(2)),
    "tmlHitTestLeft": (_int_result, _ints(2)),
    "tmlHitTestUp": (_int_result, _ints(2)),
    "tmlGetColorKey": (ctypes.c_uint32, []),
    "tmlSetColorKey": (None, _ints(3)),
    "tmlGetColorKeyFlag": (_int_result, []),
    "tmlSetColorKeyFlag": (None, _ints(1)),
    "tmlDrawMap": (_int_result, [_handle] * 3 + _ints(4)),
    "tmlDrawPriorityMap": (_int_result, [_handle] * 2 + _ints(4)),
    "tmlDrawHitJudge": (_int_result, [_handle] + _ints(7)),
    "pxlSetFont": (None, [_Text] + _ints(7)),
    "pxlDrawFont": (_int_result, [_handle, _Text] + _ints(6)),
    "pxlDrawFontDC": (_int_result, [_handle, _Text] + _ints(6)),
    # Extensions
    "zentilVersion": (ctypes.c_char_p, []),
    "zentilGetError": (ctypes.c_char_p, []),
    "pxlLoadImage": (_pointer_result, [_Utf8] + _ints(4)),
    "pxlSavePNG": (_int_result, [_handle, _Utf8]),
    "pxlDrawTextUTF8": (_int_result, [_handle, _Utf8] + _ints(6)),
    "pxlMeasureTextUTF8": (_int_result, [_Utf8, _int, _int_pointer, _int_pointer]),
    "pxlMeasureText": (_int_result, [_Text, _int, _int_pointer, _int_pointer]),
    "pxlDrawTextBox": (_int_result, [_handle] + _ints(4) + [_Utf8, _pointer]),
    "pxlMeasureTextBox": (_int_result, [_Utf8, _int, _pointer, _int_pointer, _int_pointer, _int_pointer]),
    "pxlDraw32Batch": (_int_result, [_handle, _handle, _pointer, _int]),
    "pxlDrawTransformed": (_int_result, [_handle, _handle, _pointer, _int]),
    "pxlDrawTransformedSprite": (_int_result, [_handle, _handle] + _ints(10)),
    "tmlNewMapData": (_int_result, _ints(2)),
    "tmlSetMapCell": (_int_result, _ints(2) + [_UInt]),
    "tmlGetMapCell": (_int_result, _ints(2) + [_uint_pointer]),
    "tmlSaveMapData": (_int_result, [_Utf8]),
    "tmlSetTileAnimation": (_int_result, _ints(2) + [_ubyte_pointer, _int_pointer, _int]),
    "tmlLoadTileAnimations": (_int_result, [_Utf8]),
    "tmlSetMapTime": (None, [_int]),
}

# The platform's calls a host needs to make a device context for the DC
# variants: the stand-in's, exported by the Linux library, or GDI32's.
_DC_CALLS = {
    "CreateCompatibleDC": (_pointer_result, [_handle]),
    "SelectObject": (_pointer_result, [_handle, _handle]),
    "DeleteDC": (_int_result, [_handle]),
}

_CREATORS = ("pxlNew", "pxlGet32bppDIB", "pxlLoad", "pxlLoadImage")


def last_error():
    """The library's reason for the most recent failure on this thread ("" for none)."""
    return lib.zentilGetError().decode("utf-8", "replace")


def _creator_check(name):
    def check(result, func, args):
        if not result:
            reason = last_error()
            if reason:
                raise ZentilError("%s%r failed: %s" % (name, tuple(args), reason))
            if name == "pxlLoad":
                raise ZentilError("pxlLoad could not load %r as a BMP image (file missing, unreadable or "
                                  "refused, or the surface could not be made)" % (args[0],))
            raise ZentilError("%s%r returned 0: the surface could not be made" % (name, tuple(args)))
        return result

    return check


def _declare(loaded):
    for name, (restype, argtypes) in _EXPORTS.items():
        func = getattr(loaded, name)
        func.restype = restype
        func.argtypes = argtypes
        if name in _CREATORS:
            func.errcheck = _creator_check(name)
    gdi = ctypes.WinDLL("gdi32") if _WINDOWS else loaded
    for name, (restype, argtypes) in _DC_CALLS.items():
        func = getattr(gdi, name)
        func.restype = restype
        func.argtypes = argtypes
        setattr(loaded, name, func)


def _refusal(name, func, args, refused):
    """The error that makes ctypes refuse args, as its own type. ctypes wraps
    whatever a converter raises in an ArgumentError that keeps only the
    message, so the converters are asked again to raise it afresh."""
    for position, (kind, value) in enumerate(zip(func.argtypes, args), 1):
        try:
            kind.from_param(value)
        except (TypeError, ValueError, OverflowError) as error:
            if type(error) in (TypeError, ValueError, OverflowError):
                return type(error)("%s, argument %d: %s" % (name, position, error))
            return error
        except Exception as error:  # e.g. the ZentilError of a deleted Surface
            return error
    return TypeError("%s: %s" % (name, refused))


def _checked(name, func):
    """The module's form of one call: the call itself, raising OverflowError,
    TypeError, ValueError or ZentilError where ctypes raises ArgumentError."""

    def call(*args):
        try:
            return func(*args)
        except ctypes.ArgumentError as refused:
            raise _refusal(name, func, args, refused) from None

    call.__name__ = call.__qualname__ = name
    call.__doc__ = "The library's %s, with its arguments checked as the module describes." % name
    return call


lib = load_library()
_module = sys.modules[__name__]
# The checked calls become module attributes, which the conveniences below
# call by name.
for _name in list(_EXPORTS) + list(_DC_CALLS):
    setattr(_module, _name, _checked(_name, getattr(lib, _name)))
    __all__.append(_name)
del _name


_pxlDelete = _module.pxlDelete


def pxlDelete(bitmap):
    """The library's pxlDelete. A Surface that owns its bitmap is given up
    through its delete() instead, so the bitmap is not deleted twice and
    lives on while views or arrays of its pixels do; anything else (a plain
    handle) goes to the C call."""
    if isinstance(bitmap, Surface) and bitmap._bitmap is not None:
        return bitmap.delete()
    return _pxlDelete(bitmap)


def zentilVersion():
    """The library's version, e.g. "0.2.0", as str."""
    return lib.zentilVersion().decode("ascii")


def zentilGetError():
    """The library's reason for the most recent failure on this thread, as str
    ("" for none); the same as last_error()."""
    return last_error()


# ---------------------------------------------------------------------------
# Conveniences
# ---------------------------------------------------------------------------

def _split_size(value):
    """Width from bits 0-31 and height from bits 32-63, each a signed 32-bit value."""
    width = value & 0xFFFFFFFF
    return (width - (1 << 32) if width & 0x80000000 else width), value >> 32


def map_size():
    """The map size in cells from the last map header read, as (width, height)."""
    return _split_size(lib.tmlGetMapSize())


def map_view_size():
    """The view size in cells, as (width, height)."""
    return _split_size(lib.tmlGetMapViewSize())


def load_map(path):
    """Loads the map file at path as tmlLoadMapData does; raises ZentilError
    naming the path when it is refused."""
    if not tmlLoadMapData(path):
        raise ZentilError("tmlLoadMapData could not load %r as a map file: %s" % (path, last_error()))


def measure_text(text, font_height):
    """The (width, height) in pixels that one line of text takes in the
    library's font at font_height (not stored into the font record): a str
    is measured as UTF-8 text, as pxlDrawTextUTF8 draws it; bytes as text in
    the ANSI code page, as pxlDrawFont draws it. Empty text is 0 wide and the
    font's cell height high. Raises TypeError for text that is neither str
    nor bytes (None included), ValueError for text holding a NUL, and
    ZentilError, with the library's reason, when the font cannot be made."""
    width, height = ctypes.c_int(), ctypes.c_int()
    if isinstance(text, (bytes, bytearray)):
        call, name = pxlMeasureText, "pxlMeasureText"
        text = bytes(text)
    elif isinstance(text, str):
        call, name = pxlMeasureTextUTF8, "pxlMeasureTextUTF8"
    else:
        raise TypeError("measure_text takes str or bytes, not %s" % type(text).__name__)
    if not call(text, font_height, ctypes.byref(width), ctypes.byref(height)):
        raise ZentilError("%s(%r, %d) failed: %s" % (name, text, font_height, last_error() or "no reason given"))
    return width.value, height.value


# ---------------------------------------------------------------------------
# Text boxes
# ---------------------------------------------------------------------------

_ALIGNS = {"left": 0, "center": ALIGN_CENTER, "centre": ALIGN_CENTER, "right": ALIGN_RIGHT}
_VALIGNS = {"top": 0, "middle": VALIGN_MIDDLE, "bottom": VALIGN_BOTTOM}


def _argb(color):
    r, g, b, a = _color(color)
    return a << 24 | r << 16 | g << 8 | b


def _text_style(height, color, outline, shadow, align, valign, line_spacing):
    """A ZentilTextStyle from the friendly arguments of draw_text_box."""
    style = ZentilTextStyle()
    style.height = _font_height(height)
    style.color = _argb(color)
    if outline is not None:
        try:
            width, outline_color = outline
        except (TypeError, ValueError):
            raise TypeError("an outline is (width, colour), not %r" % (outline,)) from None
        style.outlineWidth = _integer(width, _INT_MIN, _INT_MAX, "an outline width")
        style.outlineColor = _argb(outline_color)
    if shadow is not None:
        try:
            dx, dy, shadow_color = shadow
        except (TypeError, ValueError):
            raise TypeError("a shadow is (dx, dy, colour), not %r" % (shadow,)) from None
        style.shadowX = _integer(dx, _INT_MIN, _INT_MAX, "a shadow offset")
        style.shadowY = _integer(dy, _INT_MIN, _INT_MAX, "a shadow offset")
        style.shadowColor = _argb(shadow_color)
    if align not in _ALIGNS:
        raise ValueError("align is 'left', 'center' or 'right', not %r" % (align,))
    if valign not in _VALIGNS:
        raise ValueError("valign is 'top', 'middle' or 'bottom', not %r" % (valign,))
    style.flags = _ALIGNS[align] | _VALIGNS[valign]
    style.lineSpacing = _integer(line_spacing, _INT_MIN, _INT_MAX, "a line spacing")
    return style


def _utf8_of(text):
    if isinstance(text, (bytes, bytearray)):
        return bytes(text)
    return _str_text(text).encode("utf-8")


def draw_text_box(dest, box, text, height=None, color=0xFFFFFF, outline=None, shadow=None, align="left",
                  valign="top", line_spacing=0):
    """Draws as much of text as fits in box (x, y, width, height) of dest,
    wrapped and aligned, with pxlDrawTextBox: height is the text size in
    pixels (the em; None: set_font's), color, and the outline's and shadow's
    colours, (r, g, b), (r, g, b, a) or 0xRRGGBB; outline is (width, colour)
    or None, shadow (dx, dy, colour) or None; align 'left', 'center' or
    'right' for each line, valign 'top', 'middle' or 'bottom' for the block.
    Returns where the text that did not fit begins: an index into text (a
    str's characters; bytes, as UTF-8, by byte), len(text) when all of it
    fits, so that text[result:] is the next page. Raises ZentilError with
    the library's reason when refused (nothing drawn)."""
    data = _utf8_of(text)
    x, y, w, h = (_integer(v, _INT_MIN, _INT_MAX, "a 32-bit int") for v in _box_of(box))
    style = _text_style(height, color, outline, shadow, align, valign, line_spacing)
    offset = pxlDrawTextBox(dest, x, y, w, h, data, ctypes.addressof(style))
    if offset < 0:
        raise ZentilError("draw_text_box failed: %s" % _reason())
    if isinstance(text, str):
        return len(data[:offset].decode("utf-8"))
    return offset


def measure_text_box(text, width=0, height=None, outline=None, shadow=None, align="left", line_spacing=0):
    """Lays text out as draw_text_box does in a box width pixels wide (0 or
    less: no wrapping), with pxlMeasureTextBox, and returns (width, height,
    lines): the size of its ink box, outline and shadow included, and its
    line count. Raises ZentilError with the library's reason when refused."""
    data = _utf8_of(text)
    style = _text_style(height, 0xFFFFFF, outline, shadow, align, "top", line_spacing)
    w, h, lines = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    if not pxlMeasureTextBox(data, _integer(width, _INT_MIN, _INT_MAX, "a width"), ctypes.addressof(style),
                             ctypes.byref(w), ctypes.byref(h), ctypes.byref(lines)):
        raise ZentilError("measure_text_box failed: %s" % _reason())
    return w.value, h.value, lines.value


def _box_of(box):
    try:
        x, y, w, h = box
    except (TypeError, ValueError):
        raise TypeError("a box is (x, y, width, height), not %r" % (box,)) from None
    return x, y, w, h


# ---------------------------------------------------------------------------
# Batches of sprites
# ---------------------------------------------------------------------------

_SPRITE_BYTES = ctypes.sizeof(ZentilSprite)
_SPRITE_FIELDS = [name for name, _ in ZentilSprite._fields_]
# The buffer formats of sprite records: ctypes' and NumPy's, and plain bytes.
_SPRITE_FORMATS = {"T{%s}" % "".join("%si:%s:" % (order, name) for name in _SPRITE_FIELDS)
                   for order in ("", "<" if sys.byteorder == "little" else ">", "=", "@")}
_BYTE_FORMATS = {"B", "b", "c", "@B", "=B", "<B", ">B"}


def _sprite_records(sprites):
    """(owner, address, count) of the sprite records in sprites; owner keeps
    the memory at address alive."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(sprites, numpy.ndarray):
        if sprites.dtype != sprite_dtype():
            raise TypeError("draw_batch needs records of zentil.sprite_dtype(), not %s" % (sprites.dtype,))
        if not sprites.flags.c_contiguous:
            raise ValueError("draw_batch needs the sprites side by side, not strided: "
                             "pass numpy.ascontiguousarray(sprites)")
        return sprites, sprites.ctypes.data, sprites.size
    if isinstance(sprites, ZentilSprite):
        return sprites, ctypes.addressof(sprites), 1
    if isinstance(sprites, ctypes.Array):
        if sprites._type_ is not ZentilSprite:
            raise TypeError("draw_batch needs an array of ZentilSprite, not of %s" % sprites._type_.__name__)
        return sprites, ctypes.addressof(sprites), len(sprites)
    if isinstance(sprites, int) or sprites is None:
        raise TypeError("draw_batch takes the sprite records themselves; for an address and a count, "
                        "call pxlDraw32Batch")
    try:
        view = memoryview(sprites)
    except TypeError:
        raise TypeError("draw_batch needs a buffer of sprite records, not %s" % type(sprites).__name__) from None
    if not view.c_contiguous:
        raise ValueError("draw_batch needs the sprites side by side, not strided")
    if view.format in _BYTE_FORMATS:
        if view.nbytes % _SPRITE_BYTES:
            raise ValueError("draw_batch needs whole sprite records of %d bytes; %d bytes hold %d and a part"
                             % (_SPRITE_BYTES, view.nbytes, view.nbytes // _SPRITE_BYTES))
    elif view.format not in _SPRITE_FORMATS or view.itemsize != _SPRITE_BYTES:
        raise TypeError("draw_batch needs sprite records or bytes, not items of format %r" % view.format)
    view = view.cast("B")
    # ctypes can point into a writable buffer; a read-only one is copied.
    memory = ((ctypes.c_char * view.nbytes).from_buffer(view) if not view.readonly
              else ctypes.create_string_buffer(view.tobytes(), view.nbytes))
    return memory, ctypes.addressof(memory), view.nbytes // _SPRITE_BYTES


def draw_batch(dest, src, sprites):
    """Draws every sprite record of sprites from src onto dest, in order,
    with pxlDraw32Batch, the count taken from sprites itself.

    sprites is a NumPy array of sprite_dtype() (any shape, C-contiguous), a
    ctypes array of ZentilSprite or one ZentilSprite, or any other
    C-contiguous buffer of these records or of their bytes (a whole number
    of 28-byte records). Returns pxlDraw32Batch's result: 1, or 0 when
    either surface is not a 32-bit surface with addressable pixels
    (last_error() says why). Raises TypeError for records of another kind
    (an int64 or plain int32 array, other fields or byte order, a list, an
    address) and ValueError for a strided buffer or a part record; nothing
    is drawn then. pxlDraw32Batch itself keeps the C meaning: an address and
    a count that the caller vouches for."""
    # owner holds the records' memory until the call has returned.
    owner, address, count = _sprite_records(sprites)
    if count > _INT_MAX:
        raise OverflowError("draw_batch draws at most %d sprites in one call, not %d" % (_INT_MAX, count))
    return pxlDraw32Batch(dest, src, address, count)


def _transform_records(items):
    """(owner, address, count) of the transform records in items."""
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(items, numpy.ndarray):
        if items.dtype != transform_dtype():
            raise TypeError("draw_transformed needs records of zentil.transform_dtype(), not %s" % (items.dtype,))
        if not items.flags.c_contiguous:
            raise ValueError("draw_transformed needs the items side by side, not strided: "
                             "pass numpy.ascontiguousarray(items)")
        return items, items.ctypes.data, items.size
    if isinstance(items, ZentilTransform):
        return items, ctypes.addressof(items), 1
    if isinstance(items, ctypes.Array) and items._type_ is ZentilTransform:
        return items, ctypes.addressof(items), len(items)
    raise TypeError("draw_transformed needs a NumPy array of transform_dtype(), a ctypes array of "
                    "ZentilTransform or one ZentilTransform, not %s" % type(items).__name__)


def draw_transformed(dest, src, items):
    """Draws every transform record of items from src onto dest, in order,
    with pxlDrawTransformed, the count taken from items itself (a NumPy
    array of transform_dtype(), C-contiguous, a ctypes array of
    ZentilTransform or one ZentilTransform). Returns pxlDrawTransformed's
    result: 1, or 0 when either surface is not a 32-bit surface with
    addressable pixels (last_error() says why). Raises TypeError or
    ValueError for other records, nothing drawn then."""
    owner, address, count = _transform_records(items)
    if count > _INT_MAX:
        raise OverflowError("draw_transformed draws at most %d items in one call, not %d" % (_INT_MAX, count))
    return pxlDrawTransformed(dest, src, address, count)


# ---------------------------------------------------------------------------
# Surfaces and device contexts
# ---------------------------------------------------------------------------

def _delete_bitmap(delete, handle, outcome):
    outcome.append(delete(handle))


class _Bitmap:
    """A bitmap that a Surface owns, and everything that must keep it: the
    Surface, the buffers behind its pixels views and arrays, and a MemoryDC
    that has it selected each hold a reference. pxlDelete runs when the last
    of them goes, so no view reaches freed pixels and a bitmap deleted while
    selected is deleted once the context lets go of it."""

    __slots__ = ("buffers", "selections", "outcome", "finalizer", "__weakref__")

    def __init__(self, handle):
        self.buffers = []  # weak references to the buffers (ctypes arrays cannot be hashed into a WeakSet)
        self.selections = 0
        self.outcome = []  # pxlDelete's result, once it has run
        self.finalizer = weakref.finalize(self, _delete_bitmap, lib.pxlDelete, handle, self.outcome)
        # A bitmap still held at exit is left to the process's end rather
        # than deleted under a view that the interpreter has not yet freed.
        self.finalizer.atexit = False


class Surface:
    """A 32-bit surface (any bitmap handle, in fact) that this object owns.

    Use it as a context manager, or call delete(); a surface that is still
    owned when the object is collected is deleted then. It stands wherever a
    handle goes in the library's calls. pixels and array() view its memory
    directly, and whatever is made from them (slices, memoryviews, NumPy
    arrays) keeps that memory alive: delete() releases the pixels views it
    handed out and gives up the surface, and the bitmap itself is deleted
    when the last view or array made from it goes, or when a MemoryDC that
    has it selected closes.
    """

    def __init__(self, handle, owned=True):
        if not handle:
            raise ZentilError("no surface: the handle is 0")
        self._handle = handle
        self._bitmap = _Bitmap(handle) if owned else None
        self._views = []

    @classmethod
    def new(cls, width, height):
        """A blank width x height surface (pxlNew)."""
        return cls(pxlNew(width, height))

    @classmethod
    def load(cls, path, sx=0, sy=0, w=0, h=0):
        """A surface from the PNG or BMP file at path, or its part from (sx, sy)
        of w x h pixels (pxlLoadImage; a path given as str goes as UTF-8 on
        every system); raises ZentilError with the library's reason, naming
        the path, when it cannot be loaded."""
        return cls(pxlLoadImage(path, sx, sy, w, h))

    @classmethod
    def load_bmp(cls, path, sx=0, sy=0, w=0, h=0):
        """A surface from the BMP file at path as pxlLoad reads it (a str path
        in the ANSI code page on Windows); raises ZentilError naming the path."""
        return cls(pxlLoad(path, sx, sy, w, h))

    @classmethod
    def from_array(cls, array, order="BGRA"):
        """A new surface holding a copy of array: height x width x 4 bytes
        (NumPy uint8, or anything numpy.asarray makes one of), each pixel
        blue, green, red, alpha as array() gives them, or red, green, blue,
        alpha with order="RGBA". Raises TypeError for another dtype (nothing
        is converted) and ValueError for another shape or order."""
        import numpy
        if order not in ("BGRA", "RGBA"):
            raise ValueError("order must be 'BGRA' or 'RGBA', not %r" % (order,))
        data = numpy.asarray(array)
        if data.dtype != numpy.uint8:
            raise TypeError("Surface.from_array needs uint8 pixels, not %s" % data.dtype)
        if data.ndim != 3 or data.shape[2] != 4:
            raise ValueError("Surface.from_array needs an array of height x width x 4, not %s"
                             % (" x ".join(map(str, data.shape)) or "a scalar"))
        height, width = data.shape[:2]
        surface = cls(pxlNew(width, height))
        target = surface.array()
        target[...] = data[..., [2, 1, 0, 3]] if order == "RGBA" else data
        del target
        return surface

    @property
    def size(self):
        """(width, height) in pixels."""
        return self.width, self.height

    def fill(self, color, rect=None):
        """Fills rect (x, y, width, height; None: the whole surface) with
        color, an (r, g, b) or (r, g, b, a) tuple or a 0xRRGGBB int (opaque).
        The pixels are replaced, not blended. A rect of no width or height
        fills nothing. Raises ZentilError with the library's reason when the
        surface cannot be filled."""
        r, g, b, a = _color(color)
        area = _rect(rect)
        if area is None:
            return
        if not pxlDrawColor(self, a, r, g, b, *area):
            raise ZentilError("Surface.fill failed: %s" % _reason())

    def blit(self, src, x, y, rect=None, opacity=255):
        """Draws src (a Surface), or its area rect (x, y, width, height; None:
        all of it), with its top-left corner at (x, y), blending each pixel
        by its alpha scaled by opacity (0 to 255) as pxlDraw32 does; this
        surface's alpha is kept. Parts outside either surface are clipped
        away; an opacity of 0 or a rect of no width or height draws nothing.
        Raises ZentilError with the library's reason when either surface is
        not a 32-bit surface with addressable pixels."""
        opacity = _byte(opacity, "opacity")
        area = _rect(rect)
        if area is None or opacity == 0:
            return
        if not pxlDraw32(self, x, y, src, *area, opacity):
            raise ZentilError("Surface.blit failed: %s" % _reason())

    def draw_transformed(self, src, x, y, angle=0.0, scale=1.0, rect=None, pivot=None, opacity=255,
                         tint=0xFFFFFFFF, smooth=False):
        """Draws src (or its rect, (x, y, width, height)) turned, scaled and
        tinted, with pxlDrawTransformed: the pivot (a point of the rect, in
        pixels from its top-left corner as cut to src; None: its centre) lands on (x, y)
        (pixels, fractions kept to 1/256), turned clockwise by angle degrees
        and scaled by scale (a number, or (across, down); a negative one
        mirrors), multiplied by tint (0xAARRGGBB), blended with opacity
        (0 to 255), bilinear when smooth. Raises ZentilError with the
        library's reason when it cannot be drawn."""
        opacity = _byte(opacity, "opacity")
        tint = _integer(tint, 0, 0xFFFFFFFF, "tint")
        area = _rect(rect)
        if area is None or opacity == 0:
            return
        sx, sy, w, h = area
        across, down = (scale, scale) if not isinstance(scale, (tuple, list)) else scale
        if pivot is None:
            # The centre of the rectangle as the call cuts it to src (the
            # pivot is measured from the cut rectangle's corner), as
            # pxlDrawTransformedSprite centres it.
            sw, sh = pxlGetWidth(src), pxlGetHeight(src)
            pw = min(sx + (w if w > 0 else sw), sw) - max(sx, 0)
            ph = min(sy + (h if h > 0 else sh), sh) - max(sy, 0)
            pivot = (pw / 2, ph / 2)

        def fixed(value, one, what):
            return _integer(round(value * one), _INT_MIN, _INT_MAX, what)

        item = ZentilTransform(fixed(x, 256, "x"), fixed(y, 256, "y"), sx, sy, w, h,
                               fixed(pivot[0], 256, "pivot"), fixed(pivot[1], 256, "pivot"),
                               fixed(across, 65536, "scale"), fixed(down, 65536, "scale"),
                               round(angle * 65536 / 360) & 0xFFFF, opacity, tint,
                               FILTER_BILINEAR if smooth else 0)
        if not pxlDrawTransformed(self, src, ctypes.addressof(item), 1):
            raise ZentilError("Surface.draw_transformed failed: %s" % _reason())

    def draw_text(self, text, x, y, color=0xFFFFFF, size=None):
        """Draws one line of text (str, as UTF-8) with its top-left corner at
        (x, y) in the font of set_font, size pixels high (the em; None: the
        size of set_font), in color ((r, g, b) or 0xRRGGBB), with
        pxlDrawTextUTF8: on a clear surface the text keeps its coverage as
        alpha, ready to blit. Returns the (width, height) it covers. Raises
        ZentilError with the library's reason when it cannot be drawn."""
        r, g, b, a = _color(color)
        if a != 255:
            raise ValueError("text is drawn in an opaque colour; blit its surface with an opacity instead")
        height = _font_height(size)
        if not pxlDrawTextUTF8(self, _str_text(text), height, x, y, r, g, b):
            raise ZentilError("Surface.draw_text failed: %s" % _reason())
        return measure_text(text, height)

    def save_png(self, path):
        """Writes the surface to path as an 8-bit RGBA PNG (pxlSavePNG; a str
        path as UTF-8). Raises ZentilError with the library's reason, naming
        the file, when it cannot be written."""
        if not pxlSavePNG(self, path):
            raise ZentilError("Surface.save_png failed: %s" % _reason())

    @classmethod
    def convert(cls, bitmap, sx=0, sy=0, w=0, h=0):
        """A new 32-bit surface from part of any bitmap (pxlGet32bppDIB)."""
        return cls(pxlGet32bppDIB(bitmap, sx, sy, w, h))

    @property
    def handle(self):
        if self._handle is None:
            raise ZentilError("the surface has been deleted")
        return self._handle

    @property
    def _as_parameter_(self):
        return self.handle

    @property
    def width(self):
        return lib.pxlGetWidth(self.handle)

    @property
    def height(self):
        return lib.pxlGetHeight(self.handle)

    @property
    def bpp(self):
        return lib.pxlGetBPP(self.handle)

    @property
    def bits(self):
        """The address of the first byte of row 0, as an int (0 when the pixels
        cannot be addressed)."""
        return lib.pxlGetBits(self.handle) or 0

    def _buffer(self):
        bits = self.bits
        if self.bpp != 32 or not bits:
            raise ZentilError("not a 32-bit surface with addressable pixels")
        buffer = (ctypes.c_ubyte * (self.width * self.height * 4)).from_address(bits)
        # Every view and array made from the pixels holds this buffer, and
        # the buffer holds the bitmap, which the bitmap counts (weakly) to
        # know whether its pixels are still reachable.
        if self._bitmap is not None:
            bitmap = self._bitmap
            buffer._bitmap = bitmap
            bitmap.buffers = [ref for ref in bitmap.buffers if ref() is not None] + [weakref.ref(buffer)]
        else:
            buffer._surface = self
        return buffer

    @property
    def pixels(self):
        """A writable memoryview of the pixels: width x height x 4 bytes, row 0
        first, each pixel blue, green, red, alpha."""
        view = memoryview(self._buffer()).cast("B")
        self._views = [ref for ref in self._views if ref() is not None] + [weakref.ref(view)]
        return view

    def array(self):
        """A NumPy view of the pixels, shape (height, width, 4), uint8, BGRA.
        Writing to it changes the surface."""
        try:
            import numpy
        except ImportError:
            raise ImportError("Surface.array needs NumPy; Surface.pixels works without it") from None
        return numpy.frombuffer(self._buffer(), dtype=numpy.uint8).reshape(self.height, self.width, 4)

    def delete(self):
        """Gives up the surface: the pixels views it handed out are released
        and the object can no longer be used. An owned bitmap is deleted
        (pxlDelete) now, or, while slices, memoryviews or arrays made from
        its pixels live on or a MemoryDC has it selected, when the last of
        them goes. Returns pxlDelete's result when it ran now, else 1."""
        for ref in self._views:
            view = ref()
            if view is not None:
                try:
                    view.release()
                except BufferError:
                    pass  # something made from the view holds it, and with it the bitmap
        self._views = []
        self._handle = None
        bitmap, self._bitmap = self._bitmap, None
        if bitmap is None:
            return 1
        outcome = bitmap.outcome
        del bitmap  # the last reference, unless a view, an array or a MemoryDC holds one
        return outcome[0] if outcome else 1

    close = delete

    def detach(self):
        """Gives up ownership and returns the handle; the caller deletes it.
        Raises BufferError while views or arrays of the pixels live or a
        MemoryDC has the surface selected, since the caller could then
        delete the bitmap under them."""
        handle = self.handle
        bitmap = self._bitmap
        if bitmap is not None:
            if any(ref() is not None for ref in bitmap.buffers) or bitmap.selections:
                raise BufferError("the surface cannot be detached while views or arrays of its pixels live "
                                  "or a MemoryDC has it selected")
            bitmap.finalizer.detach()
        self._bitmap = None
        self._handle = None
        self._views = []
        return handle

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.delete()

    def __repr__(self):
        if self._handle is None:
            return "<zentil.Surface deleted>"
        return "<zentil.Surface %d x %d, %d bpp>" % (self.width, self.height, self.bpp)


class MemoryDC:
    """A memory device context with a surface selected into it, for the DC
    variants (pxlDrawDC, pxlDrawKeyDC, pxlDrawAlphaDC, pxlDrawFontDC):

        with zentil.MemoryDC(back) as dc:
            zentil.pxlDrawDC(dc, 0, 0, sprite, 0, 0, 0, 0)

    On leaving, the surface is selected out and the context deleted. While
    the context is open it keeps the surface's bitmap: a Surface deleted
    inside the block is deleted when the block ends."""

    def __init__(self, surface):
        self._surface = surface
        self._dc = None
        self._old = None
        self._bitmap = None

    def __enter__(self):
        dc = CreateCompatibleDC(None)
        if not dc:
            raise ZentilError("CreateCompatibleDC failed")
        try:
            old = SelectObject(dc, self._surface)
        except BaseException:
            DeleteDC(dc)
            raise
        if not old:
            DeleteDC(dc)
            raise ZentilError("the surface could not be selected into a device context")
        self._dc, self._old = dc, old
        self._bitmap = getattr(self._surface, "_bitmap", None)
        if self._bitmap is not None:
            self._bitmap.selections += 1
        return self

    def __exit__(self, *exc):
        if self._dc is None:
            return
        lib.SelectObject(self._dc, self._old)
        lib.DeleteDC(self._dc)
        self._dc = None
        bitmap, self._bitmap = self._bitmap, None
        if bitmap is not None:
            bitmap.selections -= 1
        del bitmap  # a Surface deleted inside the block is deleted here

    @property
    def _as_parameter_(self):
        if self._dc is None:
            raise ZentilError("the device context is not open")
        return self._dc


# ---------------------------------------------------------------------------
# The friendly layer: keyword arguments with the library's defaults, colours
# as tuples or ints, and ZentilError where a call returns 0. The surface
# methods (Surface.load, from_array, fill, blit, draw_text, save_png) are
# above; the raw calls keep their C meaning.
# ---------------------------------------------------------------------------

# The font description the library starts with.
DEFAULT_FACE = "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af"  # "ＭＳ ゴシック", in Shift-JIS 13 bytes
FW_NORMAL, FW_BOLD = 400, 700
ANSI_CHARSET, DEFAULT_CHARSET, SHIFTJIS_CHARSET = 0, 1, 128
ANTIALIASED_QUALITY = 4
FF_MODERN_FIXED_PITCH = 0x31  # FF_MODERN | FIXED_PITCH

# The size in pixels (the em) of text drawn through the friendly layer when
# the call names none; set_font changes it.
_font_size = 16


def version():
    """The library's version, e.g. "0.2.0"."""
    return zentilVersion()


__version__ = version()


def _reason():
    return last_error() or "no reason given"


def _byte(value, what):
    number = _integer(value, _INT_MIN, _INT_MAX, what)
    if not 0 <= number <= 255:
        raise ValueError("%s must be 0 to 255, not %d" % (what, number))
    return number


def _color(color):
    """(r, g, b, a) from (r, g, b), (r, g, b, a) or 0xRRGGBB (alpha 255)."""
    if isinstance(color, (tuple, list)):
        if len(color) not in (3, 4):
            raise ValueError("a colour is (r, g, b) or (r, g, b, a), not %d values" % len(color))
        parts = [_byte(v, name) for v, name in zip(color, ("red", "green", "blue", "alpha"))]
        return tuple(parts) if len(parts) == 4 else tuple(parts) + (255,)
    if isinstance(color, bool):
        raise TypeError("a colour is (r, g, b), (r, g, b, a) or 0xRRGGBB, not bool")
    try:
        number = operator.index(color)
    except TypeError:
        raise TypeError("a colour is (r, g, b), (r, g, b, a) or 0xRRGGBB, not %s" % type(color).__name__) from None
    if not 0 <= number <= 0xFFFFFF:
        raise ValueError("a colour int is 0xRRGGBB (0 to 0xFFFFFF), not %#x; give alpha in a tuple" % number)
    return number >> 16, (number >> 8) & 255, number & 255, 255


def _rect(rect):
    """The x, y, w, h of rect for the C calls: None is the whole surface
    (0, 0, 0, 0, as C's 0 sizes mean full size); a rect of no width or
    height gives None, since C would take it as full size too."""
    if rect is None:
        return 0, 0, 0, 0
    try:
        x, y, w, h = rect
    except (TypeError, ValueError):
        raise TypeError("a rect is (x, y, width, height), not %r" % (rect,)) from None
    x, y, w, h = (_integer(v, _INT_MIN, _INT_MAX, "a 32-bit int") for v in (x, y, w, h))
    return (x, y, w, h) if w > 0 and h > 0 else None


def _str_text(text):
    if not isinstance(text, str):
        raise TypeError("text must be str, not %s" % type(text).__name__)
    return text


def _font_height(size):
    size = _font_size if size is None else _integer(size, _INT_MIN, _INT_MAX, "a text size")
    if size < 1:
        raise ValueError("a text size is at least 1 pixel, not %d" % size)
    return -size


def set_font(face=DEFAULT_FACE, size=16, weight=FW_BOLD, charset=SHIFTJIS_CHARSET,
             pitch_and_family=FF_MODERN_FIXED_PITCH, quality=ANTIALIASED_QUALITY,
             italic=False, underline=False, strikeout=False):
    """Replaces the library's font description (pxlSetFont) with these
    settings, each left out taking the value the library starts with, and
    sets the size in pixels (the em) of text that draw_text and text_size
    are given none for. face is str (encoded as the raw calls encode text)
    or bytes, at most 31 bytes, which the library would otherwise cut."""
    global _font_size
    name = _text_bytes(face, text_encoding, "the face name")
    if len(name) > 31:
        raise ValueError("a face name is at most 31 bytes, not %d: %r" % (len(name), face))
    size = _integer(size, _INT_MIN, _INT_MAX, "a text size")
    if size < 1:
        raise ValueError("a text size is at least 1 pixel, not %d" % size)
    weight = _integer(weight, _INT_MIN, _INT_MAX, "a weight")
    if not 0 <= weight <= 1000:
        raise ValueError("a weight is 0 to 1000, not %d" % weight)
    values = [_byte(v, what) for v, what in ((charset, "charset"), (pitch_and_family, "pitch_and_family"),
                                             (quality, "quality"))]
    styles = [1 if flag else 0 for flag in (italic, underline, strikeout)]
    pxlSetFont(name, weight, *values, *styles)
    _font_size = size


def text_size(text, size=None):
    """The (width, height) one line of text (str) covers when draw_text draws
    it at size (None: the size of set_font)."""
    return measure_text(_str_text(text), _font_height(size))


def draw_map(dest, lower, upper=None, scroll_x=0, scroll_y=0, x=0, y=0):
    """Draws the visible window of the map, scrolled by (scroll_x, scroll_y)
    pixels, at (x, y) of dest: the lower tiles and the upper tiles without
    the priority flag (tmlDrawMap; upper may be None). Raises ZentilError
    with the library's reason when no map is loaded."""
    if not tmlDrawMap(dest, lower, upper, scroll_x, scroll_y, x, y):
        raise ZentilError("draw_map failed: %s" % _reason())


def draw_priority_map(dest, upper, scroll_x=0, scroll_y=0, x=0, y=0):
    """Draws the priority upper tiles over what was drawn since draw_map, with
    the same scroll and position (tmlDrawPriorityMap). Raises ZentilError
    with the library's reason when no map is loaded."""
    if not tmlDrawPriorityMap(dest, upper, scroll_x, scroll_y, x, y):
        raise ZentilError("draw_priority_map failed: %s" % _reason())


def set_map_view_size(width, height):
    """Sets the number of cells drawn across and down (tmlSetMapViewSize)."""
    tmlSetMapViewSize(width, height)


# ---------------------------------------------------------------------------
# Maps made and edited from Python
# ---------------------------------------------------------------------------

# Counts the calls of this module that replaced or released the library's map,
# so that a Map tells when it was replaced even by a map that the allocator
# put at the same address.
_map_changes = [0]
# The map time as Map.time last set it.
_map_time = [0]


def _counting_map_change(call):
    def counted(*args):
        # A refused call leaves the map as it was; a load that fails after
        # opening its file releases it.
        before = lib.tmlGetMapData()
        result = call(*args)
        if result != 0 or lib.tmlGetMapData() != before:
            _map_changes[0] += 1
        return result

    counted.__name__ = counted.__qualname__ = call.__name__
    counted.__doc__ = call.__doc__
    return counted


for _name in ("tmlLoadMapData", "tmlDeleteMapData", "tmlNewMapData"):
    setattr(_module, _name, _counting_map_change(getattr(_module, _name)))
del _name


# The map file's layout as zentil.h publishes it (ZENTIL_TILE_SIZE and the
# rest, without the prefix); the tests hold these to the header's values.
TILE_SIZE, SHEET_COLUMNS = 32, 16
# Bits of a cell's flags byte.
CELL_HIT_ALL, CELL_HIT_LEFT, CELL_HIT_UP, CELL_PRIORITY = 0x01, 0x02, 0x04, 0x10


def map_cell(lower=0, flags=0, upper=0, spare=0):
    """A cell as the map calls take it: lower | flags << 8 | upper << 16 |
    spare << 24, its four bytes as the map file holds them. Each part is 0
    to 255 (ValueError otherwise); upper 0 means no upper tile."""
    parts = [_byte(v, what) for v, what in ((lower, "lower"), (flags, "flags"), (upper, "upper"),
                                            (spare, "spare"))]
    return parts[0] | parts[1] << 8 | parts[2] << 16 | parts[3] << 24


class Map:
    """The library's map, made (Map.new) or loaded (Map.load) from Python.

    The library holds one map for the whole process, so a Map stands for the
    map it made or loaded for as long as that map stays loaded: once another
    load, new map or delete replaces it (from this object, another one or the
    module's raw calls; calls through zentil.lib itself are told only by the
    cells' address and the size), every method but size raises ZentilError. Cells are ints as
    map_cell builds them (lower tile, flags, upper tile and spare byte,
    little-endian). Failures raise ZentilError with the library's reason.

        world = zentil.Map.new(width=40, height=30)
        world.set(col=3, row=2, cell=zentil.map_cell(lower=5, flags=zentil.CELL_HIT_ALL))
        world.cells()[0, :] = zentil.map_cell(lower=1)   # the top row, with NumPy
        world.save("world.map")
        world.animate(layer="lower", tile=5, frames=[5, 6, 7], durations=200)
        world.time = 250                                  # each frame, from the host's clock
    """

    def __init__(self, _address):
        # Made by new and load only: the cells' address tells this map from
        # the ones that replace it.
        self._address = _address
        self._change = _map_changes[0]
        self._width, self._height = map_size()

    @classmethod
    def new(cls, width, height):
        """Replaces the loaded map with a width x height map of 0 cells
        (tmlNewMapData) and returns it. A negative size or one over the
        library's limit raises ZentilError, the old map staying loaded."""
        if not tmlNewMapData(width, height):
            raise ZentilError("Map.new failed: %s" % _reason())
        return cls(tmlGetMapData())

    @classmethod
    def load(cls, path):
        """Loads the map file at path as load_map does (tmlLoadMapData, a str
        path in the ANSI code page on Windows) and returns it."""
        load_map(path)
        return cls(tmlGetMapData())

    @property
    def size(self):
        """(width, height) in cells."""
        return self._width, self._height

    @property
    def width(self):
        return self._width

    @property
    def height(self):
        return self._height

    @property
    def loaded(self):
        """Whether this map is still the library's map."""
        return (self._address is not None and self._change == _map_changes[0] and tmlGetMapData() == self._address
                and map_size() == self.size)

    def _check(self, what):
        if not self.loaded:
            raise ZentilError("Map.%s: this map is no longer loaded (another map replaced it, or it was deleted)"
                              % what)

    def get(self, col, row):
        """The cell at (col, row) as an int; ZentilError outside the map."""
        self._check("get")
        value = ctypes.c_uint32()
        if not tmlGetMapCell(col, row, ctypes.byref(value)):
            raise ZentilError("Map.get failed: %s" % _reason())
        return value.value

    def set(self, col, row, cell):
        """Sets the cell at (col, row) to cell (0 to 2**32 - 1, as map_cell
        makes); ZentilError outside the map."""
        self._check("set")
        if not tmlSetMapCell(col, row, cell):
            raise ZentilError("Map.set failed: %s" % _reason())

    def cells(self):
        """A writable NumPy view of the cells, shape (height, width), dtype
        little-endian uint32, of the memory tmlGetMapData lends: writing to
        it changes the map. The view is only valid while this map stays
        loaded: after the next load, new map or delete the memory is freed,
        and reading or writing the view then is undefined (it may crash), so
        drop it, or copy it, before the map is replaced."""
        self._check("cells")
        import numpy
        count = self._width * self._height
        if not count:
            return numpy.zeros((self._height, self._width), dtype="<u4")
        buffer = (ctypes.c_uint8 * (4 * count)).from_address(self._address)
        return numpy.frombuffer(buffer, dtype="<u4").reshape(self._height, self._width)

    def save(self, path):
        """Writes the map to path as a map file (tmlSaveMapData; a str path as
        UTF-8 on every system), replacing a file there whole. Raises
        ZentilError with the library's reason, naming the file, when it
        cannot be written."""
        self._check("save")
        if not tmlSaveMapData(path):
            raise ZentilError("Map.save failed: %s" % _reason())

    # Tile animations describe the sheets, not the map: the library keeps
    # them (and the time) when maps are loaded, made or deleted, so these
    # work whether or not this map is still loaded.

    def animate(self, *, layer, tile, frames=(), durations=()):
        """Animates tile `tile` of layer `layer` ("lower" or 0, "upper" or
        1): frames[i] shown for durations[i] milliseconds, over and over
        (tmlSetTileAnimation). durations may be one int for every frame. No
        frames removes the animation. Raises ZentilError with the library's
        reason for what it refuses (upper tile 0, an upper frame 0, a
        duration of 0 or less, more than ZENTIL_ANIMATION_MAX_FRAMES frames),
        ValueError for an unknown layer or lists of different lengths.

            world.animate(layer="lower", tile=5, frames=[5, 6, 7], durations=200)
        """
        layers = {"lower": 0, "upper": 1, 0: 0, 1: 1}
        if not isinstance(layer, (str, int)) or layer not in layers:
            raise ValueError("layer must be 'lower', 'upper', 0 or 1, not %r" % (layer,))
        frames = list(frames)
        if isinstance(durations, int):
            durations = [durations] * len(frames)
        durations = list(durations)
        if len(durations) != len(frames):
            raise ValueError("%d frames but %d durations" % (len(frames), len(durations)))
        frame_array = (ctypes.c_ubyte * max(len(frames), 1))()
        duration_array = (ctypes.c_int * max(len(frames), 1))()
        for i, (frame, ms) in enumerate(zip(frames, durations)):
            frame_array[i] = _integer(frame, 0, 255, "a tile 0 to 255")
            duration_array[i] = _integer(ms, _INT_MIN, _INT_MAX, "a 32-bit int")
        if not tmlSetTileAnimation(layers[layer], tile, frame_array, duration_array, len(frames)):
            raise ZentilError("Map.animate failed: %s" % _reason())

    def load_animations(self, path):
        """Replaces every tile animation with those of the animation file at
        path (tmlLoadTileAnimations; a str path as UTF-8), as zentil-map
        from-tiled writes beside a map (MAP.map.anim). A bad file changes
        nothing and raises ZentilError naming its line and column."""
        if not tmlLoadTileAnimations(path):
            raise ZentilError("Map.load_animations failed: %s" % _reason())

    @property
    def time(self):
        """The map time in milliseconds that picks the animation frames
        (tmlSetMapTime), as last set from Python; 0 at first."""
        return _map_time[0]

    @time.setter
    def time(self, milliseconds):
        tmlSetMapTime(milliseconds)
        _map_time[0] = int(milliseconds)

    def delete(self):
        """Releases the map (tmlDeleteMapData) if it is still loaded; views
        from cells() must not be used afterwards."""
        if self.loaded:
            tmlDeleteMapData()
        self._address = None

    def __repr__(self):
        return "<zentil.Map %d x %d%s>" % (self._width, self._height, "" if self.loaded else ", not loaded")
