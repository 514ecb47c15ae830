#!/usr/bin/env python3
"""Checks a zentil wheel.

    check_wheel.py contents WHEEL --platform TAG
        The wheel holds exactly the package (the module as zentil/__init__.py,
        the tree's own file; its stub; py.typed; the library for TAG under
        zentil/native/) and its metadata, tagged py3-none-TAG, at the
        version of its name.
    check_wheel.py install WHEEL --work DIR
        Installs the wheel as a user does: a fresh venv (with the system's
        site packages, for NumPy and pytest), `pip install --no-index`, and
        with no ZENTIL_LIBRARY, LD_LIBRARY_PATH or PYTHONPATH, imports
        zentil from an empty folder and loads a PNG file; then runs the
        module's tests, copied outside the source tree, against the
        installed package.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def fail(message):
    sys.stderr.write("check_wheel: %s\n" % message)
    sys.exit(1)


def library_kind(data):
    """'ELF x86-64', 'ELF i386', 'PE i386', 'PE x86-64' or None."""
    if data[:4] == b"\x7fELF" and len(data) > 20:
        return {3: "ELF i386", 62: "ELF x86-64", 183: "ELF aarch64"}.get(struct.unpack_from("<H", data, 18)[0])
    if data[:2] == b"MZ" and len(data) > 64:
        at = struct.unpack_from("<I", data, 0x3C)[0]
        if data[at:at + 4] == b"PE\0\0":
            return {0x014C: "PE i386", 0x8664: "PE x86-64"}.get(struct.unpack_from("<H", data, at + 4)[0])
    return None


EXPECTED_KIND = {"linux_x86_64": "ELF x86-64", "linux_i686": "ELF i386", "linux_aarch64": "ELF aarch64",
                 "win32": "PE i386", "win_amd64": "PE x86-64"}


def contents(wheel, platform):
    name = os.path.basename(wheel)
    parts = name[:-len(".whl")].split("-")
    if len(parts) != 5 or parts[0] != "zentil" or parts[2:] != ["py3", "none", platform]:
        fail("%s is not named zentil-VERSION-py3-none-%s.whl" % (name, platform))
    version = parts[1]
    library = "zentil/native/" + ("zentil.dll" if platform.startswith("win") else "libzentil.so.0")
    info = "zentil-%s.dist-info/" % version
    want = {"zentil/__init__.py", "zentil/__init__.pyi", "zentil/py.typed", library,
            info + "METADATA", info + "WHEEL", info + "RECORD", info + "top_level.txt", info + "LICENSE"}
    with zipfile.ZipFile(wheel) as z:
        got = {n for n in z.namelist() if not n.endswith("/")}
        if got != want:
            fail("%s: missing %s, unexpected %s" % (name, sorted(want - got) or "nothing", sorted(got - want) or "nothing"))
        for packed, source in (("zentil/__init__.py", "bindings/python/zentil.py"),
                               ("zentil/__init__.pyi", "bindings/python/zentil.pyi"), (info + "LICENSE", "LICENSE")):
            with open(os.path.join(SOURCE, source), "rb") as f:
                if z.read(packed) != f.read():
                    fail("%s: %s is not the tree's %s" % (name, packed, source))
        kind = library_kind(z.read(library))
        if kind != EXPECTED_KIND[platform]:
            fail("%s: %s is %s, not %s" % (name, library, kind, EXPECTED_KIND[platform]))
        wheel_info = z.read(info + "WHEEL").decode().splitlines()
        for line in ("Tag: py3-none-%s" % platform, "Root-Is-Purelib: true"):
            if line not in wheel_info:
                fail("%s: WHEEL lacks %r" % (name, line))
        metadata = z.read(info + "METADATA").decode().splitlines()
        for line in ("Name: zentil", "Version: %s" % version):
            if line not in metadata:
                fail("%s: METADATA lacks %r" % (name, line))
        top = z.read(info + "top_level.txt").decode().split()
        if top != ["zentil"]:
            fail("%s: top_level.txt is %r" % (name, top))
    print("%s: %d files, as expected" % (name, len(got)))


def write_png(path):
    """A 3 x 2 8-bit RGBA PNG: row 0 opaque red, row 1 half-transparent blue."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"\0" + bytes((255, 0, 0, 255)) * 3 + b"\0" + bytes((0, 0, 255, 128)) * 3
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


USER_CODE = """
import os, sys, zentil
with zentil.Surface.load("x.png") as s:
    print(zentil.__file__)
    print(zentil.lib._name)
    print(zentil.__version__, s.size, bytes(s.pixels[:4]).hex(), bytes(s.pixels[-4:]).hex())
"""


def install(wheel, work):
    work = os.path.abspath(work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    venv = os.path.join(work, "venv")
    python = os.path.join(venv, "bin", "python")
    env = {k: v for k, v in os.environ.items() if k not in ("ZENTIL_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH")}
    env.update(PYTHONDONTWRITEBYTECODE="1", PIP_DISABLE_PIP_VERSION_CHECK="1", PIP_NO_INPUT="1")

    def run(args, cwd=work, **extra):
        done = subprocess.run(args, cwd=cwd, env=dict(env, **extra), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            fail("%s failed (%d):\n%s" % (" ".join(args), done.returncode, done.stdout))
        return done.stdout

    run([sys.executable, "-m", "venv", "--system-site-packages", venv])
    run([python, "-m", "pip", "install", "--no-index", "--no-deps", "--quiet", os.path.abspath(wheel)])

    # As a user would: no variables, an empty folder with one PNG file.
    user = os.path.join(work, "user")
    os.makedirs(user)
    write_png(os.path.join(user, "x.png"))
    lines = run([python, "-c", USER_CODE], cwd=user).split("\n")
    module, library, summary = lines[0], lines[1], lines[2]
    installed = run([python, "-c", "import sysconfig; print(sysconfig.get_paths()['purelib'])"]).strip()
    if module != os.path.join(installed, "zentil", "__init__.py"):
        fail("zentil was imported from %s, not from the venv's %s" % (module, installed))
    if library != os.path.join(installed, "zentil", "native", "libzentil.so.0"):
        fail("the library loaded is %s, not the bundled one" % library)
    version, rest = summary.split(" ", 1)
    if rest != "(3, 2) 0000ffff ff000080":
        fail("the PNG file loaded as %s" % rest)
    print("installed %s: zentil %s from %s" % (os.path.basename(wheel), version, module))

    # The module's tests, outside the source tree, against the installed
    # package; the source tree gives them only their data files.
    tests = os.path.join(work, "tests")
    shutil.copytree(os.path.join(HERE, "tests"), tests, ignore=shutil.ignore_patterns("__pycache__"))
    out = run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider", tests], ZENTIL_SOURCE_DIR=SOURCE,
              ZENTIL_EXPECT_INSTALLED=installed)
    print(out.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("contents")
    c.add_argument("wheel")
    c.add_argument("--platform", required=True)
    i = sub.add_parser("install")
    i.add_argument("wheel")
    i.add_argument("--work", required=True)
    args = parser.parse_args()
    if args.command == "contents":
        contents(args.wheel, args.platform)
    else:
        install(args.wheel, args.work)


if __name__ == "__main__":
    main()
