// Helpers of the line break and grapheme tests: UTF-8 test strings as code
// points, the Unicode conformance files, and a text of every kind of
// character.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace zt {

// The code points of well-formed UTF-8 (the tests' own strings).
inline std::u32string codePoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = uint8_t(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = c << 6 | (uint8_t(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += size_t(extra) + 1;
  }
  return out;
}

// One case of LineBreakTest.txt or GraphemeBreakTest.txt: the code points
// and, for each position 0..size, whether the file puts a break (÷) there.
struct ConformanceCase {
  int line = 0;
  std::string source;
  std::u32string text;
  std::vector<bool> breaks;
};

// Every case of a conformance file, or none when it cannot be read.
inline std::vector<ConformanceCase> readConformanceCases(const std::string& path) {
  std::vector<ConformanceCase> cases;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream tokens(body);
    ConformanceCase c;
    c.line = number;
    c.source = line;
    std::string token;
    while (tokens >> token) {
      if (token == "\xC3\xB7")  // ÷
        c.breaks.push_back(true);
      else if (token == "\xC3\x97")  // ×
        c.breaks.push_back(false);
      else
        c.text.push_back(char32_t(std::stoul(token, nullptr, 16)));
    }
    if (!c.text.empty()) cases.push_back(std::move(c));
  }
  return cases;
}

// A character of every line break and grapheme class, the Japanese rules'
// characters, and values that are no characters.
inline const std::vector<char32_t>& characterOfEveryKind() {
  static const std::vector<char32_t> kinds = {
      0x000B,  0x000C,  0x000D, 0x000A, 0x0085, 0x2028,   0x2029,   0x0308,     0x0903,  0x0600,
      0xD800,  0xDFFF,  0x2060, 0x200B, 0x00A0, 0x0020,   0x200D,   0x2014,     0x0009,  0x00B4,
      0x002D,  0xFFFC,  0x007D, 0x0029, 0x0021, 0x2024,   0x17D6,   0x0028,     0x0022,  0x002C,
      0x0030,  0x0025,  0x0024, 0x002F, 0x00A7, 0x0041,   0x3041,   0x261D,     0x1F3FB, 0xAC00,
      0xAC01,  0x05D0,  0x4E00, 0x1100, 0x1160, 0x11A8,   0x1F1E6,  0x0E01,     0x0E31,  0x0378,
      0x1FFFD, 0x1F600, 0x3002, 0x3001, 0x300C, 0x300D,   0x30FC,   0x3005,     0x30FB,  0xFF01,
      0xFF08,  0xFF09,  0x3031, 0x00AD, 0x0001, 0x10FFFF, 0x110000, 0xFFFFFFFF,
  };
  return kinds;
}

// n code points: half characters of every kind, half any 32-bit value with
// most inside the code space.
inline std::u32string textOfEveryKind(size_t n, uint64_t seed) {
  Rng rng(seed);
  const std::vector<char32_t>& kinds = characterOfEveryKind();
  std::u32string text(n, U' ');
  for (char32_t& c : text) {
    switch (rng.next() % 4) {
      case 0:
      case 1: c = kinds[rng.next() % kinds.size()]; break;
      case 2: c = char32_t(rng.next() % 0x110000); break;
      default: c = char32_t(rng.next() % 0x3100); break;
    }
    if (rng.next() % 64 == 0) c = char32_t(rng.next() << 8 | rng.next() % 256);
  }
  return text;
}

}  // namespace zt
