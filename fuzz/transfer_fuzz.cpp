// Fuzzes the stand-in's StretchBlt, TransparentBlt, AlphaBlend and BitBlt
// with bitmaps of every depth and rectangles anywhere in the int range, and
// checks 32-bit transfers of small rectangles against the per-pixel model of
// the tests. Any crash, sanitizer finding or difference (a trap) is a fault.
#include <portgdi.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "transfer_model.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint32_t byte() { return at < size ? data[at++] : 0; }
  uint32_t word() { return byte() | byte() << 8 | byte() << 16 | byte() << 24; }
  // Mostly small values near the bitmaps, sometimes any int.
  int coordinate() {
    const uint32_t kind = byte();
    if (kind < 16) return int(word());
    return int(kind % 97) - 48;
  }
};

HBITMAP makeBitmap(int w, int h, int bitCount, Reader& in, void** bits) {
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  bih->biSize = sizeof(BITMAPINFOHEADER);
  bih->biWidth = w;
  bih->biHeight = in.byte() & 1 ? h : -h;
  bih->biPlanes = 1;
  bih->biBitCount = WORD(bitCount);
  bih->biCompression = BI_RGB;
  if (bitCount <= 8) {
    bih->biClrUsed = 1u << bitCount;
    for (size_t i = 0; i < bih->biClrUsed; ++i) {
      const uint32_t v = in.word();
      std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + 4 * i, &v, 4);
    }
  }
  HBITMAP b =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, bits, nullptr, 0);
  if (b) {
    BITMAP bm = {};
    GetObjectA(b, sizeof bm, &bm);
    auto* p = static_cast<uint8_t*>(*bits);
    for (size_t i = 0; i < size_t(bm.bmWidthBytes) * size_t(h); ++i) p[i] = uint8_t(in.byte() * 37 + i);
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int depths[] = {1, 4, 8, 16, 24, 32, 32, 32};
  const int sw0 = int(in.byte() % 24) + 1, sh0 = int(in.byte() % 24) + 1;
  const int dw0 = int(in.byte() % 24) + 1, dh0 = int(in.byte() % 24) + 1;
  const int srcDepth = depths[in.byte() % 8], destDepth = depths[in.byte() % 8];
  void* srcBits = nullptr;
  void* destBits = nullptr;
  HBITMAP src = makeBitmap(sw0, sh0, srcDepth, in, &srcBits);
  HBITMAP dest = makeBitmap(dw0, dh0, destDepth, in, &destBits);
  require(src && dest);
  HDC s = CreateCompatibleDC(nullptr);
  HDC d = CreateCompatibleDC(nullptr);
  HGDIOBJ oldS = SelectObject(s, src);
  HGDIOBJ oldD = SelectObject(d, dest);
  // Sometimes the source DC is the destination too: one bitmap for both.
  HDC target = in.byte() % 16 == 0 ? s : d;
  const int modes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE};
  const int mode = modes[in.byte() % 4];
  SetStretchBltMode(target, mode);

  // Both 32-bit and top-down: the model can read and predict them directly.
  DIBSECTION sds = {}, dds = {};
  GetObjectA(src, sizeof sds, &sds);
  GetObjectA(dest, sizeof dds, &dds);
  const bool checkable =
      srcDepth == 32 && destDepth == 32 && sds.dsBmih.biHeight < 0 && dds.dsBmih.biHeight < 0 && target == d;
  auto image = [](void* bits, int w, int h) {
    tmodel::Image img(w, h);
    std::memcpy(img.px.data(), bits, img.px.size() * 4);
    return img;
  };

  for (int step = 0; step < 4 && in.at < in.size; ++step) {
    const int dx = in.coordinate(), dy = in.coordinate(), dw = in.coordinate(), dh = in.coordinate();
    const int sx = in.coordinate(), sy = in.coordinate(), sw = in.coordinate(), sh = in.coordinate();
    const uint32_t op = in.byte() % 4;
    const uint32_t param = in.word();
    // The model walks every pixel of the rectangles: only small ones.
    const bool small =
        checkable && dw > -64 && dw < 64 && dh > -64 && dh < 64 && sw > -64 && sw < 64 && sh > -64 && sh < 64;
    tmodel::Image expected, source;
    if (small) {
      expected = image(destBits, dw0, dh0);
      source = image(srcBits, sw0, sh0);
    }
    BOOL result = FALSE, want = TRUE;
    switch (op) {
      case 0:
        // HALFTONE keeps one pixel of a group here, as COLORONCOLOR does.
        result = StretchBlt(target, dx, dy, dw, dh, s, sx, sy, sw, sh, SRCCOPY);
        if (small) tmodel::stretchBlt(expected, dx, dy, dw, dh, source, sx, sy, sw, sh, mode);
        break;
      case 1:
        result = TransparentBlt(target, dx, dy, dw, dh, s, sx, sy, sw, sh, param & 0xFFFFFF);
        if (small) {
          const uint32_t key = (param & 0xFF) << 16 | (param & 0xFF00) | ((param >> 16) & 0xFF);
          want = tmodel::transparentBlt(expected, dx, dy, dw, dh, source, sx, sy, sw, sh, key);
        }
        break;
      case 2: {
        BLENDFUNCTION blend;
        std::memcpy(&blend, &param, 4);
        blend.AlphaFormat &= ~AC_SRC_ALPHA;  // the model knows constant opacity
        result = AlphaBlend(target, dx, dy, dw, dh, s, sx, sy, sw, sh, blend);
        if (small)
          want = tmodel::alphaBlend(expected, dx, dy, dw, dh, source, sx, sy, sw, sh,
                                    blend.SourceConstantAlpha, false);
        break;
      }
      default: {
        BLENDFUNCTION blend;
        std::memcpy(&blend, &param, 4);
        blend.AlphaFormat |= AC_SRC_ALPHA;
        AlphaBlend(target, dx, dy, dw, dh, s, sx, sy, sw, sh, blend);
        BitBlt(target, dx, dy, dw, dh, s, sx, sy, SRCCOPY);
        if (small) {
          expected = image(destBits, dw0, dh0);  // no model for these two
          result = want;
        }
        break;
      }
    }
    if (small) {
      require(result == want);
      require(std::memcmp(expected.px.data(), destBits, expected.px.size() * 4) == 0);
    }
  }

  SelectObject(d, oldD);
  SelectObject(s, oldS);
  DeleteDC(d);
  DeleteDC(s);
  DeleteObject(src);
  DeleteObject(dest);
  return 0;
}
