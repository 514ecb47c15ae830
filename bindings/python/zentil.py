"""zentil for Python: the library's 44 calls through ctypes, with no build step.

The library is found in this order:

1. the file named by the environment variable ZENTIL_LIBRARY (only that one);
2. beside this module: ``libzentil.so.0`` or ``libzentil.so`` on Linux;
   ``zentil.dll``, then ``win64/zentil.dll`` or ``win32/zentil.dll`` by the
   interpreter's bitness, on Windows (a DLL of the other bitness is passed
   over, and named in the error if nothing else loads);
3. the system's search for the same names (on Linux the loader's path, e.g.
   LD_LIBRARY_PATH; on Windows the application's folder, System32 and the
   folders added with os.add_dll_directory).

Every export is declared with its argument and result types: handles and
pointers as pointers, so nothing is cut to 32 bits in a 64-bit process, and
tmlGetMapSize and tmlGetMapViewSize as 64-bit results. The exports are
attributes of this module under their own names and take the same arguments
as in C; a Surface or MemoryDC may stand wherever a handle goes, and text,
face names and paths may be given as str. The creators (pxlNew,
pxlGet32bppDIB, pxlLoad) raise ZentilError instead of returning 0; every
other call returns what the C call returns.

    import zentil
    with zentil.Surface.new(320, 240) as back, zentil.Surface.load("lower.bmp") as lower:
        zentil.load_map("world.map")
        zentil.tmlDrawMap(back, lower, None, 0, 0, 0, 0)
        first_pixel = bytes(back.pixels[:4])          # blue, green, red, alpha

The library keeps one map, one font description and one colour key for the
whole process, and is called from one thread at a time.
"""

import ctypes
import os
import struct
import sys
import weakref

__all__ = ["ZentilError", "Surface", "MemoryDC", "ZentilSprite", "lib", "load_library", "load_map", "map_size",
           "map_view_size", "text_encoding", "last_error", "sprite_dtype", "measure_text"]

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


def library_candidates(environ=None, here=None, windows=_WINDOWS, bits=_POINTER_BITS):
    """The places tried for the library, in order: (path or name, where) pairs,
    where "where" is "ZENTIL_LIBRARY", "beside the module" or "system"."""
    environ = os.environ if environ is None else environ
    here = os.path.dirname(os.path.abspath(__file__)) if here is None else here
    named = environ.get("ZENTIL_LIBRARY")
    if named:
        return [(named, "ZENTIL_LIBRARY")]
    beside = [os.path.join(here, name) for name in _library_names(windows)]
    if windows:
        beside.append(os.path.join(here, "win%d" % bits, "zentil.dll"))
    return [(p, "beside the module") for p in beside] + [(n, "system") for n in _library_names(windows)]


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

_int = ctypes.c_int
_handle = ctypes.c_void_p
_pointer = ctypes.c_void_p


def _encode_path(value):
    value = os.fspath(value)
    if isinstance(value, bytes):
        return value
    return value.encode("mbcs") if _WINDOWS else os.fsencode(value)


class _Path:
    """A file name: str and os.PathLike in the ANSI code page (Windows) or the
    file system's encoding; bytes as they are; None as a null pointer."""

    @classmethod
    def from_param(cls, value):
        return None if value is None else _encode_path(value)


class _Text:
    """Text or a face name: str encoded with text_encoding; bytes as they are;
    None as a null pointer."""

    @classmethod
    def from_param(cls, value):
        if value is None or isinstance(value, bytes):
            return value
        return str(value).encode(text_encoding)


class _Utf8:
    """Text or a path for the extensions, which take UTF-8 on every target:
    str and os.PathLike encoded as UTF-8; bytes as they are; None as a null
    pointer."""

    @classmethod
    def from_param(cls, value):
        if value is None or isinstance(value, bytes):
            return value
        return os.fspath(value).encode("utf-8")


class ZentilSprite(ctypes.Structure):
    """One sprite of pxlDraw32Batch: the arguments of one pxlDraw32 call."""
    _fields_ = [(name, ctypes.c_int32) for name in
                ("destX", "destY", "srcX", "srcY", "width", "height", "opacity")]


def sprite_dtype():
    """The NumPy dtype of a ZentilSprite, for building batches as arrays."""
    import numpy
    return numpy.dtype([(name, numpy.int32) for name, _ in ZentilSprite._fields_])


def _ints(n):
    return [_int] * n


# name: (result type, argument types). The order is the header's.
_EXPORTS = {
    "pxlNew": (_handle, _ints(2)),
    "pxlGet32bppDIB": (_handle, [_handle] + _ints(4)),
    "pxlDelete": (_int, [_handle]),
    "pxlGetWidth": (_int, [_handle]),
    "pxlGetHeight": (_int, [_handle]),
    "pxlGetBPP": (_int, [_handle]),
    "pxlGetBits": (_pointer, [_handle]),
    "pxlLoad": (_handle, [_Path] + _ints(4)),
    "pxlReload": (_int, [_handle, _Path] + _ints(4)),
    "pxlDraw": (_int, [_handle] + _ints(2) + [_handle] + _ints(4)),
    "pxlDrawDC": (_int, [_handle] + _ints(2) + [_handle] + _ints(4)),
    "pxlDrawEx": (_int, [_handle] + _ints(4) + [_handle] + _ints(4)),
    "pxlDrawKey": (_int, [_handle] + _ints(2) + [_handle] + _ints(7)),
    "pxlDrawKeyDC": (_int, [_handle] + _ints(2) + [_handle] + _ints(7)),
    "pxlDrawKeyEx": (_int, [_handle] + _ints(4) + [_handle] + _ints(7)),
    "pxlDrawAlpha": (_int, [_handle] + _ints(2) + [_handle] + _ints(5)),
    "pxlDrawAlphaDC": (_int, [_handle] + _ints(2) + [_handle] + _ints(5)),
    "pxlDrawAlphaEx": (_int, [_handle] + _ints(4) + [_handle] + _ints(5)),
    "pxlDrawColor": (_int, [_handle] + _ints(8)),
    "pxlChangeAlpha": (_int, [_handle] + _ints(5)),
    "pxlDraw32": (_int, [_handle] + _ints(2) + [_handle] + _ints(5)),
    "pxlDrawAddAlpha": (_int, [_handle] + _ints(2) + [_handle] + _ints(6)),
    "pxlAddColor": (_int, [_handle] + _ints(8)),
    "pxlMonotone": (_int, [_handle] + _ints(4)),
    "pxlHue": (_int, [_handle] + _ints(5)),
    "tmlLoadMapData": (_int, [_Path]),
    "tmlDeleteMapData": (None, []),
    "tmlGetMapData": (_pointer, []),
    "tmlGetMapSize": (ctypes.c_longlong, []),
    "tmlGetMapViewSize": (ctypes.c_longlong, []),
    "tmlSetMapViewSize": (None, _ints(2)),
    "tmlHitTestAll": (_int, _ints(2)),
    "tmlHitTestLeft": (_int, _ints(2)),
    "tmlHitTestUp": (_int, _ints(2)),
    "tmlGetColorKey": (ctypes.c_uint32, []),
    "tmlSetColorKey": (None, _ints(3)),
    "tmlGetColorKeyFlag": (_int, []),
    "tmlSetColorKeyFlag": (None, _ints(1)),
    "tmlDrawMap": (_int, [_handle] * 3 + _ints(4)),
    "tmlDrawPriorityMap": (_int, [_handle] * 2 + _ints(4)),
    "tmlDrawHitJudge": (_int, [_handle] + _ints(7)),
    "pxlSetFont": (None, [_Text] + _ints(7)),
    "pxlDrawFont": (_int, [_handle, _Text] + _ints(6)),
    "pxlDrawFontDC": (_int, [_handle, _Text] + _ints(6)),
    # Extensions
    "zentilVersion": (ctypes.c_char_p, []),
    "zentilGetError": (ctypes.c_char_p, []),
    "pxlLoadImage": (_handle, [_Utf8] + _ints(4)),
    "pxlSavePNG": (_int, [_handle, _Utf8]),
    "pxlDrawTextUTF8": (_int, [_handle, _Utf8] + _ints(6)),
    "pxlMeasureTextUTF8": (_int, [_Utf8, _int, ctypes.POINTER(_int), ctypes.POINTER(_int)]),
    "pxlMeasureText": (_int, [_Text, _int, ctypes.POINTER(_int), ctypes.POINTER(_int)]),
    "pxlDraw32Batch": (_int, [_handle, _handle, _pointer, _int]),
}

# The platform's calls a host needs to make a device context for the DC
# variants: the stand-in's, exported by the Linux library, or GDI32's.
_DC_CALLS = {
    "CreateCompatibleDC": (_handle, [_handle]),
    "SelectObject": (_handle, [_handle, _handle]),
    "DeleteDC": (_int, [_handle]),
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


lib = load_library()
_module = sys.modules[__name__]
for _name in list(_EXPORTS) + list(_DC_CALLS):
    setattr(_module, _name, getattr(lib, _name))
    __all__.append(_name)
del _name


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
    if not lib.tmlLoadMapData(path):
        raise ZentilError("tmlLoadMapData could not load %r as a map file: %s" % (path, last_error()))


def measure_text(text, font_height):
    """The (width, height) in pixels that one line of text takes in the
    library's font at font_height (not stored into the font record): a str
    is measured as UTF-8 text, as pxlDrawTextUTF8 draws it; bytes as text in
    the ANSI code page, as pxlDrawFont draws it. Empty text is 0 wide and the
    font's cell height high. Raises ZentilError, with the library's reason,
    when the font cannot be made."""
    width, height = _int(), _int()
    if isinstance(text, (bytes, bytearray)):
        call, name = lib.pxlMeasureText, "pxlMeasureText"
        text = bytes(text)
    else:
        call, name = lib.pxlMeasureTextUTF8, "pxlMeasureTextUTF8"
        text = str(text)
    if not call(text, font_height, ctypes.byref(width), ctypes.byref(height)):
        raise ZentilError("%s(%r, %d) failed: %s" % (name, text, font_height, last_error() or "no reason given"))
    return width.value, height.value


class Surface:
    """A 32-bit surface (any bitmap handle, in fact) that this object owns.

    Use it as a context manager, or call delete(); a surface that is still
    owned when the object is collected is deleted then. It stands wherever a
    handle goes in the library's calls. pixels and array() view its memory
    directly: they are valid until the surface is deleted (delete() releases
    the pixels views it handed out; arrays it cannot recall).
    """

    def __init__(self, handle, owned=True):
        if not handle:
            raise ZentilError("no surface: the handle is 0")
        self._handle = handle
        self._owned = owned
        self._views = []

    @classmethod
    def new(cls, width, height):
        """A blank width x height surface (pxlNew)."""
        return cls(lib.pxlNew(width, height))

    @classmethod
    def load(cls, path, sx=0, sy=0, w=0, h=0):
        """A surface from the BMP file at path (pxlLoad); raises ZentilError
        naming the path when it cannot be loaded."""
        return cls(lib.pxlLoad(path, sx, sy, w, h))

    @classmethod
    def convert(cls, bitmap, sx=0, sy=0, w=0, h=0):
        """A new 32-bit surface from part of any bitmap (pxlGet32bppDIB)."""
        return cls(lib.pxlGet32bppDIB(bitmap, sx, sy, w, h))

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
        # A view keeps the surface alive; the surface knows its views only
        # weakly, to release them when it is deleted.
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
        """Deletes the surface (pxlDelete) if this object owns it; then the
        object and its pixels views can no longer be used. Returns pxlDelete's
        result, or 1 when there was nothing to delete."""
        for ref in self._views:
            view = ref()
            if view is not None:
                try:
                    view.release()
                except BufferError:
                    pass  # a view of the view still holds it
        self._views = []
        handle, self._handle = self._handle, None
        if handle is None or not self._owned:
            return 1
        return lib.pxlDelete(handle)

    close = delete

    def detach(self):
        """Gives up ownership and returns the handle; the caller deletes it."""
        handle = self.handle
        self._owned = False
        self._handle = None
        return handle

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.delete()

    def __del__(self):
        if getattr(self, "_owned", False) and getattr(self, "_handle", None) is not None:
            try:
                lib.pxlDelete(self._handle)
            except Exception:
                pass

    def __repr__(self):
        if self._handle is None:
            return "<zentil.Surface deleted>"
        return "<zentil.Surface %d x %d, %d bpp>" % (self.width, self.height, self.bpp)


class MemoryDC:
    """A memory device context with a surface selected into it, for the DC
    variants (pxlDrawDC, pxlDrawKeyDC, pxlDrawAlphaDC, pxlDrawFontDC):

        with zentil.MemoryDC(back) as dc:
            zentil.pxlDrawDC(dc, 0, 0, sprite, 0, 0, 0, 0)

    On leaving, the surface is selected out and the context deleted."""

    def __init__(self, surface):
        self._surface = surface
        self._dc = None
        self._old = None

    def __enter__(self):
        dc = lib.CreateCompatibleDC(None)
        if not dc:
            raise ZentilError("CreateCompatibleDC failed")
        old = lib.SelectObject(dc, self._surface)
        if not old:
            lib.DeleteDC(dc)
            raise ZentilError("the surface could not be selected into a device context")
        self._dc, self._old = dc, old
        return self

    def __exit__(self, *exc):
        lib.SelectObject(self._dc, self._old)
        lib.DeleteDC(self._dc)
        self._dc = None

    @property
    def _as_parameter_(self):
        if self._dc is None:
            raise ZentilError("the device context is not open")
        return self._dc
