/*
 * Cuts single tiles out of tileset images, lays them row by row on one RGBA picture, and stores
 * such a picture as PNG or BMP. drawComposedSheet loads a tileset's image when a slot first needs
 * it and works from each target pixel back to its source pixel. It only builds the picture in
 * memory. writeSheet is a separate step that picks the format by the extension, folding case as
 * isSheetPath does. What fails on the way is thrown as InputError.
 */
#include "sheet_compose.h"

#include <zentil.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "map_file.h"
#include "surface.h"
#include "tool_error.h"

namespace maptool {
namespace {

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Low byte first, whatever the machine's own byte order: 0x1234 goes out as 34 12. put32 sends its
// low half first to match.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A 32-bit BI_RGB BMP, bottom-up, with each pixel's alpha in its fourth
// byte, as the library's loaders read it back.
std::vector<uint8_t> encodeBmp(const RgbaImage& image) {
  const uint32_t headerBytes = 14 + 40, pixelBytes = uint32_t(image.width) * uint32_t(image.height) * 4;
  std::vector<uint8_t> out;
  out.reserve(headerBytes + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  put32(out, headerBytes + pixelBytes);
  put32(out, 0);
  put32(out, headerBytes);
  put32(out, 40);
  put32(out, uint32_t(image.width));
  // A positive height declares the rows as running bottom to top, so the pixel loop below must
  // start at the last row.
  put32(out, uint32_t(image.height));
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // BI_RGB
  put32(out, pixelBytes);
  put32(out, 2835);  // 72 dots per inch
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  // BMP rows are padded to a multiple of four bytes; at four bytes a pixel they need no padding.
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  return out;
}

void writeBmpFile(const std::string& path, const RgbaImage& image) {
  // Written beside the file and renamed, as pxlSavePNG does.
  const std::string part = path + ".zentil-part";
  const std::vector<uint8_t> bytes = encodeBmp(image);
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) throw InputError(path + ": cannot be written: " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int error = errno;
  // fclose stands first in the test so that the file is closed even after a short write. It also
  // flushes, so a write error may show only here.
  if (std::fclose(f) != 0 || !written) {
    std::remove(part.c_str());
    throw InputError(path + ": cannot be written: " + std::strerror(error));
  }
  // path is touched only here, once the whole picture has been written and closed.
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    std::remove(part.c_str());
    throw InputError(path + ": cannot be written: " + std::strerror(renameError));
  }
}

}  // namespace

bool isSheetPath(const std::string& path) {
  const std::string p = lowerCase(path);
  return endsWith(p, ".png") || endsWith(p, ".bmp");
}

RgbaImage drawComposedSheet(const ComposedSheet& sheet, const std::vector<Tileset>& tilesets,
                            const std::string& source) {
  // Rounds up: with 16 columns, 17 slots give (17 + 15) / 16 = 2 rows. A sheet without slots still
  // gets one clear row.
  const int rows = std::max<int>(1, int((sheet.slots.size() + kSheetColumns - 1) / kSheetColumns));
  RgbaImage image(kSheetColumns * kTileSize, rows * kTileSize);
  // Loaded images by tileset index, so each is read once however many slots use it, and a tileset
  // that no slot uses is not loaded.
  std::map<size_t, tools::Surface> images;
  for (size_t index = 0; index < sheet.slots.size(); ++index) {
    if (!sheet.slots[index]) continue;
    const SheetTile& tile = *sheet.slots[index];
    const Tileset& ts = tilesets[tile.tileset];
    auto loaded = images.find(tile.tileset);
    if (loaded == images.end()) {
      loaded = images.try_emplace(tile.tileset, pxlLoadImage(ts.image.c_str(), 0, 0, 0, 0)).first;
      if (!loaded->second)
        throw InputError(source + ": tileset '" + ts.name +
                         "': its image cannot be loaded: " + zentilGetError());
    }
    const tools::Surface& from = loaded->second;
    // Local id 19 in a tileset of 8 columns is column 3, row 2. columns must not be 0 by now, as
    // it is the divisor.
    const uint32_t col = tile.local % uint32_t(ts.columns), row = tile.local / uint32_t(ts.columns);
    // Tileset sizes are 32-bit: the corner fits in 64 bits.
    const int64_t left = int64_t(ts.margin) + int64_t(col) * (kTileSize + int64_t(ts.spacing));
    // With margin 1, spacing 2 and tiles of 32, row 2 starts at 1 + 2 * 34 = 69.
    const int64_t top = int64_t(ts.margin) + int64_t(row) * (kTileSize + int64_t(ts.spacing));
    // Checks the tile's far edges before any pixel is read; the copy below has no bounds check of
    // its own.
    if (left + kTileSize > from.width() || top + kTileSize > from.height())
      throw InputError(source + ": tileset '" + ts.name + "': tile " + std::to_string(tile.local) +
                       " lies outside its image " + ts.image + " (" + std::to_string(from.width()) + " x " +
                       std::to_string(from.height()) + " pixels)");
    const int destX = int(index % kSheetColumns) * kTileSize, destY = int(index / kSheetColumns) * kTileSize;
    const uint8_t* bits = from.bytes();
    const size_t stride = size_t(from.width()) * 4;  // pxlLoadImage: 32-bit, top-down
    for (int y = 0; y < kTileSize; ++y)
      for (int x = 0; x < kTileSize; ++x) {
        // With H and D set, target (0, 0) gives fx = 31, fy = 0, then u = 0, v = 31: the tile's
        // bottom left corner moves to the top left, a quarter turn clockwise.
        const int fx = tile.flips & kGidFlipH ? kTileSize - 1 - x : x;
        const int fy = tile.flips & kGidFlipV ? kTileSize - 1 - y : y;
        const int u = tile.flips & kGidFlipD ? fy : fx, v = tile.flips & kGidFlipD ? fx : fy;
        const uint8_t* p = bits + size_t(top + v) * stride + size_t(left + u) * 4;  // blue, green, red, alpha
        uint8_t* q = image.at(destX + x, destY + y);
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        // The tileset's transparent colour is clear, and keeps its colour
        // for colour-keyed drawing.
        const bool clear =
            ts.transparent && (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) == *ts.transparent;
        q[3] = clear ? 0 : p[3];
      }
  }
  return image;
}

void writeSheet(const std::string& path, const RgbaImage& image) {
  if (endsWith(lowerCase(path), ".bmp"))
    writeBmpFile(path, image);
  else
    writeRgbaPng(path, image);
}

}  // namespace maptool
