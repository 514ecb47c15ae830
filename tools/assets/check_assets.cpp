// Checks the generated sample assets as a host would rely on them: sheets
// 16 tiles of 32 x 32 wide, the upper and character sheets 32-bit with
// partial alpha and magenta wherever alpha is 0, and a map whose file length
// matches its header, that is at least 64 x 48, uses every cell flag, and
// names only tiles that exist and are not empty.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts failed checks for the whole run. main tests it between stages, so that later stages index
// only data whose size has been checked.
int failures = 0;
void check(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
  }
}

// Returns an empty vector when the file cannot be opened, which callers catch through their size
// checks.
std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
  }
  return data;
}

// Does no bounds check: the caller must make sure that at + 3 lies inside d. The top byte is cast
// before its shift because a promoted int could overflow into the sign bit.
uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

struct Image {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Accepts just the plain layout with a 40-byte info header and no compression. The 54 bytes
// required first are the 14-byte file header plus that info header, so the fixed offsets below
// stay in range.
bool readBmp(const std::string& path, Image* img) {
  const std::vector<uint8_t> d = readFile(path);
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || le32(d, 14) != 40 || le32(d, 30) != 0) return false;
  const uint32_t offset = le32(d, 10);
  const int32_t w = int32_t(le32(d, 18)), h = int32_t(le32(d, 22));
  img->bits = d[28] | d[29] << 8;
  if (w <= 0 || h == 0 || (img->bits != 24 && img->bits != 32)) return false;
  img->width = w, img->height = h < 0 ? -h : h;
  const size_t stride = (size_t(w) * (img->bits / 8) + 3) & ~size_t(3);
  // Verified before the loop, which then reads pixels without further checks.
  if (d.size() < offset + stride * img->height) return false;
  img->pixels.resize(size_t(w) * img->height);
  for (int y = 0; y < img->height; ++y) {
    // A positive height means the bottom row is stored first: with 64 rows, y = 0 reads stored row
    // 63.
    const size_t row = offset + stride * size_t(h < 0 ? y : img->height - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &d[row + size_t(x) * (img->bits / 8)];
      // A 24-bit pixel counts as opaque, so tileCoverage reports 1024 for each tile inside such a
      // sheet.
      const uint32_t a = img->bits == 32 ? p[3] : 255;
      img->pixels[size_t(y) * w + x] = a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

// How many pixels of tile i are not fully transparent.
int tileCoverage(const Image& sheet, int i) {
  // Sixteen tiles to a row: tile 35 is column 3, row 2, at pixel (96, 64).
  const int x0 = (i & 15) * 32, y0 = (i >> 4) * 32;
  // Outside the sheet gives -1, distinct from 0 for an empty tile; both fail the checks in main.
  if (x0 + 32 > sheet.width || y0 + 32 > sheet.height) return -1;
  int n = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) n += (sheet.at(x0 + x, y0 + y) >> 24) != 0;
  return n;
}

void checkAlphaSheet(const std::string& name, const Image& img) {
  int partial = 0, keyedWrong = 0;
  for (uint32_t p : img.pixels) {
    const uint32_t a = p >> 24;
    if (a > 0 && a < 255) ++partial;
    // Magenta is the default key colour of BmpOptions.
    if (a == 0 && (p & 0xFFFFFF) != 0xFF00FF) ++keyedWrong;
  }
  check(img.bits == 32, name + " is 32-bit");
  check(partial > 1000, name + " has soft edges and shadows (pixels of partial alpha)");
  check(keyedWrong == 0, name + ": every transparent pixel is magenta");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSET_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  Image lower, upper, chars;
  check(readBmp(dir + "/lower.bmp", &lower), "lower.bmp is a BMP file");
  check(readBmp(dir + "/upper.bmp", &upper), "upper.bmp is a BMP file");
  check(readBmp(dir + "/characters.bmp", &chars), "characters.bmp is a BMP file");
  // Stops here because an unreadable image may have no pixels to index.
  if (failures) return 1;
  check(lower.bits == 24 && lower.width == 512 && lower.height % 32 == 0, "lower.bmp: 24-bit, 16 tiles wide");
  check(upper.width == 512 && upper.height % 32 == 0, "upper.bmp: 16 tiles wide");
  check(chars.width % 96 == 0 && chars.height == 128, "characters.bmp: 3 frames by 4 facings a character");
  checkAlphaSheet("upper.bmp", upper);
  checkAlphaSheet("characters.bmp", chars);

  const std::vector<uint8_t> map = readFile(dir + "/world.map");
  check(map.size() >= 8, "world.map has a header");
  if (failures) return 1;
  const int32_t w = int32_t(le32(map, 0)), h = int32_t(le32(map, 4));
  check(w >= 64 && h >= 48, "the map is at least 64 x 48 cells");
  // A 64 x 48 map needs 8 + 4 * 3072 = 12296 bytes. The loop below relies on this length.
  check(map.size() == 8 + 4 * size_t(w) * size_t(h), "the map file is exactly header plus cells long");
  if (failures) return 1;
  uint8_t flagsSeen = 0;
  int uppers = 0, priorityUppers = 0;
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    // Each cell takes four bytes: lower tile, flags, upper tile, and one that is not examined
    // here.
    const uint8_t lowerTile = map[8 + 4 * i], flags = map[9 + 4 * i], upperTile = map[10 + 4 * i];
    flagsSeen |= flags;
    check(tileCoverage(lower, lowerTile) == 32 * 32, "lower tile " + std::to_string(lowerTile) + " exists");
    // Upper tile 0 means that the cell has none.
    if (upperTile) {
      ++uppers;
      priorityUppers += (flags & 0x10) != 0;
      check(tileCoverage(upper, upperTile) > 0, "upper tile " + std::to_string(upperTile) + " is drawn");
    }
  }
  // 0x17 is 0x10 plus the three low bits. The flags are ORed over the map, so no single cell has
  // to carry them all.
  check((flagsSeen & 0x17) == 0x17, "the map uses hit-all, hit-left, hit-up and priority");
  check(uppers > 200 && priorityUppers > 50, "the map has upper tiles, many of them priority tiles");
  if (failures == 0)
    std::printf("assets ok: %d x %d map, %d upper tiles (%d priority)\n", w, h, uppers, priorityUppers);
  return failures ? 1 : 0;
}
