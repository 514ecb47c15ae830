#!/usr/bin/env python3
"""Runs pixel_bench, sprite_bench and map_bench several times and prints,
for each measurement, megapixels per second and the ratios to the scalar
reference, to the peers (SDL2, SDL3 where the build has it, pixman) and to
the memory limit, as ranges over the runs, then the goals as met or missed
by their worst and best run (goals against SDL3 are left out when it is not
in the build).

Usage: report.py BIN_DIR [--runs N] [--quick]
  BIN_DIR  the directory holding pixel_bench, sprite_bench and map_bench (or the path
           of pixel_bench itself)
  --runs   how many times to run each program (default 3)
  --quick  five repetitions instead of nine (for a first look)
Each repetition runs for at least 0.2 s, so one run of both programs takes
about five minutes.

Ratios are taken within one run (the machine may be shared, so only figures
measured side by side compare), then their range over the runs is shown."""
import argparse
import json
import os
import subprocess

OPS = ["pxlDraw32", "pxlDraw32_128", "pxlDrawAddAlpha", "pxlDrawAddAlpha_sub", "pxlAddColor", "pxlMonotone",
       "pxlHue", "pxlChangeAlpha", "pxlDrawColor"]
PEERS = {"pxlDraw32": ["SDL2_blend", "SDL3_blend", "pixman_over"],
         "pxlDraw32_128": ["SDL2_blend_128", "SDL3_blend_128", "pixman_over_128"],
         "pxlDrawAddAlpha": ["SDL2_add", "pixman_add"], "pxlDrawColor": ["SDL2_fill", "pixman_fill"]}
SCENES = {"frame": "1920 x 1080, random bytes (no pixel clear or opaque)",
          "sprites": "1920 x 1080, sprite-like (half clear, opaque bodies, soft edges)",
          "tile": "32 x 32, random bytes, one call", "sprite": "32 x 32, sprite-like, one call"}


def run(argv, repetitions, counter="items_per_second"):
    # Repetitions run in random order, so that a change in the machine's load
    # during the run spreads over every measurement instead of biasing one.
    out = subprocess.run(argv + ["--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
                                 "--benchmark_min_time=0.2",
                                 "--benchmark_enable_random_interleaving=true",
                                 "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            continue  # a skipped peer
        if b.get("aggregate_name") == "median" and counter in b:
            rates[b["run_name"]] = b[counter] / 1e6
            if "bytes_per_second" in b:
                rates[b["run_name"] + ":GB/s"] = b["bytes_per_second"] / 1e9
    return rates


def span(values, fmt):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    lo, hi = min(values), max(values)
    return fmt(lo) if fmt(lo) == fmt(hi) else f"{fmt(lo)}-{fmt(hi)}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    if os.path.isfile(args.bin):
        args.bin = os.path.dirname(args.bin)
    repetitions = 5 if args.quick else 9
    pixel = [run([os.path.join(args.bin, "pixel_bench")], repetitions) for _ in range(args.runs)]
    sprites = [run([os.path.join(args.bin, "sprite_bench")], repetitions) for _ in range(args.runs)]
    frames = [run([os.path.join(args.bin, "map_bench"), "--benchmark_filter=BM_MapFrame/blended$|PerTileFrame"],
                  repetitions) for _ in range(args.runs)]
    hasSdl3 = "SDL3_blend/sprites" in pixel[0]
    mpx = lambda v: f"{v:.0f}"
    ratio = lambda v: f"{v:.2f}"

    def each(runs, f):
        out = []
        for r in runs:
            try:
                out.append(f(r))
            except (KeyError, TypeError, ZeroDivisionError):
                out.append(None)
        return out

    # The widest kernel set the processor ran is the one compared with the
    # peers and the goals.
    widest = "avx512" if "pxlDraw32/avx512/frame" in pixel[0] else "avx2"
    W = {"avx512": "AVX-512", "avx2": "AVX2"}[widest]
    print(f"{args.runs} runs, medians of {repetitions} interleaved repetitions each; ranges over the runs; "
          f"widest kernel set: {W}\n")
    for scene, title in SCENES.items():
        print(f"\n{scene}: {title}; megapixels per second\n")
        wideColumn = " AVX-512 |" if widest == "avx512" else ""
        print(f"| operation | scalar | SSE2 | AVX2 |{wideColumn} {W} / scalar | {W} / peers | {W} / stream limit |")
        print("|---|---|---|---|" + ("---|" if wideColumn else "") + "---|---|---|")
        for op in OPS:
            key = lambda s: f"{op}/{s}/{scene}"
            if key(widest) not in pixel[0]:
                continue
            peers = [p for p in PEERS.get(op, []) if f"{p}/{scene}" in pixel[0]]
            peerText = ", ".join(
                f"{span(each(pixel, lambda r: r[key(widest)] / r[f'{p}/{scene}']), ratio)}x {p}" for p in peers)
            wideText = f"| {span(each(pixel, lambda r: r[key('avx512')]), mpx)} " if wideColumn else ""
            print(f"| {op} | {span(each(pixel, lambda r: r[key('scalar')]), mpx)} "
                  f"| {span(each(pixel, lambda r: r[key('sse2')]), mpx)} "
                  f"| {span(each(pixel, lambda r: r[key('avx2')]), mpx)} {wideText}"
                  f"| {span(each(pixel, lambda r: r[key(widest)] / r[key('scalar')]), ratio)}x | {peerText} "
                  f"| {span(each(pixel, lambda r: r[key(widest)] / r[f'limit_stream/{scene}']), ratio)} |")
        for p in ["SDL2_blend", "SDL2_blend_128", "SDL3_blend", "SDL3_blend_128", "SDL2_add", "pixman_over", "pixman_over_128", "pixman_add"]:
            if f"{p}/{scene}" in pixel[0]:
                print(f"| peer: {p} | | | {span(each(pixel, lambda r: r[f'{p}/{scene}']), mpx)} | | | |")
        for limit in ["stream", "copy", "memcpy"]:
            name = f"limit_{limit}/{scene}"
            print(f"| limit: {limit} ({span(each(pixel, lambda r: r[name + ':GB/s']), lambda v: f'{v:.0f}')} GB/s) "
                  f"| | | {span(each(pixel, lambda r: r[name]), mpx)} | | | |")

    print("\nsprites: 1000 pxlDraw32 calls at scattered places on a 1920 x 1080 back buffer\n")
    print("| sprite | pxlDraw32, ns a call | batch, ns a sprite | SDL2, ns a call | SDL3, ns a call "
          "| pxlDraw32 / SDL2 | pxlDraw32 / SDL3 | batch / SDL3 | calls / one call of the same pixels |")
    print("|---|---|---|---|---|---|---|---|---|")
    for size in (32, 20, 16, 1):
        ns = lambda name: lambda r: 1e3 * size * size / r[f"{name}/{size}"]
        per = lambda a, b: lambda r: r[f"{a}/{size}"] / r[f"{b}/{size}"]
        print(f"| {size} x {size} | {span(each(sprites, ns('sprites_pxlDraw32')), mpx)} "
              f"| {span(each(sprites, ns('sprites_pxlDraw32Batch')), mpx)} "
              f"| {span(each(sprites, ns('sprites_SDL2_blend')), mpx)} "
              f"| {span(each(sprites, ns('sprites_SDL3_blend')), mpx)} "
              f"| {span(each(sprites, per('sprites_pxlDraw32', 'sprites_SDL2_blend')), ratio)}x "
              f"| {span(each(sprites, per('sprites_pxlDraw32', 'sprites_SDL3_blend')), ratio)}x "
              f"| {span(each(sprites, per('sprites_pxlDraw32Batch', 'sprites_SDL3_blend')), ratio)}x "
              f"| {span(each(sprites, per('one_call_pxlDraw32', 'sprites_pxlDraw32')), ratio)}x |")

    print("\nmap frame (both passes), 1920 x 1080, megapixels per second\n")
    print("| frame | megapixels per second | tmlDrawMap frame / this |\n|---|---|---|")
    ourFrame = "BM_MapFrame/blended"
    for name in [ourFrame, "BM_Sdl2PerTileFrame", "BM_Sdl3PerTileFrame", "BM_PixmanPerTileFrame"]:
        if name in frames[0]:
            print(f"| {name} | {span(each(frames, lambda r: r[name]), mpx)} "
                  f"| {span(each(frames, lambda r: r[ourFrame] / r[name]), ratio)}x |")

    ours = lambda op, scene="sprites": lambda r: r[f"{op}/{widest}/{scene}"]
    goals = []
    for op, sdl, pix in [("pxlDraw32", "SDL2_blend", "pixman_over"), ("pxlDraw32_128", "SDL2_blend_128", "pixman_over_128")]:
        goals += [(f"{op} >= 4x SDL2 (sprites)", each(pixel, lambda r: ours(op)(r) / r[f"{sdl}/sprites"]), 4.0),
                  (f"{op} >= 2x pixman OVER (sprites)", each(pixel, lambda r: ours(op)(r) / r[f"{pix}/sprites"]), 2.0),
                  (f"{op} >= 0.8x stream limit (sprites)",
                   each(pixel, lambda r: ours(op)(r) / r["limit_stream/sprites"]), 0.8)]
    goals += [("pxlDrawAddAlpha >= 12x SDL2 add (sprites)",
               each(pixel, lambda r: ours("pxlDrawAddAlpha")(r) / r["SDL2_add/sprites"]), 12.0),
              ("pxlDrawAddAlpha >= 1.5x pixman ADD (sprites)",
               each(pixel, lambda r: ours("pxlDrawAddAlpha")(r) / r["pixman_add/sprites"]), 1.5),
              ("vector copy limit >= memcpy (frame)",
               each(pixel, lambda r: r["limit_copy/frame"] / r["limit_memcpy/frame"]), 1.0),
              ("1000 x 32 x 32 >= 4x SDL2",
               each(sprites, lambda r: r["sprites_pxlDraw32/32"] / r["sprites_SDL2_blend/32"]), 4.0),
              ("1000 x 16 x 16 >= 3x SDL2",
               each(sprites, lambda r: r["sprites_pxlDraw32/16"] / r["sprites_SDL2_blend/16"]), 3.0),
              ("1000 x 32 x 32 within 2x one call (one call / calls >= 0.5)",
               each(sprites, lambda r: r["sprites_pxlDraw32/32"] / r["one_call_pxlDraw32/32"]), 0.5)]
    if hasSdl3:
        sdl3 = lambda runs, a, b: each(runs, lambda r: r[a] / r[b])
        goals += [("pxlDraw32 >= 1.3x SDL3 (sprites)", sdl3(pixel, f"pxlDraw32/{widest}/sprites", "SDL3_blend/sprites"), 1.3),
                  ("pxlDraw32_128 >= 5x SDL3 (sprites)",
                   sdl3(pixel, f"pxlDraw32_128/{widest}/sprites", "SDL3_blend_128/sprites"), 5.0)]
        for size in (32, 16):
            goals += [(f"1000 x {size} x {size}, one call each, >= 1.5x SDL3",
                       sdl3(sprites, f"sprites_pxlDraw32/{size}", f"sprites_SDL3_blend/{size}"), 1.5),
                      (f"1000 x {size} x {size}, one batch, >= 2x SDL3",
                       sdl3(sprites, f"sprites_pxlDraw32Batch/{size}", f"sprites_SDL3_blend/{size}"), 2.0)]
        goals += [("map frame >= 3x SDL3 per tile", sdl3(frames, "BM_MapFrame/blended", "BM_Sdl3PerTileFrame"), 3.0)]
    if widest == "avx512":
        goals += [("AVX-512 pxlDraw32 >= 0.8 of the stream limit (frame)",
                   each(pixel, lambda r: r["pxlDraw32/avx512/frame"] / r["limit_stream/frame"]), 0.8)]
    print("\n| goal | measured (range over runs) | |\n|---|---|---|")
    for name, values, want in goals:
        values = [v for v in values if v is not None]
        verdict = "met" if min(values) >= want else "met in some runs" if max(values) >= want else "MISSED"
        print(f"| {name} | {span(values, ratio)} | {verdict} |")


if __name__ == "__main__":
    main()
