#!/usr/bin/env python3
"""Runs pixel_bench once and prints megapixels per second with the ratios to
the scalar reference, to the peers (SDL2, pixman) and to the memory limit,
then the goals as pass or miss. Usage: report.py PATH/TO/pixel_bench [args]"""
import json
import subprocess
import sys

OPS = ["pxlDraw32", "pxlDrawAddAlpha", "pxlDrawAddAlpha_sub", "pxlAddColor", "pxlMonotone", "pxlHue",
       "pxlChangeAlpha", "pxlDrawColor"]
PEERS = {"pxlDraw32": ["SDL2_blend", "pixman_over"], "pxlDrawAddAlpha": ["SDL2_add", "pixman_add"],
         "pxlDrawColor": ["SDL2_fill", "pixman_fill"]}


def run(argv):
    # Repetitions run in random order, so that a change in the machine's load
    # during the run spreads over every measurement instead of biasing one.
    out = subprocess.run(argv + ["--benchmark_format=json", "--benchmark_repetitions=5",
                                 "--benchmark_enable_random_interleaving=true",
                                 "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median" and "items_per_second" in b:
            rates[b["run_name"]] = b["items_per_second"] / 1e6
    return rates


def main():
    rates = run(sys.argv[1:])
    goals = []
    titles = {"frame": "1920 x 1080", "tile": "32 x 32", "sprite": "32 x 32, alpha mostly 0 or 255 in runs"}
    for size in ["frame", "tile", "sprite"]:
        r = lambda name: rates.get(f"{name}/{size}")
        limit = r("limit_stream")
        print(f"\n{size} ({titles[size]}), megapixels per second (median of 5)\n")
        print("| operation | scalar | SSE2 | AVX2 | AVX2 / scalar | peers (Mpx/s) | AVX2 / peer | AVX2 / stream limit |")
        print("|---|---|---|---|---|---|---|---|")
        for op in OPS:
            sc, s2, a2 = r(f"{op}/scalar"), r(f"{op}/sse2"), r(f"{op}/avx2")
            if not sc:
                continue
            best = a2 or s2 or sc
            peers = PEERS.get(op, [])
            peerText = ", ".join(f"{p} {r(p):.0f}" for p in peers if r(p))
            ratioText = ", ".join(f"{best / r(p):.2f}x {p}" for p in peers if r(p))
            fmt = lambda v: f"{v:.0f}" if v else "-"
            print(f"| {op} | {fmt(sc)} | {fmt(s2)} | {fmt(a2)} | {best / sc:.1f}x | {peerText} | {ratioText} |"
                  f" {best / limit:.2f} |")
        print(f"| limit: stream (read src + dst, write dst) | | | {limit:.0f} | | | | 1.00 |")
        if r("limit_memcpy"):
            print(f"| limit: memcpy | | | {r('limit_memcpy'):.0f} | | | | {r('limit_memcpy') / limit:.2f} |")
        if size == "frame":
            d = r("pxlDraw32/avx2")
            goals += [
                ("pxlDraw32 >= 3x SDL2 blend (frame)", d / r("SDL2_blend"), 3.0),
                ("pxlDraw32 >= 1.2x pixman OVER (frame)", d / r("pixman_over"), 1.2),
                ("pxlDraw32 >= 0.5x stream limit (frame)", d / limit, 0.5),
                ("pxlDrawAddAlpha >= 10x SDL2 add (frame)", r("pxlDrawAddAlpha/avx2") / r("SDL2_add"), 10.0),
            ]
            for op in ["pxlHue", "pxlMonotone", "pxlAddColor", "pxlChangeAlpha", "pxlDrawColor"]:
                goals.append((f"{op} >= 5x scalar (frame)", r(f"{op}/avx2") / r(f"{op}/scalar"), 5.0))
    print("\n| goal | measured | |\n|---|---|---|")
    for name, value, want in goals:
        print(f"| {name} | {value:.2f} | {'met' if value >= want else 'MISSED'} |")


if __name__ == "__main__":
    main()
