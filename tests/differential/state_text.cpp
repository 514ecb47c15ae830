/*
 * Renders the state of one run as text, so that the logs of two targets can be compared string by
 * string. stateText walks the pool's DCs and bitmaps in their stored order and puts the library's
 * map and colour-key state between them. Pixels and map cells go in as FNV-1a hashes, which keeps
 * a step's text short. Nothing is kept between calls: each part is read afresh from its handle or
 * from the library.
 */
#include "state_text.h"

#include "fnv1a.h"
#include "log_line.h"

namespace zdiff {

std::string sizePair(long long packed) {
  // Unsigned, so that the shift brings in zeros: 0x0000000200000003 gives "3x2", low half first.
  const auto bits = static_cast<unsigned long long>(packed);
  return std::to_string(int32_t(uint32_t(bits))) + "x" + std::to_string(int32_t(uint32_t(bits >> 32)));
}

namespace {

std::string dcText(const Pool& pool, const PooledDc& d) {
  HGDIOBJ selected = GetCurrentObject(d.dc, OBJ_BITMAP);
  // The DC's own bitmap is kept in its record, not among the pool's bitmaps, so it is tested
  // before the pool is asked.
  const std::string holds = selected == d.ownBitmap ? "-" : pool.token(selected);
  return d.token() + "[" + holds + " bk=" + std::to_string(GetBkMode(d.dc)) +
         " tc=" + hex24(GetTextColor(d.dc)) + " sm=" + std::to_string(GetStretchBltMode(d.dc)) + "]";
}

std::string libraryText() {
  const void* cells = tmlGetMapData();
  const long long size = tmlGetMapSize();
  std::string map = "map=";
  if (cells) {
    const auto bits = static_cast<unsigned long long>(size);
    const int64_t w = int32_t(uint32_t(bits)), h = int32_t(uint32_t(bits >> 32));
    map += sizePair(size) + ":" + hex64(fnv1a(static_cast<const uint8_t*>(cells), size_t(4 * w * h)));
  } else {
    map += "none:" + sizePair(size);
  }
  return map + " view=" + sizePair(tmlGetMapViewSize()) + " key=" + hex24(tmlGetColorKey()) + ":" +
         std::to_string(tmlGetColorKeyFlag());
}

std::string bitmapText(const PooledBitmap& b) {
  const BITMAP bm = describe(b.handle);
  std::string s = b.token() + ":" + std::to_string(bm.bmWidth) + "x" + std::to_string(bm.bmHeight) + "x" +
                  std::to_string(bm.bmBitsPixel);
  if (!bm.bmBits) return s + ":ddb";
  const auto* bytes = static_cast<const uint8_t*>(bm.bmBits);
  const size_t n = size_t(bm.bmWidthBytes) * size_t(bm.bmHeight);
  if (bm.bmBitsPixel != 32) return s + "=" + hex64(fnv1a(bytes, n));
  // Blue, green and red apart from alpha, so that a comparison can leave
  // either out.
  uint64_t colour = kFnvOffset, alpha = kFnvOffset;
  // Rows of 32-bit pixels need no padding, so n is a multiple of 4 and i + 3 stays inside the
  // buffer.
  for (size_t i = 0; i < n; i += 4) {
    colour = fnv1a(fnv1a(fnv1a(colour, bytes[i]), bytes[i + 1]), bytes[i + 2]);
    alpha = fnv1a(alpha, bytes[i + 3]);
  }
  return s + "=" + hex64(colour) + "/" + hex64(alpha);
}

}  // namespace

std::string stateText(const Pool& pool) {
  std::string dcs, bitmaps;
  for (const PooledDc& d : pool.dcs) {
    if (!dcs.empty()) dcs += ' ';
    dcs += dcText(pool, d);
  }
  for (const PooledBitmap& b : pool.bitmaps) {
    if (!bitmaps.empty()) bitmaps += ' ';
    bitmaps += bitmapText(b);
  }
  return " | " + (dcs.empty() ? "-" : dcs) + " | " + libraryText() + " | " +
         (bitmaps.empty() ? "-" : bitmaps);
}

}  // namespace zdiff
