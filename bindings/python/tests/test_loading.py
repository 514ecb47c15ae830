"""Finding and loading the library, and the declarations of its calls
against the header."""

import ast
import ctypes
import os
import re
import shutil
import struct
import subprocess
import sys
from pathlib import Path

import pytest

import zentil
from conftest import SOURCE

MODULE = Path(zentil.__file__).resolve()
# The library the tests run against: the one ZENTIL_LIBRARY names, or, for
# an installed package, the one it bundles.
LIBRARY = Path(os.environ.get("ZENTIL_LIBRARY") or zentil.lib._name).resolve()
# Set when the tests run against an installed package: its site folder.
INSTALLED = os.environ.get("ZENTIL_EXPECT_INSTALLED")


def run_python(code, cwd, **env_changes):
    """Runs code in a fresh interpreter with the module of cwd; returns
    (exit code, output)."""
    env = {k: v for k, v in os.environ.items() if k not in ("ZENTIL_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH")}
    env.update(env_changes)
    env["PYTHONPATH"] = str(cwd)
    done = subprocess.run([sys.executable, "-c", code], cwd=cwd, env=env, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


@pytest.fixture
def module_alone(tmp_path):
    """A folder holding only a copy of the module."""
    shutil.copy(MODULE, tmp_path / "zentil.py")
    return tmp_path


def test_the_library_named_by_the_environment_or_bundled_is_loaded():
    if INSTALLED:
        assert MODULE == Path(INSTALLED, "zentil", "__init__.py").resolve()
        assert Path(zentil.lib._name) == Path(INSTALLED, "zentil", "native", LIBRARY.name)
    assert Path(zentil.lib._name).resolve() == LIBRARY


@pytest.fixture
def package_alone(tmp_path):
    """A folder holding the module as the package zentil, with its library
    bundled under zentil/native/ as the wheel installs it."""
    package = tmp_path / "zentil"
    (package / "native").mkdir(parents=True)
    shutil.copy(MODULE, package / "__init__.py")
    (package / "native" / "libzentil.so.0").symlink_to(LIBRARY)
    return tmp_path


def test_the_bundled_library_comes_before_the_environment(package_alone, tmp_path):
    bundled = package_alone / "zentil" / "native" / "libzentil.so.0"
    code, out = run_python("import zentil; print(zentil.lib._name)", tmp_path, ZENTIL_LIBRARY=str(tmp_path / "no.so"))
    assert code == 0, out
    assert out.strip() == str(bundled)
    got = zentil.library_candidates(environ={"ZENTIL_LIBRARY": "/x/lib.so"}, here=str(package_alone / "zentil"),
                                    windows=False)
    assert got == [(str(bundled), "bundled"), ("/x/lib.so", "ZENTIL_LIBRARY")]


@pytest.mark.parametrize("libdir", ["lib", "lib64"])
def test_an_installed_tree_finds_its_own_library(tmp_path, libdir):
    # cmake --install puts the module in share/zentil/python and the library in lib.
    python_dir = tmp_path / "share" / "zentil" / "python"
    python_dir.mkdir(parents=True)
    shutil.copy(MODULE, python_dir / "zentil.py")
    (tmp_path / libdir).mkdir()
    (tmp_path / libdir / "libzentil.so.0").symlink_to(LIBRARY)
    code, out = run_python("import zentil; print(zentil.lib._name)", python_dir)
    assert code == 0, out
    assert out.strip() == str(tmp_path / libdir / "libzentil.so.0")


def test_the_stub_declares_every_export_with_the_header_names():
    stub = MODULE.with_suffix(".pyi").read_text(encoding="utf-8")
    ast.parse(stub)
    for name, params in header_parameter_names().items():
        match = re.search(r"^def %s\(([^)]*)\)" % name, stub, re.M)
        assert match, "%s is not in the stub" % name
        got = [p.split(":")[0].strip() for p in match.group(1).split(",") if p.strip() not in ("", "/")]
        assert got == params, name
    for name in zentil.__all__:
        assert re.search(r"^(def|class) %s\b|^%s:" % (name, name), stub, re.M), "%s is not in the stub" % name


def test_a_library_beside_the_module_is_found(module_alone):
    (module_alone / "libzentil.so.0").symlink_to(LIBRARY)
    code, out = run_python("import zentil; print(zentil.lib._name)", module_alone)
    assert code == 0, out
    assert out.strip() == str(module_alone / "libzentil.so.0")


def test_the_system_search_finds_the_versioned_name(module_alone):
    code, out = run_python("import zentil; print(zentil.lib._name)", module_alone,
                           LD_LIBRARY_PATH=str(LIBRARY.parent))
    assert code == 0, out
    assert out.strip() == "libzentil.so.0"


def test_a_missing_library_named_by_the_environment_is_an_error_naming_it(module_alone):
    missing = module_alone / "nowhere" / "libzentil.so.0"
    code, out = run_python("import zentil", module_alone, ZENTIL_LIBRARY=str(missing))
    assert code != 0
    assert "ZentilError" in out and str(missing) in out and "no such file" in out


def test_a_file_that_is_not_a_library_is_an_error_with_the_loader_reason(module_alone):
    bogus = module_alone / "libzentil.so.0"
    bogus.write_bytes(b"not a shared object")
    code, out = run_python("import zentil", module_alone, ZENTIL_LIBRARY=str(bogus))
    assert code != 0
    assert str(bogus) in out and "ZENTIL_LIBRARY" in out


@pytest.mark.parametrize("windows, bits, expected", [
    (False, 64, ["HERE/libzentil.so.0", "HERE/libzentil.so", "libzentil.so.0", "libzentil.so"]),
    (True, 64, ["HERE/zentil.dll", "HERE/win64/zentil.dll", "zentil.dll"]),
    (True, 32, ["HERE/zentil.dll", "HERE/win32/zentil.dll", "zentil.dll"]),
])
def test_candidates_in_order(windows, bits, expected):
    got = zentil.library_candidates(environ={}, here="HERE", windows=windows, bits=bits)
    assert [p.replace(os.sep, "/") for p, _ in got] == expected


def test_the_environment_variable_is_the_only_candidate_when_set():
    got = zentil.library_candidates(environ={"ZENTIL_LIBRARY": "/x/zentil.dll"}, here="HERE", windows=True)
    assert got == [("/x/zentil.dll", "ZENTIL_LIBRARY")]


def pe_image(machine, pe_offset=0x80):
    head = bytearray(pe_offset + 24)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, pe_offset)
    head[pe_offset:pe_offset + 4] = b"PE\0\0"
    struct.pack_into("<H", head, pe_offset + 4, machine)
    return bytes(head)


@pytest.mark.parametrize("content, bits", [
    (pe_image(0x014C), 32),
    (pe_image(0x8664), 64),
    (pe_image(0x8664, pe_offset=0x40), 64),
    (pe_image(0x0166), None),             # a machine the module does not know
    (b"MZ" + b"\0" * 10, None),           # shorter than a DOS header
    (b"\x7fELF" + b"\0" * 100, None),
    (pe_image(0x014C)[:0x84], None),      # cut inside the PE signature
])
def test_pe_bits(tmp_path, content, bits):
    path = tmp_path / "zentil.dll"
    path.write_bytes(content)
    assert zentil.pe_bits(path) == bits


def test_a_dll_of_the_other_bitness_is_passed_over_with_a_reason(tmp_path, monkeypatch):
    other = 32 if zentil._POINTER_BITS == 64 else 64
    dll = tmp_path / "zentil.dll"
    dll.write_bytes(pe_image(0x014C if other == 32 else 0x8664))
    monkeypatch.setattr(zentil, "_WINDOWS", True)
    with pytest.raises(zentil.ZentilError) as error:
        zentil.load_library(str(dll))
    assert "a %d-bit DLL" % other in str(error.value)
    assert "win%d package" % zentil._POINTER_BITS in str(error.value)


# ---------------------------------------------------------------------------
# Declarations against the header and the module-definition file
# ---------------------------------------------------------------------------

# The module's argument types check the range of what they pass on: _Int
# as a C int, _Handle as a pointer.
C_TYPES = {
    "int": [ctypes.c_int, zentil._Int],
    "void": [None],
    "HBITMAP": [ctypes.c_void_p, zentil._Handle],
    "HDC": [ctypes.c_void_p, zentil._Handle],
    "void*": [ctypes.c_void_p],
    "long long": [ctypes.c_longlong],
    "COLORREF": [ctypes.c_uint32],
    "const char*": [zentil._Path, zentil._Text, zentil._Utf8, ctypes.c_char_p],
    "int*": [ctypes.POINTER(ctypes.c_int)],
    "unsigned int": [ctypes.c_uint32, zentil._UInt],
    "unsigned int*": [ctypes.POINTER(ctypes.c_uint32)],
    "const unsigned char*": [ctypes.POINTER(ctypes.c_ubyte)],
    "const int*": [ctypes.POINTER(ctypes.c_int)],
    "const ZentilSprite*": [ctypes.c_void_p, zentil._Handle],
    "const ZentilTransform*": [ctypes.c_void_p, zentil._Handle],
    "const ZentilTextStyle*": [ctypes.c_void_p, zentil._Handle],
}


def header_declarations():
    text = (SOURCE / "include" / "zentil.h").read_text(encoding="utf-8")
    found = {}
    for ret, name, args in re.findall(r"ZENTIL_API ([A-Za-z_][\w ]*\**) ZENTIL_CALL (\w+)\(([^)]*)\);", text, re.S):
        params = [] if args.strip() == "void" else [re.sub(r"\s*\b\w+$", "", a.strip()) for a in args.split(",")]
        found[name] = (" ".join(ret.split()), [" ".join(p.split()) for p in params])
    return found


def header_parameter_names():
    text = (SOURCE / "include" / "zentil.h").read_text(encoding="utf-8")
    return {name: [] if args.strip() == "void" else [re.search(r"(\w+)$", a.strip()).group(1) for a in args.split(",")]
            for name, args in re.findall(r"ZENTIL_CALL (\w+)\(([^)]*)\);", text, re.S)}


def test_the_map_layout_is_the_headers():
    text = (SOURCE / "include" / "zentil.h").read_text(encoding="utf-8")
    published = {name: int(value, 0) for name, value in
                 re.findall(r"^#define ZENTIL_(TILE_SIZE|SHEET_COLUMNS|CELL_\w+) (0x[0-9A-Fa-f]+|\d+)", text, re.M)}
    assert set(published) == {"TILE_SIZE", "SHEET_COLUMNS", "CELL_HIT_ALL", "CELL_HIT_LEFT", "CELL_HIT_UP",
                              "CELL_PRIORITY"}
    assert {name: getattr(zentil, name) for name in published} == published


def test_every_export_of_the_definition_file_is_declared_in_the_header_and_the_module():
    definitions = (SOURCE / "zentil.def").read_text()
    def_names = re.findall(r"^  (\w+)$", definitions, re.M)
    specified = re.findall(r"^  (\w+)$", definitions.split("; Extensions")[0], re.M)
    assert len(specified) == 44
    assert sorted(header_declarations()) == sorted(def_names)
    assert sorted(zentil._EXPORTS) == sorted(def_names)


@pytest.mark.parametrize("name", sorted(header_declarations()))
def test_the_module_declares_the_header_types(name):
    ret, params = header_declarations()[name]
    func = getattr(zentil.lib, name)
    assert func.restype in C_TYPES[ret], "%s returns %s" % (name, ret)
    assert len(func.argtypes) == len(params)
    for i, (declared, c_type) in enumerate(zip(func.argtypes, params)):
        assert declared in C_TYPES[c_type], "%s argument %d is %s" % (name, i + 1, c_type)


def test_the_size_results_keep_their_high_half():
    # With ctypes' default int result the height would be lost.
    zentil.tmlSetMapViewSize(7, -3)
    assert zentil.tmlGetMapViewSize() == (-3 << 32) | 7
    assert zentil.map_view_size() == (7, -3)


def test_pixel_addresses_are_whole_pointers():
    class BITMAP(ctypes.Structure):
        _fields_ = [("bmType", ctypes.c_int32), ("bmWidth", ctypes.c_int32), ("bmHeight", ctypes.c_int32),
                    ("bmWidthBytes", ctypes.c_int32), ("bmPlanes", ctypes.c_uint16),
                    ("bmBitsPixel", ctypes.c_uint16), ("bmBits", ctypes.c_void_p)]

    get_object = zentil.lib.GetObjectA
    get_object.restype = ctypes.c_int
    get_object.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
    # Large enough to be mapped on its own, high in a 64-bit address space.
    with zentil.Surface.new(1024, 1024) as s:
        info = BITMAP()
        assert get_object(s.handle, ctypes.sizeof(info), ctypes.byref(info)) == ctypes.sizeof(info)
        assert zentil.pxlGetBits(s) == info.bmBits == s.bits
        s.pixels[-4:] = b"\x01\x02\x03\x04"
        assert ctypes.string_at(info.bmBits + 1024 * 1024 * 4 - 4, 4) == b"\x01\x02\x03\x04"
