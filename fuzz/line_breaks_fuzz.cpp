// Fuzzes line breaking and grapheme clusters with arbitrary code points:
// each 4 bytes of the input are one 32-bit value (surrogates and values
// above U+10FFFF included), except that a byte below 0x80 followed by a
// byte of 0xFF stands for one character of a small set of interesting ones,
// so that the fuzzer meets the rules' characters often. Any crash,
// sanitizer finding or broken invariant (a trap) is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/line_breaks.h"

namespace {

using zentil::LineBreak;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// Characters whose classes the rules treat specially.
constexpr char32_t kInteresting[] = {
    0x000A, 0x000D,  0x000B,  0x0085,  0x2028, 0x0020, 0x200B, 0x200D, 0x2060, 0x00A0, 0x0308,
    0x0E31, 0x0028,  0x0029,  0x005B,  0x007D, 0x0022, 0x0021, 0x002C, 0x002F, 0x002D, 0x0009,
    0x00B4, 0x2014,  0x2024,  0xFFFC,  0x0030, 0x0024, 0x0025, 0x0041, 0x05D0, 0x4E00, 0x3041,
    0x30FC, 0x3002,  0x300C,  0x300D,  0xFF08, 0x1100, 0x1160, 0x11A8, 0xAC00, 0xAC01, 0x1F1E6,
    0x261D, 0x1F3FB, 0x1F600, 0x1FFFD, 0x0600, 0x0903, 0x0E01, 0xD800, 0x3031, 0x17D6,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char32_t> text;
  for (size_t i = 0; i < size;) {
    if (i + 1 < size && data[i] < 0x80 && data[i + 1] == 0xFF) {
      text.push_back(kInteresting[data[i] % (sizeof kInteresting / sizeof kInteresting[0])]);
      i += 2;
    } else if (i + 4 <= size) {
      text.push_back(char32_t(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t(data[i + 3]) << 24));
      i += 4;
    } else {
      text.push_back(char32_t(data[i]));
      i += 1;
    }
  }
  // Exactly sized, so that the sanitizer sees any read past the end.
  text.shrink_to_fit();
  const std::span<const char32_t> span(text.data(), text.size());
  const size_t n = text.size();

  const std::vector<LineBreak> lines = zentil::findLineBreaks(span);
  const std::vector<LineBreak> japanese = zentil::findJapaneseLineBreaks(span);
  const std::vector<uint8_t> clusters = zentil::findGraphemeBoundaries(span);
  require(lines.size() == n + 1 && japanese.size() == n + 1 && clusters.size() == n + 1);
  require(lines[n] == LineBreak::kMandatory && japanese[n] == LineBreak::kMandatory && clusters[n] == 1);
  if (n > 0) require(lines[0] == LineBreak::kNone && japanese[0] == LineBreak::kNone && clusters[0] == 1);
  for (size_t i = 0; i <= n; ++i) {
    require(lines[i] <= LineBreak::kMandatory && clusters[i] <= 1);
    // The Japanese rules only take allowed breaks away.
    if (lines[i] != LineBreak::kAllowed) require(japanese[i] == lines[i]);
    // A line that must end ends between two clusters.
    if (lines[i] == LineBreak::kMandatory) require(clusters[i] == 1);
  }
  return 0;
}
