#include "text/text_layout.h"

#include <algorithm>

#include "frame/utf8.h"

namespace zentil {

DecodedText decodeUtf8(const char* text, size_t n) {
  DecodedText out;
  if (!text) n = 0;
  out.codePoints.reserve(n);
  out.byteOffsets.reserve(n + 1);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < n;) {
    out.byteOffsets.push_back(i);
    const Utf8Character c = decodeUtf8At(p, i, n);
    out.codePoints.push_back(c.codePoint);
    i = c.next;
  }
  out.byteOffsets.push_back(n);
  return out;
}

bool isLineEnd(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isTrailingSpace(char32_t c) { return c == 0x20 || c == 0x3000 || isLineEnd(c); }

std::vector<LayoutLine> layOutLines(std::span<const char32_t> text, std::span<const int32_t> advances,
                                    std::span<const LineBreak> breaks, std::span<const uint8_t> clusters,
                                    int64_t maxWidth, size_t maxLines) {
  const size_t n = text.size();
  std::vector<LayoutLine> lines;
  size_t begin = 0;
  while (begin < n && lines.size() < maxLines) {
    // Walks the line's code points, the width of [begin, i) in `width`.
    int64_t width = 0;
    size_t lastBreak = 0;       // the last opportunity after some ink; 0 for none
    bool inked = false;         // whether [begin, i) holds more than spaces
    bool wholeCluster = false;  // overflowing inside the line's first cluster
    size_t next = n;
    for (size_t i = begin;; ++i) {
      if (i > begin && breaks[i] == LineBreak::kMandatory) {
        next = i;
        break;
      }
      if (wholeCluster && clusters[i]) {
        next = i;
        break;
      }
      if (i > begin && breaks[i] == LineBreak::kAllowed && inked) lastBreak = i;
      const int64_t after = width + advances[i];
      if (!isTrailingSpace(text[i])) {
        if (maxWidth > 0 && inked && !wholeCluster && after > maxWidth) {
          if (lastBreak != 0) {
            next = lastBreak;
            break;
          }
          // No opportunity on the line: it ends before the cluster that
          // holds text[i], unless that cluster began the line.
          size_t start = i;
          while (start > begin && !clusters[start]) --start;
          if (start > begin) {
            next = start;
            break;
          }
          wholeCluster = true;
        }
        inked = true;
      }
      width = after;
    }
    size_t end = next;
    while (end > begin && isTrailingSpace(text[end - 1])) --end;
    int64_t drawn = 0;
    for (size_t i = begin; i < end; ++i) drawn += advances[i];
    lines.push_back({begin, end, next, drawn});
    begin = next;
  }
  return lines;
}

}  // namespace zentil
