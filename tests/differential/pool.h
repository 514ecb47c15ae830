// The live objects of one seed's run, each known by a small id that the log
// shows instead of its handle: bitmaps (b1, b2, ...), the host's memory DCs
// (d1, ...) and fonts (f1, ...). Ids are never reused within a seed, so a
// log line names the same object on every target.
#pragma once

#include <zentil.h>

#include <string>
#include <vector>

namespace zdiff {

constexpr size_t kMaxBitmaps = 10;
constexpr size_t kMaxDcs = 3;
constexpr size_t kMaxFonts = 2;

struct PooledBitmap {
  int id;
  HBITMAP handle;
  std::string token() const { return std::string(1, 'b') += std::to_string(id); }
};

struct PooledDc {
  int id;
  HDC dc;
  HGDIOBJ ownBitmap;  // the 1 x 1 bitmap the DC was made with
  std::string token() const { return std::string(1, 'd') += std::to_string(id); }
};

struct PooledFont {
  int id;
  HFONT font;
  std::string token() const { return std::string(1, 'f') += std::to_string(id); }
};

// A bitmap's description through a zeroed BITMAP record, as the library
// reads it.
BITMAP describe(HGDIOBJ handle);

class Pool {
 public:
  std::vector<PooledBitmap> bitmaps;
  std::vector<PooledDc> dcs;
  std::vector<PooledFont> fonts;

  std::string addBitmap(HBITMAP handle);
  std::string addDc(HDC dc);
  std::string addFont(HFONT font);
  void removeBitmap(HGDIOBJ handle);
  void removeDc(HDC dc);
  void removeFont(HGDIOBJ font);

  const PooledBitmap* findBitmap(HGDIOBJ handle) const;
  // The token of any handle the pool knows ("0" for null, "?" otherwise).
  std::string token(HGDIOBJ handle) const;
  // The host DC that has the bitmap selected, or null.
  const PooledDc* dcHolding(HGDIOBJ bitmap) const;
  // The pool bitmap selected into a host DC, or null.
  const PooledBitmap* bitmapIn(HDC dc) const;

  // Releases every object: bitmaps are taken out of the DCs first.
  void clear();

 private:
  int nextBitmap_ = 1, nextDc_ = 1, nextFont_ = 1;
};

}  // namespace zdiff
