// What the log tells the comparison about a call beyond its arguments and
// result: where pixels flow, and the facts that the masking rules of
// compare_logs.py read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "operands.h"

namespace zdiff {

// The pixel flow of a call from one bitmap (a token, "-" for none) into
// another; nothing is recorded without both.
void addFlow(Context& ctx, const char* kind, const std::string& from, const std::string& to);
// The token of an operand whose pixels a call reads or writes directly, ""
// when it has none (not a pool bitmap).
inline std::string memoryToken(const Operand& o) { return o.pooled ? o.token : std::string(); }

// A colour-keyed transfer's source block (sx, sy, sw, sh) reaches past the
// source's edge; a negative extent (dw, dh too) is refused, which draws
// nothing.
bool blockPastEdge(const Operand& src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int64_t dw,
                   int64_t dh);

// The facts of a colour-keyed transfer from src: keysrc (the source's
// depth), pastedge, and keyalpha (the source holds a pixel of the key's
// colour whose alpha is not 0; a 32-bit bitmap whose pixels cannot be read
// counts as holding one).
void keyFacts(Context& ctx, const Operand& src, uint32_t keyRgb, bool pastEdge);

// Records the fact wrap=1 when an end coordinate of a transfer (a corner
// plus its extent, as the platform gets them) lies outside 32 bits.
void wrapFact(Context& ctx, std::initializer_list<std::pair<int64_t, int64_t>> cornersAndExtents);

}  // namespace zdiff
