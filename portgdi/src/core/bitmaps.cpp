/*
 * Creates bitmaps as zero-filled pixel arrays and registers them in the object table, which hands
 * back their handles. CreateDIBSection reduces the caller's header to a DibFormat and passes it to
 * makeDibSection; CreateBitmap goes through makeDdb, and CreateCompatibleBitmap picks one or the
 * other from what the DC holds. Both makers fill in masks and colours, then let allocatePixels
 * apply the size limit before the bitmap is registered. The exported calls take the object table's
 * mutex once at their start, so the helpers beneath them run under it and must not lock it again.
 */
#include "bitmaps.h"

#include <cstdlib>
#include <cstring>

namespace portgdi {

namespace {

bool supportedDepth(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// Sets 5-5-5 masks for 16 bits and 8-8-8 for 32; at other depths the masks stay as they were.
void setDefaultMasks(Bitmap& bm) {
  if (bm.bitCount == 16) {
    bm.redMask = 0x7C00;
    bm.greenMask = 0x03E0;
    bm.blueMask = 0x001F;
  } else if (bm.bitCount == 32) {
    bm.redMask = 0x00FF0000;
    bm.greenMask = 0x0000FF00;
    bm.blueMask = 0x000000FF;
  }
}

// Allocates zeroed rows; false when the size is refused. The size is
// checked before the product is formed: a stride of an int width can reach
// 2^36 bytes and the height 2^31 rows, a product past any 64-bit integer.
//   rows x stride <= kMaxBitmapBytes  <=>  stride <= kMaxBitmapBytes / rows
bool allocatePixels(Bitmap& bm, int64_t stride) {
  // At 32 bits, a width of 32768 gives a stride of 131072, so 16383 rows pass and 16384 are
  // refused. As the height is at least 1, a stride that passes also fits the int it is stored in.
  if (stride <= 0 || bm.height <= 0 || stride > kMaxBitmapBytes / bm.height) return false;
  const int64_t bytes = stride * bm.height;
  bm.stride = static_cast<int>(stride);
  bm.bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  return bm.bits != nullptr;
}

// A monochrome device-dependent bitmap's two colours.
void setMonochromeColors(Bitmap& bm) {
  bm.colors.assign(2, RGBQUAD{0, 0, 0, 0});
  bm.colors[1] = RGBQUAD{255, 255, 255, 0};
}

// The default colour table of a device-dependent bitmap of 4 or 8 bits: a
// uniform colour cube, so that conversions to and from it are well defined.
void setDefaultColors(Bitmap& bm) {
  const size_t n = size_t(1) << bm.bitCount;
  bm.colors.assign(n, RGBQUAD{0, 0, 0, 0});
  if (bm.bitCount == 1) {
    setMonochromeColors(bm);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    if (bm.bitCount == 4) {
      // The 16 colours of the VGA palette.
      static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                         {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
      // RGBQUAD starts with blue, so the table's red, green, blue triples are turned round here.
      bm.colors[i] = RGBQUAD{vga[i][2], vga[i][1], vga[i][0], 0};
    } else {
      // 6 x 6 x 6 cube, then a grey ramp.
      if (i < 216) {
        // Blue changes fastest and red slowest: entry 100 has digits 4, 4 and 2, giving blue 204,
        // green 204 and red 102. Entry 215 is white.
        bm.colors[i] = RGBQUAD{uint8_t((i % 6) * 51), uint8_t((i / 6 % 6) * 51), uint8_t((i / 36) * 51), 0};
      } else {
        // The 40 entries left, 216 to 255, run from black to white; entry 217 is 255 / 39 = 6.
        const uint8_t g = uint8_t((i - 216) * 255 / 39);
        bm.colors[i] = RGBQUAD{g, g, g, 0};
      }
    }
  }
}

HBITMAP addBitmap(std::unique_ptr<Bitmap> bm) {
  return static_cast<HBITMAP>(ObjectTable::instance().add(std::move(bm)));
}

HBITMAP makeDdb(int width, int height, int bitCount) {
  // An empty size yields the shared stock bitmap, whatever the depth, so callers must check
  // isStock before writing pixels.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(stockBitmap());
  if (width < 0 || height < 0 || !supportedDepth(bitCount)) return nullptr;
  auto bm = std::make_unique<Bitmap>();
  bm->width = width;
  bm->height = height;
  bm->bitCount = bitCount;
  bm->isDib = false;
  setDefaultMasks(*bm);
  if (bitCount <= 8) setDefaultColors(*bm);
  if (!allocatePixels(*bm, dibStride(width, bitCount))) return nullptr;
  return addBitmap(std::move(bm));
}

}  // namespace

HBITMAP makeDibSection(const DibFormat& f) {
  // INT32_MIN is refused because negating it for the row count below would overflow an int.
  if (f.width <= 0 || f.height == 0 || f.height == INT32_MIN || !supportedDepth(f.bitCount)) return nullptr;
  auto bm = std::make_unique<Bitmap>();
  bm->width = f.width;
  bm->height = f.height < 0 ? -f.height : f.height;
  bm->topDown = f.height < 0;
  bm->bitCount = f.bitCount;
  bm->isDib = true;
  bm->compression = f.compression;
  if (f.compression == BI_BITFIELDS) {
    if (f.bitCount != 16 && f.bitCount != 32) return nullptr;
    bm->redMask = f.redMask;
    bm->greenMask = f.greenMask;
    bm->blueMask = f.blueMask;
  } else if (f.compression == BI_RGB) {
    // Masks passed along with BI_RGB are ignored in favour of the defaults.
    setDefaultMasks(*bm);
  } else {
    return nullptr;
  }
  if (f.bitCount <= 8) {
    // The table has an entry for every possible pixel value: with 10 colours given at 8 bits,
    // entries 10 to 255 stay black. Surplus colours are dropped.
    bm->colors.assign(size_t(1) << f.bitCount, RGBQUAD{0, 0, 0, 0});
    const int n = f.colorCount < int(bm->colors.size()) ? f.colorCount : int(bm->colors.size());
    for (int i = 0; f.colors && i < n; ++i) bm->colors[i] = f.colors[i];
  }
  if (!allocatePixels(*bm, dibStride(f.width, f.bitCount))) return nullptr;
  return addBitmap(std::move(bm));
}

HGDIOBJ stockBitmap() {
  // Built on the first call and shared from then on. The stride of 4 is one pixel of 1 bit padded
  // to a 32-bit word.
  static HGDIOBJ handle = [] {
    auto bm = std::make_unique<Bitmap>();
    bm->width = 1;
    bm->height = 1;
    bm->bitCount = 1;
    bm->isStock = true;
    setMonochromeColors(*bm);
    allocatePixels(*bm, 4);
    return ObjectTable::instance().add(std::move(bm));
  }();
  return handle;
}

}  // namespace portgdi

using namespace portgdi;

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
  (void)offset;
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  // Cleared before any check, so a refused call leaves the caller a null pointer.
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || hSection || usage != DIB_RGB_COLORS) return nullptr;
  if (hdc && !findDc(hdc)) return nullptr;

  DibFormat f;
  const DWORD headerSize = pbmi->bmiHeader.biSize;
  const uint8_t* colorBytes = nullptr;
  int entrySize = 4;
  // The core header has no compression field, so BI_RGB stays in force, and its colour entries are
  // 3 bytes with no reserved byte.
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, pbmi, sizeof core);
    if (core.bcPlanes != 1) return nullptr;
    f.width = core.bcWidth;
    f.height = core.bcHeight;
    f.bitCount = core.bcBitCount;
    colorBytes = reinterpret_cast<const uint8_t*>(pbmi) + sizeof core;
    entrySize = 3;
    f.colorCount = f.bitCount <= 8 ? 1 << f.bitCount : 0;
  } else if (headerSize >= sizeof(BITMAPINFOHEADER)) {
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    if (h.biPlanes != 1) return nullptr;
    f.width = h.biWidth;
    f.height = h.biHeight;
    f.bitCount = h.biBitCount;
    f.compression = h.biCompression;
    const uint8_t* after = reinterpret_cast<const uint8_t*>(pbmi) + headerSize;
    if (f.compression == BI_BITFIELDS) {
      DWORD masks[3];
      if (headerSize >= 52) {
        // BITMAPV2INFOHEADER and later carry the masks in the header.
        std::memcpy(masks, reinterpret_cast<const uint8_t*>(pbmi) + 40, sizeof masks);
      } else {
        // With a 40-byte header the masks follow it, so the colour table starts 12 bytes later, at
        // offset 52.
        std::memcpy(masks, after, sizeof masks);
        after += sizeof masks;
      }
      f.redMask = masks[0];
      f.greenMask = masks[1];
      f.blueMask = masks[2];
    }
    colorBytes = after;
    if (f.bitCount <= 8 && f.bitCount > 0) {
      const int maxColors = 1 << f.bitCount;
      // Zero means a full table, and a larger count is cut to it: at 4 bits, both 0 and 300 give
      // 16.
      f.colorCount = (h.biClrUsed == 0 || h.biClrUsed > DWORD(maxColors)) ? maxColors : int(h.biClrUsed);
    }
  } else {
    return nullptr;
  }

  // Entries of 3 or 4 bytes are brought to one form here; the vector must outlive makeDibSection,
  // which copies from it.
  std::vector<RGBQUAD> colors(size_t(f.colorCount));
  for (int i = 0; i < f.colorCount; ++i) {
    const uint8_t* e = colorBytes + size_t(i) * entrySize;
    colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  f.colors = colors.data();
  HBITMAP h = makeDibSection(f);
  if (h && ppvBits) *ppvBits = findBitmap(h)->bits;
  return h;
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  if (nPlanes != 1) return nullptr;
  HBITMAP h = makeDdb(nWidth, nHeight, int(nBitCount));
  Bitmap* bm = findBitmap(h);
  if (bm && lpBits && !bm->isStock) {
    // Source rows are padded to 16 bits but the bitmap's to 32, so rows are copied singly: 10
    // pixels of 1 bit take 2 bytes in the source and 4 in the bitmap.
    const size_t srcStride = size_t(deviceBitmapStride(nWidth, int(nBitCount)));
    for (int y = 0; y < bm->height; ++y)
      std::memcpy(bm->row(y), static_cast<const uint8_t*>(lpBits) + srcStride * size_t(y), srcStride);
  }
  return h;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  std::lock_guard<std::mutex> guard(ObjectTable::lock());
  // With no DC the bitmap is compatible with the screen, which the stand-in
  // takes to be 32 bits per pixel.
  int bitCount = 32;
  if (hdc) {
    Dc* dc = findDc(hdc);
    if (!dc) return nullptr;
    Bitmap* current = selectedBitmap(*dc);
    // Zero or negative sizes skip this branch and get makeDdb's answer, the stock bitmap or null.
    if (current && current->isDib && cx > 0 && cy > 0) {
      // A DC holding a DIB section makes DIB sections of the same format.
      DibFormat f;
      f.width = cx;
      f.height = current->topDown ? -cy : cy;
      f.bitCount = current->bitCount;
      f.compression = current->compression;
      f.redMask = current->redMask;
      f.greenMask = current->greenMask;
      f.blueMask = current->blueMask;
      f.colors = current->colors.data();
      f.colorCount = int(current->colors.size());
      return makeDibSection(f);
    }
    // A new DC holds the 1-bit stock bitmap, so asking with it gives a monochrome bitmap, not a
    // 32-bit one.
    if (current) bitCount = current->bitCount;
  }
  return makeDdb(cx, cy, bitCount);
}

}  // extern "C"
