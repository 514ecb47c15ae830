#!/usr/bin/env python3
"""Compares two logs of zentil_differential, seed by seed and step by step.

    compare_logs.py [--exact | --documented-only] LOG_A LOG_B

For every seed it reports the first step whose lines differ, with both
lines, and exits 1 when any seed differs (0 when none does, 2 for bad use).

--exact compares the lines byte for byte: two runs on one target (the
vector and the scalar pixel paths) must give the same log.

Without --exact the logs come from the two targets, the stand-in and the
real services (Wine), and the comparison masks what Wine is known to do
differently from the documented services: the rules of MASK_RULES below, one
per row of the project's platform notes on Wine 8.0. A rule masks a call's
result, or the colour bytes (blue, green, red) or the alpha bytes of a
bitmap, from that step on. Masked pixels flow on: a bitmap that receives
pixels from a masked one is masked as far as the flow carries the masked
bytes (see FLOW_KINDS). A bitmap whose colour and alpha are both masked is
still compared by its size, and every call's result is compared unless a
rule masks it. Nothing else is masked, so any other difference is either a
fault of the library or a difference of the platforms that the notes do not
list yet. SEEN_RULES holds the differences of the second kind that this
program found and that were each reproduced by hand with a few calls; they
are applied too (--documented-only leaves them out, to see them again).

The log's line format is described in tests/differential/log_line.h.
"""

import argparse
import re
import sys
from dataclasses import dataclass, field

# One masking rule per documented difference. `row` names the row of the
# platform notes; `masks` says what the rule leaves out of the comparison;
# `applies(step)` gives, for one step, the (target, aspect) pairs the rule
# masks: target a bitmap id or "result", aspect "colour", "alpha" or "result".


def _keyed(aspects, test):
    return lambda s: [(to, a) for kind, _, to in s.flows if kind == "key" and test(s) for a in aspects]


def _from_files(names):
    return lambda step: [(to, aspect) for kind, source, to in step.flows
                         if kind == "file" and source in names for aspect in ("colour", "alpha")]


@dataclass
class MaskRule:
    name: str
    row: str
    masks: str
    applies: object


MASK_RULES = [
    MaskRule(
        "keyed-32bit-alpha",
        "TransparentBlt from a 32-bit source: Wine writes alpha 0 into the destination rectangle",
        "the alpha bytes of the destination",
        _keyed(("alpha",), lambda s: s.fact_int("keysrc") == 32)),
    MaskRule(
        "keyed-32bit-whole-word",
        "TransparentBlt from a 32-bit source: Wine compares the whole 32-bit word with the key, "
        "so a key-coloured pixel whose alpha is not 0 is copied",
        "the colour bytes of the destination, when the source holds a key-coloured pixel whose "
        "alpha is not 0 (fact keyalpha=1 on either side)",
        _keyed(("colour",), lambda s: s.fact_int("keysrc") == 32 and s.fact_int("keyalpha") == 1)),
    MaskRule(
        "keyed-24-1bit-alpha",
        "TransparentBlt from a 24-bit or 1-bit source: Wine also writes alpha 0 under the "
        "keyed-out pixels",
        "the alpha bytes of the destination",
        _keyed(("alpha",), lambda s: s.fact_int("keysrc") in (24, 1))),
    MaskRule(
        "keyed-past-edge",
        "TransparentBlt whose source block reaches past the source's edge: Wine paints the part "
        "outside the source black (alpha 0)",
        "the colour and alpha bytes of the destination",
        _keyed(("colour", "alpha"), lambda s: s.fact_int("pastedge") == 1)),
    MaskRule(
        "mirrored-stretch-past-edge",
        "StretchBlt mirrored (negative width) with a source block that crosses the source's "
        "edge: Wine mirrors the clipped part to other positions",
        "the colour and alpha bytes of the destination",
        lambda s: [(to, a) for kind, _, to in s.flows if kind == "copy" and s.fact_int("mirrorcross") == 1
                   for a in ("colour", "alpha")]),
    MaskRule(
        "delete-held-bitmap",
        "DeleteObject of a bitmap selected into a DC: documented to fail (0); Wine returns 1 and "
        "deletes it when it is deselected (the program then gives both targets the same state)",
        "the result of pxlDelete",
        lambda s: [("result", "result")] if s.fact("delete") == "held" else []),
    MaskRule(
        "delete-dc-as-bitmap",
        "DeleteObject of a DC handle passed as a bitmap: documented to fail (0); Wine returns 1 "
        "and the DC is gone (the program then gives both targets the same state)",
        "the result of pxlDelete",
        lambda s: [("result", "result")] if s.fact("delete") == "dc" else []),
    MaskRule(
        "bmp-top-down",
        "LoadImageA of a top-down BMP (negative height): Wine returns a bitmap whose pixels are all 0",
        "the colour and alpha bytes of the bitmap that receives g/pal8topdown.bmp",
        _from_files({"g/pal8topdown.bmp"})),
    MaskRule(
        "bmp-os2-colour-table",
        "LoadImageA of an OS/2 1.x (12-byte header) BMP: Wine corrupts two colour-table entries",
        "the colour and alpha bytes of the bitmap that receives g/pal8os2.bmp",
        _from_files({"g/pal8os2.bmp"})),
    MaskRule(
        "bmp-565",
        "LoadImageA of a 16-bit 5-6-5 BMP: Wine converts it to 5-5-5, losing a green bit",
        "the colour and alpha bytes of the bitmap that receives g/rgb16-565.bmp",
        _from_files({"g/rgb16-565.bmp"})),
    MaskRule(
        "text-rasterisation",
        "the notes' differential run found no differences outside text rasterisation: glyphs "
        "are drawn by FreeType on the stand-in and by Wine's own engine, from different fonts",
        "the colour and alpha bytes of every bitmap text is drawn on (results and sizes stay)",
        lambda s: [(to, a) for kind, _, to in s.flows if kind == "text" for a in ("colour", "alpha")]),
]


def _depth(step, bitmap):
    """A bitmap's bits per pixel from the step's listing; the stock bitmap has 1."""
    if bitmap == "stock":
        return 1
    entry = step.bitmaps.get(bitmap)
    return int(entry[0].split("x")[2]) if entry else None


# Differences seen between Wine 8.0 and the stand-in that the platform notes
# do not list yet, each reproduced by hand (the reproducer is in the rule's
# text). The stand-in keeps the documented behaviour or, where the
# documentation says nothing, the nearest-colour and clipping rules it has.
SEEN_RULES = [
    # pxlDraw of the pixel 0xFF800000 into an 8-bit DIB whose entry i is
    # {B 37i, G 91i, R 13i + 7} (entry 0 black, entry 5 magenta): the stand-in
    # picks entry 0, the nearest, Wine entry 7. A 1-bit DIB {black, magenta}
    # preset to 0x5A, keyed from the 32-bit row {000000, FFFFFF, FF00FF,
    # 808080, 37DD4B, 800000, 008000, 000080} with key 808080: stand-in 0x70,
    # Wine 0x50.
    MaskRule(
        "paletted-destination",
        "(seen here) a transfer into a bitmap of 8 or fewer bits per pixel from one of another "
        "format: not documented how a colour is matched to the colour table; Wine picks other "
        "entries than the nearest one, and TransparentBlt compares the key after converting the "
        "source to the destination's colours",
        "the colour bytes of the destination",
        lambda s: [(to, "colour") for kind, _, to in s.flows
                   if kind in ("copy", "key", "file") and (_depth(s, to) or 32) <= 8]),
    # pxlDrawKey from a 2 x 1 8-bit DIB {magenta, ...} with the key magenta
    # onto 0xFF112233: the stand-in keeps ff112233, Wine writes 00112233.
    MaskRule(
        "keyed-other-depth-alpha",
        "(seen here) TransparentBlt from a source of 8 bits per pixel (or any depth but 32, 24 "
        "and 1, which the notes name): Wine also writes alpha 0 under the keyed-out pixels",
        "the alpha bytes of the destination",
        _keyed(("alpha",), lambda s: (s.fact_int("keysrc") or 32) not in (32, 24, 1))),
    # pxlDraw(d 4 x 2, 0, 0, s 8 x 2, 5, 0, INT_MAX, 2): the stand-in copies
    # source columns 5 to 7, Wine only column 5; likewise with dx = 2 on the
    # destination side.
    MaskRule(
        "end-past-32-bits",
        "(seen here) BitBlt, TransparentBlt or AlphaBlend whose corner plus extent passes the ends "
        "of int: not documented; Wine copies only the first column or row, or nothing",
        "the colour and alpha bytes of the destination",
        lambda s: [(to, a) for _, _, to in s.flows if s.fact_int("wrap") == 1 for a in ("colour", "alpha")]),
]

# How masked bytes flow on, by the flow kinds the program logs (kind:from>to).
#   copy    every byte of the source may land in the destination
#   weigh   the source's alpha weighs its colours (pxlDraw32, blended map
#           tiles), so masked source alpha masks the destination's colours
#   colour  only the source's colours count (pxlDrawAddAlpha)
#   key     a colour-keyed copy: what is copied depends on the source's
#           colours and, on Wine, on its alpha too
#   fill    the whole destination is overwritten with known bytes: unmasked
#   alphafill  every alpha byte is overwritten: alpha unmasked
#   text, file:NAME  as the rules above say
FLOW_KINDS = ("copy", "weigh", "colour", "key", "fill", "alphafill", "text", "file")

LINE_RE = re.compile(r"^(\d+):(\d+) (.*) = (.*?) \{(.*?)\} \| (.*?) \| (.*?) \| (.*)$")
SEED_RE = re.compile(r"^seed (\d+) (begin|end)\b")
BITMAP_RE = re.compile(r"^(b\d+):(-?\d+x-?\d+x\d+)(?:=([0-9a-f]{16})(?:/([0-9a-f]{16}))?|:ddb)$")


@dataclass
class Step:
    raw: str
    number: int = 0
    call: str = ""
    result: str = ""
    facts: dict = field(default_factory=dict)
    flows: list = field(default_factory=list)
    dcs: str = ""
    library: str = ""
    bitmaps: dict = field(default_factory=dict)
    parsed: bool = False

    def fact(self, key):
        return self.facts.get(key)

    def fact_int(self, key):
        try:
            return int(self.facts.get(key, ""))
        except ValueError:
            return None


def parse_step(raw):
    step = Step(raw)
    m = LINE_RE.match(raw)
    if not m:
        return step
    step.number = int(m.group(2))
    step.call, step.result, facts, step.dcs, step.library, bitmaps = m.group(3, 4, 5, 6, 7, 8)
    for token in facts.split():
        key, _, value = token.partition("=")
        if key == "flow":
            for edge in value.split(","):
                kind, _, rest = edge.partition(":")
                source, _, target = rest.rpartition(">")
                step.flows.append((kind, source, target))
        else:
            step.facts[key] = value
    if bitmaps != "-":
        for entry in bitmaps.split():
            b = BITMAP_RE.match(entry)
            if not b:
                return step
            step.bitmaps[b.group(1)] = (b.group(2), b.group(3), b.group(4))
    step.parsed = True
    return step


def read_log(path):
    """{seed: [lines]} in the order of the log."""
    seeds, current = {}, None
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            raw = raw.rstrip("\r")
            m = SEED_RE.match(raw)
            if m:
                current = int(m.group(1))
                if m.group(2) == "begin":
                    seeds[current] = []
            if current is None:
                continue
            seeds.setdefault(current, []).append(raw)
    return seeds


class Masks:
    """The masked aspects of each bitmap of one seed, with the rule behind each."""

    def __init__(self, rules):
        self.rules = rules
        self.by_bitmap = {}
        self.used = {}
        self.hashes_compared = self.hashes_masked = 0

    def get(self, bitmap, aspect):
        return self.by_bitmap.get(bitmap, {}).get(aspect)

    def set(self, bitmap, aspect, reason):
        if reason and not self.get(bitmap, aspect):
            self.by_bitmap.setdefault(bitmap, {})[aspect] = reason

    def clear(self, bitmap, aspect):
        self.by_bitmap.get(bitmap, {}).pop(aspect, None)

    def apply_step(self, a, b):
        """Applies one step's flows and rules (facts of both sides); returns the masked results."""
        merged = Step(a.raw, flows=a.flows, facts=dict(a.facts), bitmaps=a.bitmaps)
        for key, value in b.facts.items():
            mine = merged.facts.get(key)
            if mine != value:
                # A fact that the two sides see differently comes from masked
                # pixels; the larger value (1 over 0) is the sound one.
                both = [v for v in (mine, value) if v is not None]
                merged.facts[key] = max(both, key=lambda v: int(v) if v.lstrip("-").isdigit() else 0)
        for kind, source, target in merged.flows:
            colour, alpha = self.get(source, "colour"), self.get(source, "alpha")
            keyed32 = kind == "key" and merged.fact_int("keysrc") == 32
            if kind == "copy":
                self.set(target, "colour", colour)
                self.set(target, "alpha", alpha)
            elif kind == "weigh":
                self.set(target, "colour", colour or alpha)
            elif kind == "colour":
                self.set(target, "colour", colour)
            elif kind == "key":
                self.set(target, "colour", colour or (alpha if keyed32 else None))
                self.set(target, "alpha", alpha)
            elif kind == "fill":
                self.clear(target, "colour")
                self.clear(target, "alpha")
            elif kind == "alphafill":
                self.clear(target, "alpha")
        masked_results = set()
        for rule in self.rules:
            for target, aspect in rule.applies(merged):
                self.used[rule.name] = self.used.get(rule.name, 0) + 1
                if aspect == "result":
                    masked_results.add(rule.name)
                else:
                    self.set(target, aspect, rule.name)
        return masked_results


def difference(a, b, masks, exact):
    """Why two lines of one step differ after masks, or None."""
    if exact:
        return None if a.raw == b.raw else "the lines differ"
    if not (a.parsed and b.parsed):
        return None if a.raw == b.raw else "a line is cut short or malformed (a crash?)"
    if a.call != b.call:
        return "the calls differ"
    masked_results = masks.apply_step(a, b)
    if a.result != b.result and not masked_results:
        return "the results differ"
    if a.flows != b.flows:
        return "the pixel flows differ"
    if a.dcs != b.dcs:
        return "the host DCs differ"
    if a.library != b.library:
        return "the library state differs"
    if a.bitmaps.keys() != b.bitmaps.keys():
        return "the live bitmaps differ"
    for bitmap, (size_a, colour_a, alpha_a) in a.bitmaps.items():
        size_b, colour_b, alpha_b = b.bitmaps[bitmap]
        if size_a != size_b:
            return f"the size of {bitmap} differs"
        for aspect, mine, theirs in (("colour", colour_a, colour_b), ("alpha", alpha_a, alpha_b)):
            if mine is None and theirs is None:
                continue
            if masks.get(bitmap, aspect):
                masks.hashes_masked += 1
                continue
            masks.hashes_compared += 1
            if mine != theirs:
                return f"the {'pixels' if aspect == 'colour' else 'alpha bytes'} of {bitmap} differ"
    return None


def compare_seed(lines_a, lines_b, exact, rules):
    """(index of the first differing line, why) or None; and the masks' record."""
    masks = Masks(rules)
    for i in range(max(len(lines_a), len(lines_b))):
        if i >= len(lines_a) or i >= len(lines_b):
            return (i, "one log ends here (a crash or a hang?)"), masks
        a, b = lines_a[i], lines_b[i]
        if SEED_RE.match(a) or SEED_RE.match(b):
            if a != b:
                return (i, "the seed's begin or end lines differ"), masks
            continue
        why = difference(parse_step(a), parse_step(b), masks, exact)
        if why:
            return (i, why), masks
    return None, masks


def masks_in_force(lines, index):
    return lines[index] if index < len(lines) else "(no line: the log ends before this step)"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exact", action="store_true", help="compare byte for byte, no masks")
    parser.add_argument("--documented-only", action="store_true",
                        help="leave out SEEN_RULES, the differences the platform notes lack")
    parser.add_argument("log_a")
    parser.add_argument("log_b")
    args = parser.parse_args()
    try:
        a, b = read_log(args.log_a), read_log(args.log_b)
    except OSError as e:
        print(f"compare_logs: {e}", file=sys.stderr)
        return 2
    if not a and not b:
        print("compare_logs: neither log holds a seed", file=sys.stderr)
        return 2
    differing, used, compared, masked = [], {}, 0, 0
    for seed in sorted(set(a) | set(b)):
        if seed not in a or seed not in b:
            print(f"seed {seed}: only in {args.log_a if seed in a else args.log_b}")
            differing.append(seed)
            continue
        first, masks = compare_seed(a[seed], b[seed], args.exact,
                                    MASK_RULES + ([] if args.documented_only else SEEN_RULES))
        for name, count in masks.used.items():
            used[name] = used.get(name, 0) + count
        compared += masks.hashes_compared
        masked += masks.hashes_masked
        if first:
            index, why = first
            differing.append(seed)
            print(f"seed {seed}: first difference at line {index + 1} of the seed: {why}")
            print(f"  A: {masks_in_force(a[seed], index)}")
            print(f"  B: {masks_in_force(b[seed], index)}")
    seeds = len(set(a) | set(b))
    print(f"{seeds} seeds compared{' exactly' if args.exact else ''}: "
          f"{seeds - len(differing)} agree, {len(differing)} differ"
          + (f" ({' '.join(map(str, differing))})" if differing else ""))
    if used:
        print("masking rules applied: " + ", ".join(f"{k} x{v}" for k, v in sorted(used.items())))
    if compared or masked:
        print(f"pixel hashes compared: {compared}, left out by masks: {masked} "
              f"({100 * masked / (compared + masked):.0f}%)")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
