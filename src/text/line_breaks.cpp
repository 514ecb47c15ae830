#include "text/line_breaks.h"

#include "text/unicode_properties.h"

namespace zentil {

namespace {

using unicode::CharProperties;
using unicode::charProperties;
using unicode::GraphemeClass;
using C = unicode::LineBreakClass;

// Sets of classes as bit masks, so that a rule's "one of" is one test.
static_assert(unicode::kLineBreakClassCount <= 64, "a class set is one 64-bit mask");
constexpr uint64_t bit(C c) { return uint64_t(1) << int(c); }
template <typename... Cs>
constexpr uint64_t classes(Cs... cs) {
  return (bit(cs) | ...);
}
constexpr bool in(C c, uint64_t set) { return (bit(c) & set) != 0; }

// After LB1 no character has these classes; kXX stands for "no character"
// (before the start of the text) in the state below.
constexpr C kNothing = C::kXX;

// LB1: ambiguous, surrogate and unknown characters are alphabetic; the
// complex-context (South East Asian) ones are combining marks when they are
// marks and alphabetic otherwise, having no dictionary here; conditional
// Japanese starters are non-starters, the strict style the conformance cases
// expect.
C resolveClass(CharProperties p) {
  switch (p.lineBreak()) {
    case C::kAI:
    case C::kSG:
    case C::kXX: return C::kAL;
    case C::kSA: return p.mark() ? C::kCM : C::kAL;
    case C::kCJ: return C::kNS;
    default: return p.lineBreak();
  }
}

constexpr uint64_t kHardBreaks = classes(C::kBK, C::kCR, C::kLF, C::kNL);
constexpr uint64_t kCombining = classes(C::kCM, C::kZWJ);
// LB9: a combining mark attaches to any character but these.
constexpr uint64_t kNoBase = kHardBreaks | classes(C::kSP, C::kZW);
constexpr uint64_t kLetters = classes(C::kAL, C::kHL);
constexpr uint64_t kPrefixPostfix = classes(C::kPR, C::kPO);
constexpr uint64_t kHangul = classes(C::kJL, C::kJV, C::kJT, C::kH2, C::kH3);

// Where a number (LB25) stands after the character before a break:
// inside NU (NU | SY | IS)*, or just after its closing CL or CP.
enum class NumberState : uint8_t { kNone, kInNumber, kClosed };

// What the rules need to know of the text before a break. "Effective"
// classes are those after LB9 and LB10: a combining sequence takes its
// base's class, a mark without a base is alphabetic.
struct LineState {
  C raw = kNothing;               // the previous character's own class (after LB1)
  C before = kNothing;            // the effective class before the break
  C beforeThat = kNothing;        // the effective class before that one
  C beforeSpaces = kNothing;      // the last effective class that is not a space
  CharProperties beforeProps{0};  // the properties of before's base character
  size_t regionalRun = 0;         // regional indicators ending just before the break
  NumberState number = NumberState::kNone;
};

// LB25's "(PR | PO) × (OP | HY) NU": is the first character after text[i]
// that is not a combining mark a digit? Each run of marks is looked at by
// one break only (the one before the OP or HY it follows), so the whole
// text stays linear.
bool digitFollows(std::span<const char32_t> text, size_t i) {
  for (size_t j = i + 1; j < text.size(); ++j) {
    const C c = resolveClass(charProperties(text[j]));
    if (!in(c, kCombining)) return c == C::kNU;
  }
  return false;
}

// The rules LB4 to LB31 for the break before text[i], whose class after LB1
// is b.
LineBreak decide(const LineState& s, C b, CharProperties bProps, std::span<const char32_t> text, size_t i) {
  const C a = s.before;
  // LB4, LB5: after a hard line break, the line ends; CR LF is one.
  if (a == C::kBK) return LineBreak::kMandatory;
  if (a == C::kCR) return b == C::kLF ? LineBreak::kNone : LineBreak::kMandatory;
  if (a == C::kLF || a == C::kNL) return LineBreak::kMandatory;
  // LB6, LB7: not before a hard break, a space or a zero width space.
  if (in(b, kHardBreaks | classes(C::kSP, C::kZW))) return LineBreak::kNone;
  // LB8: after a zero width space and any spaces after it.
  if (s.beforeSpaces == C::kZW) return LineBreak::kAllowed;
  // LB8a: not after a zero width joiner.
  if (s.raw == C::kZWJ) return LineBreak::kNone;
  // LB9: not inside a combining sequence; LB10: a mark without a base is
  // alphabetic.
  if (in(b, kCombining)) {
    if (!in(a, kNoBase)) return LineBreak::kNone;
    b = C::kAL;
  }
  // LB11: word joiners.
  if (a == C::kWJ || b == C::kWJ) return LineBreak::kNone;
  // LB12, LB12a: glue.
  if (a == C::kGL) return LineBreak::kNone;
  if (b == C::kGL && !in(a, classes(C::kSP, C::kBA, C::kHY))) return LineBreak::kNone;
  // LB13: not before closing punctuation, exclamations and separators.
  if (in(b, classes(C::kCL, C::kCP, C::kEX, C::kIS, C::kSY))) return LineBreak::kNone;
  // LB14 to LB17: across spaces.
  if (s.beforeSpaces == C::kOP) return LineBreak::kNone;
  if (s.beforeSpaces == C::kQU && b == C::kOP) return LineBreak::kNone;
  if (in(s.beforeSpaces, classes(C::kCL, C::kCP)) && b == C::kNS) return LineBreak::kNone;
  if (s.beforeSpaces == C::kB2 && b == C::kB2) return LineBreak::kNone;
  // LB18: after spaces.
  if (a == C::kSP) return LineBreak::kAllowed;
  // LB19: quotation marks.
  if (a == C::kQU || b == C::kQU) return LineBreak::kNone;
  // LB20: around contingent breaks.
  if (a == C::kCB || b == C::kCB) return LineBreak::kAllowed;
  // LB21, LB21a, LB21b.
  if (in(b, classes(C::kBA, C::kHY, C::kNS)) || a == C::kBB) return LineBreak::kNone;
  if (s.beforeThat == C::kHL && in(a, classes(C::kHY, C::kBA))) return LineBreak::kNone;
  if (a == C::kSY && b == C::kHL) return LineBreak::kNone;
  // LB22: not before inseparables.
  if (b == C::kIN) return LineBreak::kNone;
  // LB23, LB23a, LB24: letters, ideographs and numbers with their prefixes
  // and postfixes.
  if ((in(a, kLetters) && b == C::kNU) || (a == C::kNU && in(b, kLetters))) return LineBreak::kNone;
  if (a == C::kPR && in(b, classes(C::kID, C::kEB, C::kEM))) return LineBreak::kNone;
  if (in(a, classes(C::kID, C::kEB, C::kEM)) && b == C::kPO) return LineBreak::kNone;
  if ((in(a, kPrefixPostfix) && in(b, kLetters)) || (in(a, kLetters) && in(b, kPrefixPostfix)))
    return LineBreak::kNone;
  // LB25, in the form the conformance cases use:
  //   (PR | PO) × (OP | HY)? NU
  //   (OP | HY) × NU
  //   NU (NU | SY | IS)* × (NU | SY | IS | CL | CP)
  //   NU (NU | SY | IS)* (CL | CP)? × (PO | PR)
  if (in(a, kPrefixPostfix) && b == C::kNU) return LineBreak::kNone;
  if (in(a, kPrefixPostfix) && in(b, classes(C::kOP, C::kHY)) && digitFollows(text, i))
    return LineBreak::kNone;
  if (in(a, classes(C::kOP, C::kHY)) && b == C::kNU) return LineBreak::kNone;
  if (s.number == NumberState::kInNumber && in(b, classes(C::kNU, C::kSY, C::kIS, C::kCL, C::kCP)))
    return LineBreak::kNone;
  if (s.number != NumberState::kNone && in(b, kPrefixPostfix)) return LineBreak::kNone;
  // LB26, LB27: Korean syllables.
  if (a == C::kJL && in(b, classes(C::kJL, C::kJV, C::kH2, C::kH3))) return LineBreak::kNone;
  if (in(a, classes(C::kJV, C::kH2)) && in(b, classes(C::kJV, C::kJT))) return LineBreak::kNone;
  if (in(a, classes(C::kJT, C::kH3)) && b == C::kJT) return LineBreak::kNone;
  if (in(a, kHangul) && b == C::kPO) return LineBreak::kNone;
  if (a == C::kPR && in(b, kHangul)) return LineBreak::kNone;
  // LB28, LB29: letters, and letters after an infix separator.
  if (in(a, kLetters) && in(b, kLetters)) return LineBreak::kNone;
  if (a == C::kIS && in(b, kLetters)) return LineBreak::kNone;
  // LB30: letters and numbers against parentheses that are not East Asian
  // wide.
  if (in(a, kLetters | bit(C::kNU)) && b == C::kOP && !bProps.wide()) return LineBreak::kNone;
  if (a == C::kCP && !s.beforeProps.wide() && in(b, kLetters | bit(C::kNU))) return LineBreak::kNone;
  // LB30a: regional indicators pair up.
  if (a == C::kRI && b == C::kRI && s.regionalRun % 2 == 1) return LineBreak::kNone;
  // LB30b: emoji modifiers after an emoji base, or after an unassigned
  // pictographic code point (a base of a later version).
  if (b == C::kEM && (a == C::kEB || (s.beforeProps.pictographic() && s.beforeProps.unassigned())))
    return LineBreak::kNone;
  // LB31.
  return LineBreak::kAllowed;
}

// Moves the state past a character of class c (after LB1).
void advance(LineState& s, C c, CharProperties props) {
  const bool attaches = in(c, kCombining) && s.before != kNothing && !in(s.before, kNoBase);
  s.raw = c;
  // LB9: the sequence keeps its base's class.
  if (attaches) return;
  if (in(c, kCombining)) c = C::kAL;  // LB10
  s.beforeThat = s.before;
  s.before = c;
  s.beforeProps = props;
  if (c != C::kSP) s.beforeSpaces = c;
  s.regionalRun = c == C::kRI ? s.regionalRun + 1 : 0;
  if (c == C::kNU)
    s.number = NumberState::kInNumber;
  else if (s.number == NumberState::kInNumber && in(c, classes(C::kSY, C::kIS)))
    s.number = NumberState::kInNumber;
  else if (s.number == NumberState::kInNumber && in(c, classes(C::kCL, C::kCP)))
    s.number = NumberState::kClosed;
  else
    s.number = NumberState::kNone;
}

// No Japanese line begins with these: closing brackets and punctuation
// (。、」）．，), exclamation and question marks, non-starters (・：；ー, the
// small kana, ゝゞヽヾ々〻, which are CJ or NS) and separators; nor with
// the vertical kana repeat marks 〱〲〳〴〵.
bool startsNoJapaneseLine(char32_t c, C cls) {
  if (in(cls, classes(C::kCL, C::kCP, C::kEX, C::kIS, C::kNS))) return true;
  return c >= U'\u3031' && c <= U'\u3035';
}

}  // namespace

std::vector<LineBreak> findLineBreaks(std::span<const char32_t> text) {
  const size_t n = text.size();
  std::vector<LineBreak> breaks(n + 1, LineBreak::kNone);
  breaks[n] = LineBreak::kMandatory;
  if (n == 0) return breaks;
  // LB2: never at the start; LB3: always at the end.
  LineState state;
  const CharProperties firstProps = charProperties(text[0]);
  advance(state, resolveClass(firstProps), firstProps);
  for (size_t i = 1; i < n; ++i) {
    const CharProperties props = charProperties(text[i]);
    const C c = resolveClass(props);
    breaks[i] = decide(state, c, props, text, i);
    advance(state, c, props);
  }
  breaks[n] = LineBreak::kMandatory;
  return breaks;
}

// The default breaks with the Japanese rules taken on top: an allowed break
// goes when the line after it would begin with a character that may not
// start a line, or the line before it would end (spaces, zero width spaces
// and marks aside) with an opening bracket.
std::vector<LineBreak> findJapaneseLineBreaks(std::span<const char32_t> text) {
  std::vector<LineBreak> breaks = findLineBreaks(text);
  C lastVisible = kNothing;
  for (size_t i = 0; i < text.size(); ++i) {
    const C c = resolveClass(charProperties(text[i]));
    if (breaks[i] == LineBreak::kAllowed && (startsNoJapaneseLine(text[i], c) || lastVisible == C::kOP))
      breaks[i] = LineBreak::kNone;
    if (in(c, kHardBreaks))
      lastVisible = kNothing;
    else if (!in(c, kCombining | classes(C::kSP, C::kZW)))
      lastVisible = c;
  }
  return breaks;
}

std::vector<uint8_t> findGraphemeBoundaries(std::span<const char32_t> text) {
  using G = GraphemeClass;
  const size_t n = text.size();
  std::vector<uint8_t> boundaries(n + 1, 0);
  boundaries[n] = 1;
  if (n == 0) return boundaries;
  // GB1: a cluster begins at the start.
  boundaries[0] = 1;
  const auto controlLike = [](G g) { return g == G::kControl || g == G::kCR || g == G::kLF; };
  CharProperties props = charProperties(text[0]);
  G before = props.grapheme();
  bool pictographicRun = props.pictographic();  // ExtPict Extend* ends before the break
  bool pictographicJoiner = false;              // ExtPict Extend* ZWJ ends before the break
  size_t regionalRun = before == G::kRegionalIndicator ? 1 : 0;
  for (size_t i = 1; i < n; ++i) {
    props = charProperties(text[i]);
    const G g = props.grapheme();
    bool boundary;
    if (before == G::kCR && g == G::kLF)
      boundary = false;  // GB3
    else if (controlLike(before) || controlLike(g))
      boundary = true;  // GB4, GB5
    else if (before == G::kL && (g == G::kL || g == G::kV || g == G::kLV || g == G::kLVT))
      boundary = false;  // GB6
    else if ((before == G::kLV || before == G::kV) && (g == G::kV || g == G::kT))
      boundary = false;  // GB7
    else if ((before == G::kLVT || before == G::kT) && g == G::kT)
      boundary = false;  // GB8
    else if (g == G::kExtend || g == G::kZWJ || g == G::kSpacingMark || before == G::kPrepend)
      boundary = false;  // GB9, GB9a, GB9b
    else if (pictographicJoiner && props.pictographic())
      boundary = false;  // GB11
    else if (before == G::kRegionalIndicator && g == G::kRegionalIndicator && regionalRun % 2 == 1)
      boundary = false;  // GB12, GB13
    else
      boundary = true;  // GB999
    boundaries[i] = boundary ? 1 : 0;
    pictographicJoiner = g == G::kZWJ && pictographicRun;
    pictographicRun = props.pictographic() || (pictographicRun && g == G::kExtend);
    regionalRun = g == G::kRegionalIndicator ? regionalRun + 1 : 0;
    before = g;
  }
  return boundaries;
}

}  // namespace zentil
