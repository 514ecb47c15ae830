#!/usr/bin/env python3
"""Runs zentil_differential over a range of seeds and gathers one log.

    run_seeds.py --seeds A-B --log FILE [--timeout SECONDS] -- PROGRAM [ARGS...]

PROGRAM ARGS --seeds A-B --log <part> runs the seeds in one process (a
process start costs seconds under Wine). A seed whose run crashes, or whose
log stops growing for the timeout (a hang), keeps its log up to the call it
was making, followed by the line

    seed N aborted: <why>

so that a comparison of two logs points at that call; the program then runs
again from the next seed. The exit status is 1 when a seed was aborted or
the program reported a failure, 0 otherwise.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

SEED_RE = re.compile(rb"^seed (\d+) (begin|end)\b", re.M)


def parse_seeds(text):
    first, sep, last = text.partition("-")
    if not sep or not first.isdigit() or not last.isdigit() or int(last) < int(first):
        raise argparse.ArgumentTypeError(f"seeds must be A-B with A <= B, not {text}")
    return int(first), int(last)


def why_failed(code, errors):
    """(what the log says, what the runner prints): the log's words are the
    same wherever a crash happens, so that two runs that both crash in one
    call compare equal."""
    crash = [e.strip() for e in errors if "Unhandled" in e]
    if code < 0:
        try:
            detail = f"killed by {signal.Signals(-code).name}"
        except ValueError:
            detail = f"killed by signal {-code}"
        return "crashed", detail
    if crash:
        # Wine reports a crash with a long backtrace; its first line says
        # what happened.
        return "crashed", crash[0]
    return f"exit status {code}", f"exit status {code}"


def run_once(program, first, last, part, timeout):
    """Runs seeds first..last; returns (exit status or None for a hang, stderr lines)."""
    with tempfile.TemporaryFile() as errors:
        proc = subprocess.Popen(program + ["--seeds", f"{first}-{last}", "--log", part],
                                stdout=subprocess.DEVNULL, stderr=errors)
        size, since = -1, time.monotonic()
        while proc.poll() is None:
            time.sleep(0.1)
            now = os.path.getsize(part) if os.path.exists(part) else 0
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since > timeout:
                proc.kill()
                proc.wait()
                errors.seek(0)
                return None, errors.read().decode("utf-8", "replace").splitlines()
        errors.seek(0)
        return proc.returncode, errors.read().decode("utf-8", "replace").splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seeds", type=parse_seeds, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--timeout", type=float, default=60, help="seconds without progress that count as a hang")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    program = args.program[1:] if args.program[:1] == ["--"] else args.program
    if not program:
        parser.error("no program given")

    first, last = args.seeds
    failures = []
    os.makedirs(os.path.dirname(os.path.abspath(args.log)), exist_ok=True)
    with open(args.log, "wb") as out, tempfile.TemporaryDirectory() as scratch:
        part = os.path.join(scratch, "part.log")
        while first <= last:
            if os.path.exists(part):
                os.remove(part)
            code, errors = run_once(program, first, last, part, args.timeout)
            text = open(part, "rb").read() if os.path.exists(part) else b""
            marks = [(int(m.group(1)), m.group(2), m.start()) for m in SEED_RE.finditer(text)]
            ended = [seed for seed, kind, _ in marks if kind == b"end"]
            begun = [(seed, at) for seed, kind, at in marks if kind == b"begin" and seed not in ended]
            if code == 0 and not begun:
                out.write(text)
                break
            if code is None:
                why = detail = f"no progress for {args.timeout:g} seconds"
            else:
                why, detail = why_failed(code, errors)
            if not begun and ended and ended[-1] == last:
                # Every seed ran; the program reported a failure of its own
                # (a seed that left GDI objects behind says so in its end line).
                out.write(text)
                failures.append(f"the program exited with {detail}")
                for e in errors[:3]:
                    print(e, file=sys.stderr)
                break
            aborted = begun[0][0] if begun else (ended[-1] + 1 if ended else first)
            if text and not text.endswith(b"\n"):
                text += b"\n"
            out.write(text)
            out.write(f"seed {aborted} aborted: {why}\n".encode())
            failures.append(f"seed {aborted}: {detail}")
            for e in ([] if why == "crashed" else errors[:3]):
                print(f"seed {aborted}: {e}", file=sys.stderr)
            first = aborted + 1
    for f in failures:
        print(f)
    print(f"seeds {args.seeds[0]}-{args.seeds[1]} run, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
