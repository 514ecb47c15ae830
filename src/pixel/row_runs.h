// The walk of drawRuns (kernels.h), written once over a set's row functions
// and included by the file of each set, so that the rows of a run call its
// set's functions directly. Rows: static copyRow, keyRow, keyRowOnto and
// alphaBlendOnto of that set.
#pragma once

#include <cstdint>

#include "pixel/kernels.h"

namespace zentil {
namespace {

template <class Rows>
struct RunWalk {
  // One row of a run at its current pointers.
  static void row(const RowRun& r, const uint32_t* under) {
    switch (r.op) {
      case RunOp::Copy: Rows::copyRow(r.dst, under, r.n); break;
      case RunOp::Blend: Rows::alphaBlendOnto(r.dst, under, r.src, r.n); break;
      case RunOp::Key:
        if (under == r.dst) {
          Rows::keyRow(r.dst, r.src, r.n, r.keyRgb);
        } else {
          Rows::keyRowOnto(r.dst, under, r.src, r.n, r.keyRgb);
        }
        break;
    }
  }

  // A tile's rows lie far apart in the sheet and in the destination, in
  // lines the processor does not foresee; so the rows a few ahead are asked
  // for while a row is drawn. A row of at most 32 pixels spans at most three
  // lines: its first, its last, and the one 16 pixels on when those two are
  // not neighbours.
  static constexpr int kRowsAhead = 8;
  static void prefetchRow(const RowRun& r, int k) {
    if (k >= r.rows) return;
    const uint32_t* u = r.under + int64_t(k) * r.underStride;
    uint32_t* d = r.dst + int64_t(k) * r.dstStride;
    if (u != d) __builtin_prefetch(u), __builtin_prefetch(u + r.n - 1);
    if (r.op != RunOp::Copy) {
      const uint32_t* s = r.src + int64_t(k) * r.srcStride;
      __builtin_prefetch(s), __builtin_prefetch(s + r.n - 1);
    }
    __builtin_prefetch(d, 1);
    __builtin_prefetch(d + r.n / 2, 1);
    __builtin_prefetch(d + r.n - 1, 1);
  }

  static void whole(RowRun r) {
    for (int k = 0; k < r.rows; ++k) {
      prefetchRow(r, k + kRowsAhead);
      row(r, r.under);
      r.dst += r.dstStride, r.under += r.underStride, r.src += r.srcStride;
    }
  }

  // Across a band: the sheets' rows kCellsAhead runs on, or (those runs
  // being done with this row) the next row's of the first runs.
  static constexpr int kCellsAhead = 6;
  static void across(RowRun* runs, int count) {
    int rows = 0;
    for (int j = 0; j < count; ++j) rows = rows > runs[j].rows ? rows : runs[j].rows;
    for (int k = 0; k < rows; ++k) {
      for (int j = 0; j < count; ++j) {
        const int ahead = j + kCellsAhead;
        const int at = ahead < count ? ahead : ahead - count;
        if (at < count && k + (ahead >= count) < runs[at].rows) {
          const RowRun& a = runs[at];
          __builtin_prefetch(a.under), __builtin_prefetch(a.under + a.n - 1);
          if (a.op != RunOp::Copy) __builtin_prefetch(a.src), __builtin_prefetch(a.src + a.n - 1);
        }
        RowRun& c = runs[j];
        if (k >= c.rows) continue;
        row(c, c.under);
        c.dst += c.dstStride, c.under += c.underStride, c.src += c.srcStride;
      }
    }
  }

  static void drawRuns(RowRun* runs, int count, bool acrossRuns) {
    if (acrossRuns) {
      across(runs, count);
    } else {
      for (int j = 0; j < count; ++j) whole(runs[j]);
    }
  }
};

}  // namespace
}  // namespace zentil
