// The host's own calls to the graphics services: the DCs it draws on, the
// bitmaps of other depths and kinds it hands the library, its fonts, its
// writes into pixels and map cells.
#include <cstring>
#include <vector>

#include "actions.h"
#include "arguments.h"
#include "facts.h"

namespace zdiff {

namespace {

// Returns null when the pool has no DC. The pointer leads into the pool's own storage, which is
// why hostDeleteDc copies the handle out before it calls removeDc.
const PooledDc* pickHostDc(Context& ctx) {
  if (ctx.pool.dcs.empty()) return nullptr;
  return &ctx.pool.dcs[size_t(ctx.rng.below(int(ctx.pool.dcs.size())))];
}

std::string objectToken(const Context& ctx, const PooledDc& dc, HGDIOBJ h) {
  return h == dc.ownBitmap ? std::string("own") : ctx.pool.token(h);
}

// A 32-bit pixel: often a likely key colour, with alpha 0 or not.
uint32_t pixelValue(Rng& rng) {
  if (rng.chance(25)) return keyColour(rng) | (rng.chance(50) ? 0u : uint32_t(biasedByte(rng)) << 24);
  return uint32_t(biasedByte(rng)) | uint32_t(biasedByte(rng)) << 8 | uint32_t(biasedByte(rng)) << 16 |
         uint32_t(biasedByte(rng)) << 24;
}

// Writes rows [first, end) of a bitmap's memory as its description gives it.
void paintRows(Rng& rng, const BITMAP& bm, int first, int end) {
  // The caller must have checked that bmBits is not null. Rows count in memory order, so row 0 of
  // a bottom-up DIB is the bottom line of the picture.
  auto* bytes = static_cast<uint8_t*>(bm.bmBits);
  for (int y = first; y < end; ++y) {
    uint8_t* row = bytes + size_t(y) * size_t(bm.bmWidthBytes);
    if (bm.bmBitsPixel == 32) {
      for (int x = 0; x < bm.bmWidth; ++x) {
        const uint32_t v = pixelValue(rng);
        std::memcpy(row + 4 * x, &v, 4);
      }
    } else {
      // Bytes are filled without regard to pixel boundaries, so one loop serves 1, 8 and 24 bits
      // and covers the row padding too. The frequent 5 hits the magenta entry of an 8-bit colour
      // table.
      for (int i = 0; i < bm.bmWidthBytes; ++i) row[i] = rng.chance(30) ? 5 : uint8_t(rng.next());
    }
  }
}

// The colour table of the host's 1- and 8-bit DIBs: index 5 is magenta (a
// likely key) and 0 black; the rest spread over the cube.
std::vector<RGBQUAD> colourTable(int entries) {
  std::vector<RGBQUAD> table;
  // RGBQUAD lists blue, green, red, and the BYTE casts wrap at 256: entry 7 gets blue 259 - 256 =
  // 3, green 637 - 512 = 125 and red 98.
  for (int i = 0; i < entries; ++i) table.push_back({BYTE(i * 37), BYTE(i * 91), BYTE(i * 13 + 7), 0});
  if (entries == 0) return table;
  table[0] = {0, 0, 0, 0};
  // A 1-bit table has two entries and no index 5, so its magenta goes to index 1.
  table[entries > 5 ? 5 : 1] = {255, 0, 255, 0};
  return table;
}

HBITMAP makeDib(int w, int h, int bits, bool topDown) {
  const int entries = bits <= 8 ? 1 << bits : 0;
  // BITMAPINFO itself has room for one colour, so the buffer is sized for the largest table, 256
  // entries after the header.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = w;
  header.biHeight = topDown ? -h : h;
  header.biPlanes = 1;
  header.biBitCount = WORD(bits);
  header.biCompression = BI_RGB;
  header.biClrUsed = DWORD(entries);
  std::memcpy(info.data(), &header, sizeof header);
  const std::vector<RGBQUAD> table = colourTable(entries);
  if (entries) std::memcpy(info.data() + sizeof header, table.data(), table.size() * sizeof(RGBQUAD));
  void* pixels = nullptr;
  // The pixel address is dropped here; hostMakeDib gets it again through describe. A null DC will
  // do because the table holds RGB values, not palette indices.
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &pixels,
                          nullptr, 0);
}

}  // namespace

bool hostMakeDc(Context& ctx) {
  if (ctx.pool.dcs.size() >= kMaxDcs) return false;
  ctx.line.call("host.CreateCompatibleDC");
  ctx.line.arg("hdc", "0");
  ctx.announce();
  HDC dc = CreateCompatibleDC(nullptr);
  ctx.line.result(dc ? ctx.pool.addDc(dc) : std::string("0"));
  return true;
}

bool hostSelect(Context& ctx) {
  const PooledDc* dc = pickHostDc(ctx);
  if (!dc) return false;
  // The DC's own bitmap is the fallback. Selecting it releases the pooled bitmap the DC may hold,
  // which hostDeleteObject can then pick.
  HGDIOBJ object = dc->ownBitmap;
  if (!ctx.rng.chance(25) && !ctx.pool.bitmaps.empty()) {
    // Mostly a bitmap no DC holds; now and then one another DC holds, which
    // the services refuse to select twice.
    std::vector<HGDIOBJ> candidates;
    for (const PooledBitmap& b : ctx.pool.bitmaps) {
      const PooledDc* holder = ctx.pool.dcHolding(b.handle);
      // A bitmap this same DC holds is left out, and the random draw happens only for one held
      // elsewhere.
      if (!holder || (holder != dc && ctx.rng.chance(15))) candidates.push_back(b.handle);
    }
    if (candidates.empty()) return false;
    object = candidates[size_t(ctx.rng.below(int(candidates.size())))];
  }
  ctx.line.call("host.SelectObject");
  ctx.line.arg("hdc", dc->token());
  ctx.line.arg("h", objectToken(ctx, *dc, object));
  ctx.announce();
  HGDIOBJ old = SelectObject(dc->dc, object);
  ctx.line.result(objectToken(ctx, *dc, old));
  return true;
}

// The mode or colour stays set on the DC and so can affect later steps that draw through it. The
// three setters return the previous value, which is what the line logs.
bool hostSetDcMode(Context& ctx) {
  const PooledDc* dc = pickHostDc(ctx);
  if (!dc) return false;
  switch (ctx.rng.below(3)) {
    case 0: {
      const int mode = ctx.rng.range(TRANSPARENT, OPAQUE);
      ctx.line.call("host.SetBkMode");
      ctx.line.arg("hdc", dc->token());
      ctx.line.arg("mode", mode);
      ctx.announce();
      ctx.line.result(SetBkMode(dc->dc, mode));
      break;
    }
    case 1: {
      const uint32_t c = keyColour(ctx.rng);
      // keyColour has red in its high byte while COLORREF has red in its low one: 0xFF8000 becomes
      // 0x0080FF.
      const COLORREF colour = RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
      ctx.line.call("host.SetTextColor");
      ctx.line.arg("hdc", dc->token());
      ctx.line.arg("color", hex24(colour));
      ctx.announce();
      ctx.line.result(hex24(SetTextColor(dc->dc, colour)));
      break;
    }
    default: {
      const int mode = ctx.rng.range(BLACKONWHITE, HALFTONE);
      ctx.line.call("host.SetStretchBltMode");
      ctx.line.arg("hdc", dc->token());
      ctx.line.arg("mode", mode);
      ctx.announce();
      ctx.line.result(SetStretchBltMode(dc->dc, mode));
      break;
    }
  }
  return true;
}

bool hostDeleteDc(Context& ctx) {
  const PooledDc* dc = pickHostDc(ctx);
  if (!dc) return false;
  const HDC handle = dc->dc;
  ctx.line.call("host.DeleteDC");
  ctx.line.arg("hdc", dc->token());
  ctx.announce();
  ctx.line.result(DeleteDC(handle) ? 1 : 0);
  ctx.pool.removeDc(handle);
  return true;
}

bool hostMakeDib(Context& ctx) {
  if (ctx.pool.bitmaps.size() >= kMaxBitmaps) return false;
  // Repeated entries act as weights: 8 and 24 bits each come up twice as often as 1 or 32.
  static const int kBits[] = {1, 8, 8, 24, 24, 32};
  const int bits = ctx.rng.pick(kBits);
  const int w = ctx.rng.range(1, 40), h = ctx.rng.range(1, 30);
  const bool topDown = ctx.rng.chance(50);
  ctx.line.call("host.CreateDIBSection");
  ctx.line.arg("bits", bits);
  ctx.line.arg("w", w);
  ctx.line.arg("h", topDown ? -h : h);
  ctx.announce();
  HBITMAP dib = makeDib(w, h, bits, topDown);
  ctx.line.result(dib ? ctx.pool.addBitmap(dib) : std::string("0"));
  if (dib) {
    const BITMAP bm = describe(dib);
    if (bm.bmBits) paintRows(ctx.rng, bm, 0, bm.bmHeight);
  }
  return true;
}

bool hostMakeDdb(Context& ctx) {
  if (ctx.pool.bitmaps.size() >= kMaxBitmaps) return false;
  const int bits = ctx.rng.chance(70) ? 32 : 1;
  const int w = ctx.rng.range(1, 40), h = ctx.rng.range(1, 30);
  // Rows of a device-dependent bitmap's data are padded to 16 bits.
  const size_t stride = size_t((w * bits + 15) / 16 * 2);
  // At 1 bit a row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes, and at 32 bits a row of 3
  // takes 12.
  std::vector<uint8_t> data(stride * size_t(h));
  // Fills whole groups of four bytes. A 1-bit bitmap can have 2 bytes left over, as with a stride
  // of 2 and 3 rows, and these stay 0.
  for (size_t i = 0; i + 3 < data.size(); i += 4) {
    const uint32_t v = pixelValue(ctx.rng);
    std::memcpy(data.data() + i, &v, 4);
  }
  ctx.line.call("host.CreateBitmap");
  ctx.line.arg("w", w);
  ctx.line.arg("h", h);
  ctx.line.arg("planes", 1);
  ctx.line.arg("bits", bits);
  ctx.announce();
  HBITMAP ddb = CreateBitmap(w, h, 1, UINT(bits), data.data());
  ctx.line.result(ddb ? ctx.pool.addBitmap(ddb) : std::string("0"));
  return true;
}

bool hostPaint(Context& ctx) {
  // Bitmaps with no pixel address, such as device-dependent ones, are passed over because
  // paintRows writes straight to memory.
  std::vector<const PooledBitmap*> dibs;
  for (const PooledBitmap& b : ctx.pool.bitmaps)
    if (describe(b.handle).bmBits) dibs.push_back(&b);
  if (dibs.empty()) return false;
  const PooledBitmap& b = *dibs[size_t(ctx.rng.below(int(dibs.size())))];
  const BITMAP bm = describe(b.handle);
  int first = 0, end = bm.bmHeight;
  if (ctx.rng.chance(50)) {
    // end is exclusive and at least first + 1, so one row or more is painted: with 10 rows, first
    // = 9 forces end = 10.
    first = ctx.rng.range(0, bm.bmHeight - 1);
    end = ctx.rng.range(first + 1, bm.bmHeight);
  }
  ctx.line.call("host.paint");
  ctx.line.arg("bitmap", b.token());
  ctx.line.arg("rows", std::to_string(first) + ".." + std::to_string(end));
  ctx.announce();
  paintRows(ctx.rng, bm, first, end);
  // A partial paint leaves older pixels in place, so the fill flow is noted only when every row
  // was rewritten.
  if (first == 0 && end == bm.bmHeight) ctx.line.flow("fill", "-", b.token());
  return true;
}

bool hostMakeFont(Context& ctx) {
  if (ctx.pool.fonts.size() >= kMaxFonts) return false;
  static const char* const kFaces[] = {"Arial", "MS Gothic", "DejaVu Sans"};
  LOGFONTA lf = {};
  lf.lfHeight = ctx.rng.range(-30, 30);
  lf.lfWeight = ctx.rng.chance(50) ? 400 : 700;
  lf.lfCharSet = BYTE(ctx.rng.chance(50) ? 0 : 128);
  if (ctx.options.surprising && ctx.rng.chance(40)) {
    // Read as a BITMAP, a LOGFONTA's width, escapement and weight lie where
    // a bitmap's width, height, planes and depth do: this font reads as an
    // 8 x 8 bitmap of 32 bits per pixel whose pixel address is made of the
    // font's style bytes.
    lf.lfWidth = 8;
    lf.lfEscapement = 8;
    // Gives 0x200190: the high half, 32, falls on the depth and the low half, 400, on the plane
    // count.
    lf.lfWeight = 32 << 16 | 400;
  }
  const char* face = ctx.rng.pick(kFaces);
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  ctx.line.call("host.CreateFontIndirectA");
  ctx.line.text("face", face);
  ctx.line.arg("height", lf.lfHeight);
  ctx.line.arg("width", lf.lfWidth);
  ctx.line.arg("escapement", lf.lfEscapement);
  ctx.line.arg("weight", lf.lfWeight);
  ctx.line.arg("charSet", lf.lfCharSet);
  ctx.announce();
  HFONT font = CreateFontIndirectA(&lf);
  ctx.line.result(font ? ctx.pool.addFont(font) : std::string("0"));
  return true;
}

bool hostDeleteObject(Context& ctx) {
  std::vector<HGDIOBJ> candidates;
  // Fonts are offered without a check, but a bitmap selected into a DC is left out because
  // DeleteObject fails on it.
  for (const PooledFont& f : ctx.pool.fonts) candidates.push_back(f.font);
  for (const PooledBitmap& b : ctx.pool.bitmaps)
    if (!ctx.pool.dcHolding(b.handle)) candidates.push_back(b.handle);
  if (candidates.empty()) return false;
  HGDIOBJ h = candidates[size_t(ctx.rng.below(int(candidates.size())))];
  ctx.line.call("host.DeleteObject");
  ctx.line.arg("h", ctx.pool.token(h));
  ctx.announce();
  const BOOL deleted = DeleteObject(h);
  ctx.line.result(deleted ? 1 : 0);
  // A handle that could not be deleted stays in the pool. h may be a bitmap or a font, so both
  // lists are told to drop it.
  if (deleted) {
    ctx.pool.removeBitmap(h);
    ctx.pool.removeFont(h);
  }
  return true;
}

bool hostPokeCell(Context& ctx) {
  auto* cells = static_cast<uint8_t*>(tmlGetMapData());
  const auto size = static_cast<unsigned long long>(tmlGetMapSize());
  const int w = int32_t(uint32_t(size)), h = int32_t(uint32_t(size >> 32));
  if (!cells || w <= 0 || h <= 0) return false;
  const int col = ctx.rng.range(0, w - 1), row = ctx.rng.range(0, h - 1);
  static const uint8_t kTiles[] = {0, 1, 2, 3, 16, 17, 0x23, 0xFF};
  // The braces fix the order of the random draws, left to right. Byte 2 is the upper tile that
  // passFlows reads, where 0 means none, and bit 0x10 of byte 1 is the priority flag.
  const uint8_t value[4] = {ctx.rng.pick(kTiles), uint8_t(ctx.rng.next()),
                            uint8_t(ctx.rng.chance(50) ? 0 : ctx.rng.pick(kTiles)), uint8_t(ctx.rng.next())};
  ctx.line.call("host.cell");
  ctx.line.arg("col", col);
  ctx.line.arg("row", row);
  // Byte 0 lands in the lowest digits: the bytes 01 10 23 00 print as 00231001.
  ctx.line.arg("value", hex64(uint32_t(value[0]) | uint32_t(value[1]) << 8 | uint32_t(value[2]) << 16 |
                              uint32_t(value[3]) << 24)
                            .substr(8));
  ctx.announce();
  // Writes straight into the map's memory, four bytes a cell, row by row: in a map 40 wide, column
  // 3 of row 2 starts at byte 4 * (2 * 40 + 3) = 332.
  std::memcpy(cells + 4 * (size_t(row) * size_t(w) + size_t(col)), value, 4);
  return true;
}

}  // namespace zdiff
