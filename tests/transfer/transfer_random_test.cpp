// Seeded random transfers, each compared pixel by pixel with the model of
// transfer_model.h: random bitmaps of 32, 24 and 8 bits per pixel, random
// rectangles partly and wholly outside either bitmap, at negative
// positions, of sizes 0, 1 and larger than the bitmaps, mirrored where the
// call allows it. Every case is named by its seed and can be replayed alone.
//
// The same cases run on Windows against the real services (Wine). Where
// Wine departs from the documented behaviour that the stand-in follows, the
// case or the check is skipped there, and the comment names the difference.
#include <cctype>
#include <string>

#include "test_support.h"
#include "transfer_model.h"

namespace {

using tmodel::Image;
using zt::OwnedBitmap;
using zt::Rng;

#ifdef _WIN32
constexpr bool kWine = true;
#else
constexpr bool kWine = false;
#endif

enum class Op {
  Draw,
  DrawDC,
  DrawEx,
  DrawKey,
  DrawKeyDC,
  DrawKeyEx,
  DrawAlpha,
  DrawAlphaDC,
  DrawAlphaEx,
  StretchAnd,
  StretchOr,
  StretchPick,
  Transparent,
  Alpha,
};

const char* opName(Op op) {
  static const char* const names[] = {"pxlDraw",
                                      "pxlDrawDC",
                                      "pxlDrawEx",
                                      "pxlDrawKey",
                                      "pxlDrawKeyDC",
                                      "pxlDrawKeyEx",
                                      "pxlDrawAlpha",
                                      "pxlDrawAlphaDC",
                                      "pxlDrawAlphaEx",
                                      "StretchBlt BLACKONWHITE",
                                      "StretchBlt WHITEONBLACK",
                                      "StretchBlt COLORONCOLOR",
                                      "TransparentBlt",
                                      "AlphaBlend"};
  return names[int(op)];
}

bool isKey(Op op) {
  return op == Op::DrawKey || op == Op::DrawKeyDC || op == Op::DrawKeyEx || op == Op::Transparent;
}
bool isStretch(Op op) {
  return op == Op::DrawEx || op == Op::StretchAnd || op == Op::StretchOr || op == Op::StretchPick;
}

struct Source {
  OwnedBitmap bitmap;
  Image image;  // what the platform reads from it, as 0xAARRGGBB
  int depth = 32;
};

// A source of the given depth whose pixels are often the key colour.
Source makeSource(Rng& rng, int w, int h, int depth, uint32_t keyRgb, bool alphaZero) {
  Source s;
  s.depth = depth;
  s.image = Image(w, h);
  auto pick = [&]() -> uint32_t {
    if (rng.next() % 4 == 0) return keyRgb | (alphaZero ? 0 : uint32_t(rng.biasedByte()) << 24);
    const uint32_t v = rng.biasedPixel();
    return alphaZero ? v & 0xFFFFFF : v;
  };
  if (depth == 32) {
    s.bitmap.reset(pxlNew(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) zt::setPixel(s.bitmap, x, y, s.image.at(x, y) = pick());
  } else if (depth == 24) {
    s.bitmap.reset(zt::makeDib(w, -h, 24));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = pick() & 0xFFFFFF;
        zt::setRawPixel(s.bitmap, x, y, v);
        s.image.at(x, y) = v;
      }
  } else {
    std::vector<RGBQUAD> palette(256);
    for (size_t i = 0; i < palette.size(); ++i) {
      const uint32_t v = i < 8 ? keyRgb : pick();
      palette[i] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), 0};
    }
    s.bitmap.reset(zt::makeDib(w, -h, 8, palette));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t index = rng.next() % 256;
        zt::setRawPixel(s.bitmap, x, y, index);
        const RGBQUAD& q = palette[index];
        s.image.at(x, y) = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
      }
  }
  return s;
}

// A size: 0, 1, about the bitmap's, larger than it, or anything up to 40;
// negative half the time when `signedSize`.
int randomExtent(Rng& rng, int bitmapSize, bool signedSize) {
  int v;
  switch (rng.next() % 6) {
    case 0: v = 0; break;
    case 1: v = 1; break;
    case 2: v = bitmapSize; break;
    case 3: v = bitmapSize + rng.range(1, 20); break;
    default: v = rng.range(1, 40); break;
  }
  return signedSize && rng.next() % 2 ? -v : v;
}

// A corner near or beyond the edges of a bitmap of the given size.
int randomCorner(Rng& rng, int bitmapSize) {
  switch (rng.next() % 4) {
    case 0: return rng.range(-40, -1);
    case 1: return rng.range(bitmapSize - 2, bitmapSize + 30);
    default: return rng.range(-3, bitmapSize);
  }
}

struct Rect {
  int x, y, w, h;
};

// The source range of one axis crosses an edge of the source bitmap.
bool crossesEdge(int64_t corner, int64_t extent, int size) {
  const int64_t lo = extent > 0 ? corner : corner + extent + 1;
  const int64_t hi = extent > 0 ? corner + extent - 1 : corner;
  return extent != 0 && (lo < 0 || hi >= size);
}

// What one case gave: the platform's result and the model's, or a case
// skipped on Windows.
struct Outcome {
  bool skipped = false;
  int result = 0, expected = 0;
  bool compareAlpha = true;
};

// Runs one transfer on the platform (into dest) and on the model (into
// model, which holds dest's pixels).
Outcome runCase(Op op, uint64_t seed, Image& model, HBITMAP dest) {
  Rng rng(seed);
  Outcome out;
  const uint32_t keys[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x123456};
  const uint32_t keyRgb = keys[rng.next() % 4];
  const int depths[] = {32, 32, 24, 8};
  const int depth = depths[rng.next() % 4];
  const int sw0 = rng.next() % 8 == 0 ? 1 : rng.range(1, 20),
            sh0 = rng.next() % 8 == 0 ? 1 : rng.range(1, 20);
  // Wine compares the whole 32-bit word with the key, so a key-coloured pixel
  // is transparent there only with alpha 0; Win32 compares red, green and
  // blue alone. Sources of keyed transfers have alpha 0 on Windows, where the
  // two agree.
  Source src = makeSource(rng, sw0, sh0, depth, keyRgb, kWine && isKey(op));
  const bool signedSrc = op == Op::StretchAnd || op == Op::StretchOr || op == Op::StretchPick ||
                         op == Op::Transparent || op == Op::Alpha;
  const bool signedDest = signedSrc || op == Op::DrawEx;
  Rect d{randomCorner(rng, model.w), randomCorner(rng, model.h), randomExtent(rng, model.w, signedDest),
         randomExtent(rng, model.h, signedDest)};
  Rect s{randomCorner(rng, sw0), randomCorner(rng, sh0), randomExtent(rng, sw0, signedSrc),
         randomExtent(rng, sh0, signedSrc)};
  // Most cases take a source rectangle inside the source, where every
  // transfer draws; the rest take any rectangle.
  if (rng.next() % 4 != 0) {
    auto inside = [&](int& corner, int& extent, int size) {
      const int n = rng.range(0, size);
      if (n == 0 && !signedSrc) {
        corner = 0;  // 0 takes the full size
        extent = 0;
      } else if (signedSrc && n > 0 && rng.next() % 2) {
        extent = -n;
        corner = rng.range(n - 1, size - 1);
      } else {
        extent = n;
        corner = rng.range(0, size - n);
      }
    };
    inside(s.x, s.w, sw0);
    inside(s.y, s.h, sh0);
  }
  const int opacityArg = int(rng.next() % 4 == 0 ? 255 : rng.next() % 600) - 100;
  const uint32_t opacity = uint32_t(opacityArg) & 0xFF;
  const int r = int(keyRgb >> 16) + 256 * rng.range(-1, 1), g = int((keyRgb >> 8) & 0xFF),
            b = int(keyRgb & 0xFF) + 512 * rng.range(0, 1);
  const COLORREF key = RGB(keyRgb >> 16, (keyRgb >> 8) & 0xFF, keyRgb & 0xFF);

  // The sizes that the exports fill in.
  Rect md = d, ms = s;
  const bool exEx = op == Op::DrawKeyEx || op == Op::DrawAlphaEx;
  if (op <= Op::DrawAlphaEx) {
    const bool oneSize = !(op == Op::DrawEx || exEx);
    if (ms.w <= 0) ms.w = sw0;
    if (ms.h <= 0) ms.h = sh0;
    if (oneSize) {
      md.w = ms.w = (s.w <= 0 ? sw0 : s.w);
      md.h = ms.h = (s.h <= 0 ? sh0 : s.h);
    }
    if (exEx) {
      if (md.w <= 0) md.w = model.w;
      if (md.h <= 0) md.h = model.h;
    }
  }

  if (kWine) {
    // Wine clips a mirrored source on the wrong side: when the source and
    // destination sizes of an axis differ in sign and the source range
    // crosses the source's edge, it draws the kept part at the far end of the
    // destination range.
    if (isStretch(op) && ((crossesEdge(ms.x, ms.w, sw0) && (ms.w < 0) != (md.w < 0)) ||
                          (crossesEdge(ms.y, ms.h, sh0) && (ms.h < 0) != (md.h < 0)))) {
      out.skipped = true;
      return out;
    }
    // Wine's TransparentBlt stretches the source into a black buffer first,
    // so it paints black where the source rectangle leaves the source (and
    // over the whole destination rectangle for a source of size 0), and it
    // writes alpha 0 over the destination rectangle.
    if (isKey(op)) {
      out.compareAlpha = false;
      const bool refused = md.w < 0 || md.h < 0 || ms.w < 0 || ms.h < 0;
      if (!refused && (ms.x < 0 || ms.y < 0 || int64_t(ms.x) + ms.w > sw0 || int64_t(ms.y) + ms.h > sh0 ||
                       ms.w == 0 || ms.h == 0)) {
        out.skipped = true;
        return out;
      }
    }
  }

  // The platform.
  HDC host = nullptr;
  HGDIOBJ hostOld = nullptr;
  auto hostDc = [&] {
    host = CreateCompatibleDC(nullptr);
    hostOld = SelectObject(host, dest);
    return host;
  };
  HDC dd = nullptr, sd = nullptr;
  HGDIOBJ ddOld = nullptr, sdOld = nullptr;
  auto platformDcs = [&](int mode) {
    dd = CreateCompatibleDC(nullptr);
    sd = CreateCompatibleDC(nullptr);
    ddOld = SelectObject(dd, dest);
    sdOld = SelectObject(sd, src.bitmap);
    if (mode) SetStretchBltMode(dd, mode);
  };
  BLENDFUNCTION blendFunction = {AC_SRC_OVER, 0, BYTE(opacity), 0};
  switch (op) {
    case Op::Draw: out.result = pxlDraw(dest, d.x, d.y, src.bitmap, s.x, s.y, s.w, s.h); break;
    case Op::DrawDC: out.result = pxlDrawDC(hostDc(), d.x, d.y, src.bitmap, s.x, s.y, s.w, s.h); break;
    case Op::DrawEx: out.result = pxlDrawEx(dest, d.x, d.y, d.w, d.h, src.bitmap, s.x, s.y, s.w, s.h); break;
    case Op::DrawKey: out.result = pxlDrawKey(dest, d.x, d.y, src.bitmap, s.x, s.y, s.w, s.h, r, g, b); break;
    case Op::DrawKeyDC:
      out.result = pxlDrawKeyDC(hostDc(), d.x, d.y, src.bitmap, s.x, s.y, s.w, s.h, r, g, b);
      break;
    case Op::DrawKeyEx:
      out.result = pxlDrawKeyEx(dest, d.x, d.y, d.w, d.h, src.bitmap, s.x, s.y, s.w, s.h, r, g, b);
      break;
    case Op::DrawAlpha:
      out.result = pxlDrawAlpha(dest, d.x, d.y, src.bitmap, s.x, s.y, s.w, s.h, opacityArg);
      break;
    case Op::DrawAlphaDC:
      out.result = pxlDrawAlphaDC(hostDc(), d.x, d.y, src.bitmap, s.x, s.y, s.w, s.h, opacityArg);
      break;
    case Op::DrawAlphaEx:
      out.result = pxlDrawAlphaEx(dest, d.x, d.y, d.w, d.h, src.bitmap, s.x, s.y, s.w, s.h, opacityArg);
      break;
    case Op::StretchAnd:
    case Op::StretchOr:
    case Op::StretchPick:
      platformDcs(op == Op::StretchAnd ? BLACKONWHITE : op == Op::StretchOr ? WHITEONBLACK : COLORONCOLOR);
      StretchBlt(dd, d.x, d.y, d.w, d.h, sd, s.x, s.y, s.w, s.h, SRCCOPY);
      break;
    case Op::Transparent:
      platformDcs(COLORONCOLOR);  // the DC's stretch mode plays no part
      out.result = TransparentBlt(dd, d.x, d.y, d.w, d.h, sd, s.x, s.y, s.w, s.h, key);
      break;
    case Op::Alpha:
      platformDcs(BLACKONWHITE);  // nor here
      out.result = AlphaBlend(dd, d.x, d.y, d.w, d.h, sd, s.x, s.y, s.w, s.h, blendFunction);
      break;
  }
  if (host) {
    SelectObject(host, hostOld);
    DeleteDC(host);
  }
  if (dd) {
    SelectObject(dd, ddOld);
    SelectObject(sd, sdOld);
    DeleteDC(dd);
    DeleteDC(sd);
  }

  // The model.
  const bool opaqueSource = src.depth != 32;
  out.expected = 1;
  switch (op) {
    case Op::Draw:
    case Op::DrawDC: tmodel::bitBlt(model, md.x, md.y, md.w, md.h, src.image, ms.x, ms.y); break;
    case Op::DrawEx:
    case Op::StretchAnd:
      tmodel::stretchBlt(model, md.x, md.y, md.w, md.h, src.image, ms.x, ms.y, ms.w, ms.h, 1);
      break;
    case Op::StretchOr:
      tmodel::stretchBlt(model, md.x, md.y, md.w, md.h, src.image, ms.x, ms.y, ms.w, ms.h, 2);
      break;
    case Op::StretchPick:
      tmodel::stretchBlt(model, md.x, md.y, md.w, md.h, src.image, ms.x, ms.y, ms.w, ms.h, 3);
      break;
    case Op::DrawKey:
    case Op::DrawKeyDC:
    case Op::DrawKeyEx:
    case Op::Transparent: {
      const bool ok =
          tmodel::transparentBlt(model, md.x, md.y, md.w, md.h, src.image, ms.x, ms.y, ms.w, ms.h, keyRgb);
      if (op == Op::Transparent) out.expected = ok;
      break;
    }
    case Op::DrawAlpha:
    case Op::DrawAlphaDC:
    case Op::DrawAlphaEx:
    case Op::Alpha: {
      if (opacity == 0 && op != Op::Alpha) {
        out.expected = 0;
        break;
      }
      const bool ok = opacity == 0 ? (md.w >= 0 && md.h >= 0 && ms.w >= 0 && ms.h >= 0 && ms.x >= 0 &&
                                      ms.y >= 0 && int64_t(ms.x) + ms.w <= sw0 && int64_t(ms.y) + ms.h <= sh0)
                                   : tmodel::alphaBlend(model, md.x, md.y, md.w, md.h, src.image, ms.x, ms.y,
                                                        ms.w, ms.h, opacity, opaqueSource);
      if (op == Op::Alpha) out.expected = ok;
      break;
    }
  }
  if (op == Op::StretchAnd || op == Op::StretchOr || op == Op::StretchPick) out.result = out.expected;
  return out;
}

class RandomTransfer : public testing::TestWithParam<Op> {};

TEST_P(RandomTransfer, MatchesTheModel) {
  const Op op = GetParam();
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    Rng rng(seed * 7919 + uint64_t(op));
    const int w = rng.next() % 10 == 0 ? 1 : rng.range(1, 24),
              h = rng.next() % 10 == 0 ? 1 : rng.range(1, 24);
    OwnedBitmap dest(pxlNew(w, h));
    ASSERT_TRUE(dest);
    Image model(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) zt::setPixel(dest, x, y, model.at(x, y) = rng.biasedPixel());
    const Outcome o = runCase(op, seed, model, dest);
    if (o.skipped) continue;
    SCOPED_TRACE(testing::Message() << opName(op) << ", seed " << seed);
    ASSERT_EQ(o.result, o.expected);
    const uint32_t mask = o.compareAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(zt::pixelAt(dest, x, y) & mask, model.at(x, y) & mask) << "at " << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, RandomTransfer,
                         testing::Values(Op::Draw, Op::DrawDC, Op::DrawEx, Op::DrawKey, Op::DrawKeyDC,
                                         Op::DrawKeyEx, Op::DrawAlpha, Op::DrawAlphaDC, Op::DrawAlphaEx,
                                         Op::StretchAnd, Op::StretchOr, Op::StretchPick, Op::Transparent,
                                         Op::Alpha),
                         [](const testing::TestParamInfo<Op>& info) {
                           std::string name = opName(info.param);
                           std::string out;
                           for (char c : name)
                             if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                           return out;
                         });

// BitBlt itself with extents of either sign, which the exports never pass
// (their sizes of 0 or less default), against the model: first a table
// worked out by hand, then seeded random blocks across the edges of both
// bitmaps.
std::vector<uint32_t> bitBltOnto(const Image& src, int destW, int destH, uint32_t fill, int dx, int dy, int w,
                                 int h, int sx, int sy) {
  OwnedBitmap s(pxlNew(src.w, src.h)), d(zt::filledSurface(destW, destH, fill));
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) zt::setPixel(s, x, y, src.at(x, y));
  {
    zt::SelectedDc dc(d), sdc(s);
    BitBlt(dc.dc, dx, dy, w, h, sdc.dc, sx, sy, SRCCOPY);
  }
  return std::vector<uint32_t>(zt::pixels(d), zt::pixels(d) + size_t(destW) * destH);
}

TEST(BitBltExtents, ANegativeExtentRunsFromTheCornerBackwards) {
  Image src(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.at(x, y) = uint32_t(0xFF000000u | (y * 4 + x + 1));
  struct Case {
    int dx, dy, w, h, sx, sy;
    uint32_t want[6];  // 6 x 1 destination, 0 where untouched
  } cases[] = {
      // Columns 4 and 3 of the destination from columns 3 and 2: from the
      // corners backwards, not mirrored.
      {4, 0, -2, 1, 3, 0, {0, 0, 0, 0xFF000003u, 0xFF000004u, 0}},
      {2, 0, 2, 1, 1, 0, {0, 0, 0xFF000002u, 0xFF000003u, 0, 0}},
      // Rows: row 0 of the destination from row 1 of the source.
      {0, 0, 3, -1, 0, 1, {0xFF000005u, 0xFF000006u, 0xFF000007u, 0, 0, 0}},
      // Both at once, the source block partly left of the source.
      {3, 0, -3, -1, 1, 1, {0, 0, 0xFF000005u, 0xFF000006u, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> got = bitBltOnto(src, 6, 1, 0, c.dx, c.dy, c.w, c.h, c.sx, c.sy);
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(got[size_t(x)], c.want[x]) << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " at " << x;
  }
}

TEST(BitBltExtents, SignedBlocksMatchTheModel) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Rng rng(seed * 104729);
    const int sw = rng.range(1, 12), sh = rng.range(1, 12), dw = rng.range(1, 12), dh = rng.range(1, 12);
    Image src(sw, sh);
    for (uint32_t& p : src.px) p = rng.biasedPixel();
    const int w = randomExtent(rng, sw, true), h = randomExtent(rng, sh, true);
    const int dx = randomCorner(rng, dw), dy = randomCorner(rng, dh);
    const int sx = randomCorner(rng, sw), sy = randomCorner(rng, sh);
    Image model(dw, dh, 0x11223344u);
    tmodel::bitBlt(model, dx, dy, w, h, src, sx, sy);
    const std::vector<uint32_t> got = bitBltOnto(src, dw, dh, 0x11223344u, dx, dy, w, h, sx, sy);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << w << " x " << h << " from " << sx << ","
                                    << sy << " to " << dx << "," << dy);
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x)
        ASSERT_EQ(got[size_t(y) * dw + x], model.at(x, y)) << "at " << x << ", " << y;
  }
}

}  // namespace
