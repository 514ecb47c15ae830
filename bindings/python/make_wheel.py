#!/usr/bin/env python3
"""Builds the zentil wheel from a build tree, with no network.

    make_wheel.py --library LIB --platform TAG --version X.Y.Z --work DIR --out DIR

LIB is the built native library (libzentil.so.0.N.N or zentil.dll), bundled
as zentil/native/libzentil.so.0 or zentil/native/zentil.dll; TAG is the
wheel's platform tag (linux_x86_64, win32, win_amd64). The package is laid
out in DIR/stage (the module as zentil/__init__.py, its stub, py.typed, the
library, pyproject.toml, the licence and a README) and built by
`python -m build --wheel --no-isolation` with the interpreter's own
setuptools and wheel. The wheel is tagged py3-none-TAG: the module is plain
Python that loads the library with ctypes, so any Python 3 takes it, on the
one platform its library is for. Prints the wheel's path.
"""

import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))

README = """zentil for Python
=================

A small, fast 2D graphics library for games: surfaces, blits, pixel
operations, PNG and BMP files, text and a tile map. The wheel bundles the
native library; nothing else is needed.

    import zentil
    with zentil.Surface.new(320, 240) as back, zentil.Surface.load("hero.png") as hero:
        back.fill((20, 30, 60))
        back.blit(hero, 10, 10)
        back.draw_text("Score 100", 8, 8, color=0xFFFFFF, size=16)
        back.save_png("screen.png")

Every C call is also there under its own name with its C meaning
(zentil.pxlDraw32, zentil.tmlDrawMap, ...).
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--library", required=True)
    parser.add_argument("--platform", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    stage = os.path.join(args.work, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    package = os.path.join(stage, "zentil")
    os.makedirs(os.path.join(package, "native"))
    shutil.copyfile(os.path.join(HERE, "zentil.py"), os.path.join(package, "__init__.py"))
    shutil.copyfile(os.path.join(HERE, "zentil.pyi"), os.path.join(package, "__init__.pyi"))
    open(os.path.join(package, "py.typed"), "w").close()
    name = "zentil.dll" if args.platform.startswith("win") else "libzentil.so.0"
    shutil.copyfile(args.library, os.path.join(package, "native", name))
    shutil.copyfile(os.path.join(HERE, "pyproject.toml"), os.path.join(stage, "pyproject.toml"))
    shutil.copyfile(os.path.join(SOURCE, "LICENSE"), os.path.join(stage, "LICENSE"))
    with open(os.path.join(stage, "README.md"), "w") as f:
        f.write(README)
    with open(os.path.join(stage, "VERSION"), "w") as f:
        f.write(args.version + "\n")
    # setuptools' bdist_wheel takes the platform tag from here.
    with open(os.path.join(stage, "setup.cfg"), "w") as f:
        f.write("[bdist_wheel]\nplat_name = %s\n" % args.platform)

    os.makedirs(args.out, exist_ok=True)
    wheel = os.path.join(args.out, "zentil-%s-py3-none-%s.whl" % (args.version, args.platform))
    if os.path.exists(wheel):
        os.remove(wheel)
    # The build writes its scratch files (build/, *.egg-info) into the stage.
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1", SOURCE_DATE_EPOCH="1767225600")
    done = subprocess.run([sys.executable, "-m", "build", "--wheel", "--no-isolation", "--skip-dependency-check",
                           "--outdir", os.path.abspath(args.out), "."], cwd=stage, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0 or not os.path.exists(wheel):
        sys.stderr.write(done.stdout)
        sys.stderr.write("make_wheel: no %s was built\n" % wheel)
        return 1
    print(wheel)
    return 0


if __name__ == "__main__":
    sys.exit(main())
