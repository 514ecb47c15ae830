// The character properties that line breaking and grapheme clusters read,
// looked up in the two-stage tables that the build generates from the
// Unicode Character Database (tools/unicode/make_break_tables.py).
#pragma once

#include <cstdint>

#include "unicode_break_tables.h"

namespace zentil::unicode {

// One code point's properties, as one 16-bit record.
struct CharProperties {
  uint16_t bits;

  LineBreakClass lineBreak() const { return LineBreakClass(bits & kLineBreakMask); }
  GraphemeClass grapheme() const { return GraphemeClass((bits >> kGraphemeShift) & kGraphemeMask); }
  bool pictographic() const { return (bits & kPictographicBit) != 0; }
  // East_Asian_Width F, W or H.
  bool wide() const { return (bits & kWideBit) != 0; }
  // General_Category Cn.
  bool unassigned() const { return (bits & kUnassignedBit) != 0; }
  // General_Category Mn or Mc.
  bool mark() const { return (bits & kMarkBit) != 0; }
};

// Any value is looked up: those above U+10FFFF read as an unassigned
// character.
inline CharProperties charProperties(char32_t c) {
  constexpr uint32_t kBlockMask = (1u << kBlockShift) - 1;
  const uint32_t cp = uint32_t(c);
  if (cp > 0x10FFFF) return {kRecords[kBeyondRecord]};
  const uint32_t block = kBlockIndex[cp >> kBlockShift];
  return {kRecords[kBlockRecords[(block << kBlockShift) | (cp & kBlockMask)]]};
}

}  // namespace zentil::unicode
