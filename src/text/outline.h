// Outlines of text: its coverage widened by a round pen.
#pragma once

#include <cstdint>

namespace zentil {

// out = in dilated by a disc of radius r (r >= 0): each pixel takes the
// greatest coverage of in within distance r of it,
//   out(x, y) = max { in(x + dx, y + dy) : dx^2 + dy^2 <= r^2 },
// pixels outside in counting as 0. Both are w x h, rows of w bytes, and
// must not overlap. Each row of the disc is a window of fixed half-width,
// grown from the one before by vector maxima of shifted copies, so the work
// is O(r) passes over each inked row's inked columns (plus r each side);
// rows of in without coverage are skipped.
void dilateCoverage(const uint8_t* in, uint8_t* out, int w, int h, int r);

}  // namespace zentil
