// pxlDrawTextBox and pxlMeasureTextBox through the exports. The same tests
// run against the real services under Wine, whose glyphs are their own, so
// they check what holds on every target: paging covers the text once, in
// order; nothing outside the box changes; the ink lies inside what measuring
// reports; outline and shadow move the ink's edges by exactly their sizes;
// and every refusal has its documented result.
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "../text/ink.h"
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

static_assert(sizeof(ZentilTextStyle) == 40, "ten 32-bit fields");
static_assert(offsetof(ZentilTextStyle, height) == 0 && offsetof(ZentilTextStyle, color) == 4 &&
                  offsetof(ZentilTextStyle, outlineColor) == 8 &&
                  offsetof(ZentilTextStyle, outlineWidth) == 12 &&
                  offsetof(ZentilTextStyle, shadowColor) == 16 && offsetof(ZentilTextStyle, shadowX) == 20 &&
                  offsetof(ZentilTextStyle, shadowY) == 24 && offsetof(ZentilTextStyle, lineSpacing) == 28 &&
                  offsetof(ZentilTextStyle, flags) == 32 && offsetof(ZentilTextStyle, reserved) == 36,
              "the header's field order");

// English words and Japanese prose with its punctuation, a line feed, and a
// word longer than any box below.
const char kDialogue[] =
    "The old man looked up. \xE3\x80\x8C\xE6\x97\x85\xE3\x81\xAE\xE4\xBA\xBA\xE3\x81\x8B\xE3\x80\x82"
    "\xE3\x82\x88\xE3\x81\x8F\xE6\x9D\xA5\xE3\x81\x9F\xE3\x80\x82\xE3\x80\x8D\n"
    "Welcome to the village of Supercalifragilisticexpialidocious, traveller. "
    "\xE3\x81\x93\xE3\x81\x93\xE3\x81\xAF\xE9\x9D\x99\xE3\x81\x8B\xE3\x81\xAA\xE6\x9D\x91\xE3\x81\xA0\xE3\x80"
    "\x82"
    " Rest here tonight.";

constexpr uint32_t kCanary = 0x5AC3A55Cu;

ZentilTextStyle plainStyle(int height = -16) {
  ZentilTextStyle s = {};
  s.height = height;
  s.color = 0xFFFFFFFFu;
  return s;
}

class TextBox : public testing::Test {
 protected:
  void TearDown() override { zt::restoreDefaultFont(); }
};

std::vector<uint32_t> pixelsOf(HBITMAP s) {
  return std::vector<uint32_t>(zt::pixels(s), zt::pixels(s) + size_t(pxlGetWidth(s)) * pxlGetHeight(s));
}

// Whether every pixel outside [x, x + w) x [y, y + h) still holds the canary.
::testing::AssertionResult untouchedOutside(HBITMAP s, int64_t x, int64_t y, int64_t w, int64_t h) {
  const int sw = pxlGetWidth(s), sh = pxlGetHeight(s);
  for (int py = 0; py < sh; ++py)
    for (int px = 0; px < sw; ++px) {
      const bool inside = px >= x && px < x + w && py >= y && py < y + h;
      if (!inside && zt::pixelAt(s, px, py) != kCanary)
        return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") changed";
    }
  return ::testing::AssertionSuccess();
}

TEST_F(TextBox, PagingDrawsTheWholeTextOnceInOrder) {
  const int w = 150, h = 60;
  const std::string text = kDialogue;
  for (const int spacing : {0, 4, -3}) {
    ZentilTextStyle style = plainStyle();
    style.outlineWidth = 1;
    style.outlineColor = 0xFF000000u;
    style.lineSpacing = spacing;
    std::vector<int> offsets = {0};
    while (offsets.back() < int(text.size())) {
      const OwnedBitmap page = zt::filledSurface(w, h, 0xFF204060u);
      const int next = pxlDrawTextBox(page, 0, 0, w, h, text.c_str() + offsets.back(), &style);
      ASSERT_GT(next, 0) << zentilGetError();
      ASSERT_LE(offsets.back() + next, int(text.size()));
      // The page drawn from the offset is the piece up to the next offset
      // drawn alone: the rest of the text added nothing to it.
      const std::string piece = text.substr(size_t(offsets.back()), size_t(next));
      const OwnedBitmap alone = zt::filledSurface(w, h, 0xFF204060u);
      ASSERT_EQ(pxlDrawTextBox(alone, 0, 0, w, h, piece.c_str(), &style), int(piece.size()));
      ASSERT_EQ(pixelsOf(page), pixelsOf(alone)) << "page from " << offsets.back();
      EXPECT_GT(zt::inkOf(page, 0xFF204060u).count, 0);
      offsets.push_back(offsets.back() + next);
      ASSERT_LT(offsets.size(), 100u);
    }
    EXPECT_GE(offsets.size(), 4u) << "the text takes several pages";
    // Every page begins at a character (never inside a UTF-8 sequence) and,
    // but for the first, after a space, a line end or a Japanese character.
    for (size_t k = 1; k + 1 < offsets.size(); ++k) {
      const unsigned char c = text[size_t(offsets[k])];
      EXPECT_FALSE(c >= 0x80 && c < 0xC0) << "page " << k;
    }
    // The pages' line counts sum to the whole text's.
    int total = 0, pagesLines = 0;
    ASSERT_EQ(pxlMeasureTextBox(text.c_str(), w, &style, nullptr, nullptr, &total), 1);
    for (size_t k = 0; k + 1 < offsets.size(); ++k) {
      const std::string piece = text.substr(size_t(offsets[k]), size_t(offsets[k + 1] - offsets[k]));
      int lines = 0, height = 0;
      ASSERT_EQ(pxlMeasureTextBox(piece.c_str(), w, &style, nullptr, &height, &lines), 1);
      EXPECT_LE(height, h) << "page " << k;
      pagesLines += lines;
    }
    EXPECT_EQ(pagesLines, total);
  }
}

TEST_F(TextBox, AShortBoxStillDrawsAndPassesItsFirstLine) {
  const ZentilTextStyle style = plainStyle(-24);
  const OwnedBitmap s = zt::filledSurface(200, 40, kCanary);
  const int next = pxlDrawTextBox(s, 10, 10, 180, 5, "first line\nsecond", &style);
  EXPECT_EQ(next, 11);
  EXPECT_TRUE(untouchedOutside(s, 10, 10, 180, 5));
  EXPECT_GT(zt::inkOf(s, kCanary).count, 0);
}

TEST_F(TextBox, WritesNothingOutsideTheBoxOrTheSurface) {
  struct Box {
    int x, y, w, h;
  };
  const Box boxes[] = {{10, 8, 100, 50},
                       {-30, -7, 90, 40},
                       {70, 40, 200, 200},
                       {0, 0, 1, 1},
                       {5, 5, 3, 200},
                       {-1000000, 20, 1000100, 30},
                       {INT_MAX - 10, 0, INT_MAX, 100},
                       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                       {30, 20, 40, 18}};
  struct Look {
    int outline, shadowX, shadowY, flags;
  };
  const Look looks[] = {{0, 0, 0, 0},
                        {3, 0, 0, ZENTIL_ALIGN_CENTER},
                        {2, 4, 3, ZENTIL_ALIGN_RIGHT | ZENTIL_VALIGN_BOTTOM},
                        {1, -5, -6, ZENTIL_VALIGN_MIDDLE},
                        {0, 200, -300, 0}};
  for (const Box& b : boxes)
    for (const Look& l : looks) {
      ZentilTextStyle style = plainStyle(-18);
      style.outlineWidth = l.outline;
      style.outlineColor = 0xFF000000u;
      style.shadowColor = 0x80102030u;
      style.shadowX = l.shadowX;
      style.shadowY = l.shadowY;
      style.flags = l.flags;
      const OwnedBitmap s = zt::filledSurface(120, 64, kCanary);
      ASSERT_GE(pxlDrawTextBox(s, b.x, b.y, b.w, b.h, kDialogue, &style), 0) << zentilGetError();
      EXPECT_TRUE(untouchedOutside(s, b.x, b.y, b.w, b.h))
          << "box " << b.x << "," << b.y << " " << b.w << "x" << b.h << " outline " << l.outline;
    }
}

TEST_F(TextBox, DrawnInkLiesInsideTheMeasuredBox) {
  struct Look {
    int outline, shadowX, shadowY, flags, spacing;
  };
  const Look looks[] = {{0, 0, 0, 0, 0},
                        {3, 0, 0, ZENTIL_ALIGN_CENTER, 2},
                        {0, 4, 3, ZENTIL_ALIGN_RIGHT, 0},
                        {2, -3, -2, ZENTIL_VALIGN_MIDDLE, -2},
                        {1, 2, 2, ZENTIL_ALIGN_CENTER | ZENTIL_VALIGN_BOTTOM, 6}};
  for (const Look& l : looks)
    for (const int wrap : {0, 160, 90}) {
      ZentilTextStyle style = plainStyle(-16);
      style.outlineWidth = l.outline;
      style.outlineColor = 0xFF0000FFu;
      style.shadowColor = 0xFF00FF00u;
      style.shadowX = l.shadowX;
      style.shadowY = l.shadowY;
      style.flags = l.flags;
      style.lineSpacing = l.spacing;
      int mw = 0, mh = 0, lines = 0;
      ASSERT_EQ(pxlMeasureTextBox(kDialogue, wrap, &style, &mw, &mh, &lines), 1) << zentilGetError();
      ASSERT_GT(lines, 1);
      ASSERT_GT(mw, 0);
      if (wrap > 0) {
        EXPECT_LE(mw, wrap + 40) << "only a word wider than the box reaches past it";
      }
      // Drawn in a box of the measured size, all of it fits, and a
      // surface with room all round shows its ink inside the box.
      const int x = 30, y = 20;
      const OwnedBitmap s(pxlNew(mw + 60, mh + 40));
      ASSERT_EQ(pxlDrawTextBox(s, x, y, mw, mh, kDialogue, &style), int(std::strlen(kDialogue)))
          << "wrap " << wrap;
      const zt::Ink ink = zt::inkOf(s, 0);
      ASSERT_FALSE(ink.empty());
      EXPECT_TRUE(ink.inside(x, y, x + mw, y + mh))
          << "wrap " << wrap << " outline " << l.outline << ": ink " << ink.left << "," << ink.top << " - "
          << ink.right << "," << ink.bottom << " measured " << mw << "x" << mh;
      // The ink nearly fills it: measuring is no loose guess.
      EXPECT_LE(ink.left - x, 4);
      EXPECT_LE(x + mw - 1 - ink.right, 6);
    }
}

// The ink's bounding box of text drawn in a style, on a clear surface.
zt::Ink inkOfStyle(const char* text, const ZentilTextStyle& style) {
  const OwnedBitmap s(pxlNew(240, 120));
  EXPECT_EQ(pxlDrawTextBox(s, 20, 20, 200, 80, text, &style), int(std::strlen(text))) << zentilGetError();
  return zt::inkOf(s, 0);
}

TEST_F(TextBox, OutlineAndShadowMoveTheInksEdgesByTheirSizes) {
  const char* text = "Quest \xE6\x97\xA5\xE6\x9C\xAC";
  const ZentilTextStyle plain = plainStyle(-20);
  const zt::Ink base = inkOfStyle(text, plain);
  ASSERT_FALSE(base.empty());
  for (const int r : {1, 2, 5}) {
    // The outline alone (text clear): the text's shape widened by r, so
    // its box is r larger on every side; the layout moves in by r.
    ZentilTextStyle outlined = plain;
    outlined.color = 0;
    outlined.outlineWidth = r;
    outlined.outlineColor = 0xFFFF8000u;
    const zt::Ink ink = inkOfStyle(text, outlined);
    EXPECT_EQ(ink.left, base.left) << r;  // r further out from a pen r further in
    EXPECT_EQ(ink.top, base.top) << r;
    EXPECT_EQ(ink.right, base.right + 2 * r) << r;
    EXPECT_EQ(ink.bottom, base.bottom + 2 * r) << r;
  }
  for (const int dx : {-4, 0, 3})
    for (const int dy : {-2, 5}) {
      ZentilTextStyle shadowed = plain;
      shadowed.color = 0;
      shadowed.shadowColor = 0xFF00FFFFu;
      shadowed.shadowX = dx;
      shadowed.shadowY = dy;
      const zt::Ink ink = inkOfStyle(text, shadowed);
      // The pen moves in by the shadow's reach on its side, the shadow
      // falls by its offset.
      const int penX = std::max(0, -dx), penY = std::max(0, -dy);
      EXPECT_EQ(ink.left, base.left + penX + dx) << dx << "," << dy;
      EXPECT_EQ(ink.top, base.top + penY + dy) << dx << "," << dy;
      EXPECT_EQ(ink.right - ink.left, base.right - base.left);
      EXPECT_EQ(ink.bottom - ink.top, base.bottom - base.top);
    }
}

TEST_F(TextBox, LayersStackShadowUnderOutlineUnderText) {
  ZentilTextStyle style = plainStyle(-20);
  style.color = 0xFFFF0000u;
  style.outlineWidth = 2;
  style.outlineColor = 0xFF00FF00u;
  style.shadowColor = 0xFF0000FFu;
  style.shadowX = 6;
  style.shadowY = 6;
  const OwnedBitmap s(pxlNew(200, 80));
  ASSERT_EQ(pxlDrawTextBox(s, 0, 0, 200, 80, "HH", &style), 2);
  int red = 0, green = 0, blue = 0;
  for (uint32_t p : pixelsOf(s)) {
    red += p == 0xFFFF0000u;
    green += p == 0xFF00FF00u;
    blue += p == 0xFF0000FFu;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
  EXPECT_GT(blue, 20);
  // Where the text is solid nothing of the others shows: no pixel mixes
  // red with blue, as a shadow drawn over the text would.
  for (uint32_t p : pixelsOf(s)) {
    if ((p >> 16 & 0xFF) == 0xFF) {
      ASSERT_EQ(p & 0xFF, 0u) << std::hex << p;
    }
  }
}

TEST_F(TextBox, AlphaScalesCoverageRounded) {
  // White text over opaque black gives its coverage c in every channel;
  // at alpha A the channel is (c A + 127) / 255 by the same rule.
  const char* text = "Ag \xE6\x97\xA5";
  ZentilTextStyle full = plainStyle(-20);
  const OwnedBitmap a = zt::filledSurface(160, 50, 0xFF000000u);
  ASSERT_EQ(pxlDrawTextBox(a, 0, 0, 160, 50, text, &full), int(std::strlen(text)));
  for (const uint32_t alpha : {0u, 1u, 128u, 254u}) {
    ZentilTextStyle part = full;
    part.color = alpha << 24 | 0xFFFFFFu;
    const OwnedBitmap b = zt::filledSurface(160, 50, 0xFF000000u);
    ASSERT_EQ(pxlDrawTextBox(b, 0, 0, 160, 50, text, &part), int(std::strlen(text)));
    for (int i = 0; i < 160 * 50; ++i) {
      const uint32_t c = zt::pixels(a)[i] & 0xFF, want = (c * alpha + 127) / 255;
      ASSERT_EQ(zt::pixels(b)[i], 0xFF000000u | want * 0x010101u) << "alpha " << alpha << " at " << i;
    }
  }
}

TEST_F(TextBox, AlignsEachLineAndTheBlock) {
  const char* text = "abc\nabcdefgh";
  auto inkWith = [&](int flags, int row0, int row1) {
    ZentilTextStyle style = plainStyle(-16);
    style.flags = flags;
    const OwnedBitmap s(pxlNew(300, 100));
    EXPECT_EQ(pxlDrawTextBox(s, 0, 0, 300, 100, text, &style), int(std::strlen(text)));
    const OwnedBitmap band(pxlNew(300, row1 - row0));
    pxlDraw(band, 0, 0, s, 0, row0, 300, row1 - row0);
    return zt::inkOf(band, 0);
  };
  int lw = 0, lh = 0, lines = 0;
  ZentilTextStyle style = plainStyle(-16);
  ASSERT_EQ(pxlMeasureTextBox("abc", 0, &style, &lw, &lh, &lines), 1);
  ASSERT_EQ(lines, 1);
  // The first line's band: its left edge moves by the free width, or half.
  const zt::Ink left = inkWith(0, 0, lh), centre = inkWith(ZENTIL_ALIGN_CENTER, 0, lh),
                right = inkWith(ZENTIL_ALIGN_RIGHT, 0, lh);
  EXPECT_EQ(right.left - left.left, 300 - lw);
  EXPECT_EQ(centre.left - left.left, (300 - lw) / 2);
  // The block of two lines at the bottom: its top moves down by the free
  // height, in the middle by half of it.
  int bw = 0, bh = 0;
  ASSERT_EQ(pxlMeasureTextBox(text, 0, &style, &bw, &bh, &lines), 1);
  ASSERT_EQ(lines, 2);
  const zt::Ink top = inkWith(0, 0, 100), bottom = inkWith(ZENTIL_VALIGN_BOTTOM, 0, 100),
                middle = inkWith(ZENTIL_VALIGN_MIDDLE, 0, 100);
  EXPECT_EQ(bottom.top - top.top, 100 - bh);
  EXPECT_EQ(middle.top - top.top, (100 - bh) / 2);
}

TEST_F(TextBox, MeasuresLinesAndEmptyText) {
  const ZentilTextStyle style = plainStyle(-16);
  int w = -1, h = -1, lines = -1;
  EXPECT_EQ(pxlMeasureTextBox("", 100, &style, &w, &h, &lines), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(lines, 0);
  int cw = 0, ch = 0;
  ASSERT_EQ(pxlMeasureTextUTF8("hello world", -16, &cw, &ch), 1);
  ASSERT_EQ(pxlMeasureTextBox("hello world", 0, &style, &w, &h, &lines), 1);
  EXPECT_EQ(w, cw);  // one line: the line's own extent
  EXPECT_EQ(h, ch);
  EXPECT_EQ(lines, 1);
  ASSERT_EQ(pxlMeasureTextBox("hello world\n", 0, &style, &w, &h, &lines), 1);
  EXPECT_EQ(lines, 1);
  ASSERT_EQ(pxlMeasureTextBox("hello\r\nworld\n\nend", 0, &style, &w, &h, &lines), 1);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(h, 4 * ch);
  ASSERT_EQ(pxlMeasureTextBox("hello world", cw - 1, &style, &w, &h, &lines), 1);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(pxlMeasureTextBox("hello world", 1, &style, nullptr, nullptr, &lines), 1);
  EXPECT_EQ(lines, 10);  // a character a line
  EXPECT_EQ(pxlMeasureTextBox("hello world", 1, &style, nullptr, nullptr, nullptr), 1);
}

TEST_F(TextBox, TextAlphaZeroDrawsNothing) {
  ZentilTextStyle style = plainStyle(-16);
  style.color = 0x00FFFFFFu;
  const OwnedBitmap s = zt::filledSurface(100, 40, kCanary);
  EXPECT_EQ(pxlDrawTextBox(s, 0, 0, 100, 40, "Hello", &style), 5);
  EXPECT_TRUE(untouchedOutside(s, 0, 0, 0, 0));
}

// Every refusal and every extreme: its result, its reason, nothing drawn
// when refused and nothing outside the box ever.
TEST_F(TextBox, BadInputHasItsDocumentedResult) {
  const std::string big(1 << 20, 'a');
  std::string bigWords;
  while (bigWords.size() < (1u << 20)) bigWords += "word \xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x82 ";
  const HFONT font = zt::makeTestFont();
  enum Dest { kSurface, kNull, kFont };
  struct Case {
    const char* name;
    Dest dest;
    int x, y, w, h;
    const char* text;
    void (*edit)(ZentilTextStyle&);
    bool nullStyle;
    int want;            // -2: an offset past 0 and short of the text's length
    const char* reason;  // in zentilGetError when refused
  };
  auto none = [](ZentilTextStyle&) {};
  const Case cases[] = {
      {"null dest", kNull, 0, 0, 50, 20, "a", none, false, -1, "pxlDrawTextBox: dest"},
      {"font dest", kFont, 0, 0, 50, 20, "a", none, false, -1, "pxlDrawTextBox: dest"},
      {"null text", kSurface, 0, 0, 50, 20, nullptr, none, false, -1, "pxlDrawTextBox: utf8 is null"},
      {"null style", kSurface, 0, 0, 50, 20, "a", none, true, -1, "pxlDrawTextBox: style is null"},
      {"zero width", kSurface, 0, 0, 0, 20, "a", none, false, -1, "pxlDrawTextBox: the box"},
      {"negative height", kSurface, 0, 0, 50, -3, "a", none, false, -1, "pxlDrawTextBox: the box"},
      {"reserved", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.reserved = 1; }, false, -1,
       "style.reserved"},
      {"unknown flag", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.flags = 0x10; }, false, -1,
       "style.flags"},
      {"centre and right", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.flags = 3; }, false, -1,
       "style.flags"},
      {"middle and bottom", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.flags = 12; }, false, -1,
       "style.flags"},
      {"huge font", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.height = 3000; }, false, -1,
       "font height 3000"},
      {"outline 65", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.outlineWidth = 65; }, false, -1,
       "outlineWidth"},
      {"outline in the millions", kSurface, 0, 0, 50, 20, "a",
       [](ZentilTextStyle& s) { s.outlineWidth = 5000000; }, false, -1, "outlineWidth"},
      {"negative outline", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.outlineWidth = -1; },
       false, -1, "outlineWidth"},
      {"shadow in the millions", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.shadowX = 3000000; },
       false, -1, "shadow"},
      {"widest outline", kSurface, 0, 0, 50, 20, "a", [](ZentilTextStyle& s) { s.outlineWidth = 64; }, false,
       1, nullptr},
      {"spacing in the millions", kSurface, 0, 0, 100, 64, "a b\nc",
       [](ZentilTextStyle& s) { s.lineSpacing = 5000000; }, false, 4, nullptr},
      {"spacing minus millions", kSurface, 0, 0, 100, 64, "a b\nc",
       [](ZentilTextStyle& s) { s.lineSpacing = -5000000; }, false, 5, nullptr},
      {"bad UTF-8", kSurface, 0, 0, 100, 64, "\xFF\xC0\x80 \xE2\x82", none, false, 6, nullptr},
      // Glyphs that leave no coverage are no empty face: a font too small
      // to show them, and punctuation that may draw outside its cell.
      {"tiny font", kSurface, 0, 0, 100, 64, "iS.", [](ZentilTextStyle& s) { s.height = 1; }, false, 3,
       nullptr},
      {"underscores", kSurface, 0, 0, 100, 64, "____ __", [](ZentilTextStyle& s) { s.height = -8; }, false, 7,
       nullptr},
      {"empty text", kSurface, 0, 0, 100, 64, "", none, false, 0, nullptr},
      {"box in the millions", kSurface, -3000000, -3000000, 6000000, 6000000, "a", none, false, 1, nullptr},
      {"megabyte word", kSurface, 0, 0, 100, 64, big.c_str(), none, false, -2, nullptr},
      {"megabyte of words", kSurface, 0, 0, 100, 64, bigWords.c_str(), none, false, -2, nullptr},
      {"megabyte in a box that fits", kSurface, 0, 0, 100, 64, bigWords.c_str(),
       [](ZentilTextStyle& s) { s.lineSpacing = -1000; }, false, -2, nullptr},
  };
  for (const Case& c : cases) {
    ZentilTextStyle style = plainStyle(-16);
    style.outlineColor = 0xFF000000u;
    c.edit(style);
    const OwnedBitmap s = zt::filledSurface(100, 64, kCanary);
    const HBITMAP dest = c.dest == kSurface ? s.get()
                         : c.dest == kFont  ? reinterpret_cast<HBITMAP>(font)
                                            : nullptr;
    const int got = pxlDrawTextBox(dest, c.x, c.y, c.w, c.h, c.text, c.nullStyle ? nullptr : &style);
    if (c.want == -2) {
      EXPECT_GT(got, 0) << c.name;
      EXPECT_LT(got, int(std::strlen(c.text))) << c.name;
    } else {
      EXPECT_EQ(got, c.want) << c.name << ": " << zentilGetError();
    }
    if (c.want == -1) {
      EXPECT_NE(std::string(zentilGetError()).find(c.reason), std::string::npos)
          << c.name << ": " << zentilGetError();
      EXPECT_TRUE(untouchedOutside(s, 0, 0, 0, 0)) << c.name;
    } else {
      EXPECT_TRUE(untouchedOutside(s, c.x, c.y, c.w, c.h)) << c.name;
    }
    // Measuring refuses the same styles and texts, with its outputs 0.
    if (c.dest == kSurface && c.w > 0 && c.h > 0) {
      int w = -1, h = -1, lines = -1;
      const int measured = pxlMeasureTextBox(c.text, c.w, c.nullStyle ? nullptr : &style, &w, &h, &lines);
      EXPECT_EQ(measured, c.want == -1 ? 0 : 1) << c.name << ": " << zentilGetError();
      if (measured == 0) {
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(lines, 0);
        EXPECT_NE(std::string(zentilGetError()).find("pxlMeasureTextBox"), std::string::npos) << c.name;
      }
    }
  }
  DeleteObject(font);
}

TEST_F(TextBox, ReleasesWhatItMakes) {
  ZentilTextStyle style = plainStyle(-16);
  style.outlineWidth = 2;
  style.outlineColor = 0xFF000000u;
  const OwnedBitmap s(pxlNew(120, 60));
  const DWORD before = zt::gdiObjectCount();
  for (int i = 0; i < 20; ++i) {
    ASSERT_GE(pxlDrawTextBox(s, 0, 0, 120, 60, kDialogue, &style), 0);
    int w = 0;
    ASSERT_EQ(pxlMeasureTextBox(kDialogue, 120, &style, &w, nullptr, nullptr), 1);
  }
  EXPECT_EQ(zt::gdiObjectCount(), before);
}

}  // namespace
