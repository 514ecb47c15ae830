#include "test_files.h"

#include <cstdint>
#include <cstdio>

#include "png_writer.h"
#include "random.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>

#include <cerrno>
#endif

namespace zdiff {

namespace {

// BMP files that both targets load to the same picture, or both refuse,
// and the three whose documented Wine decoding differences the comparison
// masks (g/pal8topdown.bmp, g/pal8os2.bmp, g/rgb16-565.bmp). Files that Wine
// decodes differently for reasons the platform notes do not list are left
// out: 2-bit and OS/2 2.x files, 16-bit bit fields other than 5-5-5 and
// 5-6-5, the 52- and 56-byte headers, alpha bit fields and truncated files.
const char* const kBmpNames[] = {
    "g/pal1.bmp",
    "g/pal1bg.bmp",
    "g/pal4.bmp",
    "g/pal4rle.bmp",
    "g/pal8.bmp",
    "g/pal8rle.bmp",
    "g/pal8nonsquare.bmp",
    "g/pal8w125.bmp",
    "g/rgb16.bmp",
    "g/rgb24.bmp",
    "g/rgb32.bmp",
    "g/rgb32bf.bmp",
    "q/rgb32fakealpha.bmp",
    "q/rgba32-1.bmp",
    "q/pal8rletrns.bmp",
    "q/pal4rlecut.bmp",
    "b/badrle.bmp",
    "b/pal8badindex.bmp",
    "b/baddens1.bmp",
    "b/badbitcount.bmp",
    "b/badplanes.bmp",
    "b/reallybig.bmp",
    "q/rgb24png.bmp",
    "q/rgb24jpeg.bmp",
    "README.md",
    "g/no-such-file.bmp",
    "g/pal8topdown.bmp",
    "g/pal8os2.bmp",
    "g/rgb16-565.bmp",
};

// Files of the PNG test suite: palette, grey and RGB images with tRNS,
// interlaced ones, 16-bit ones, and a corrupt one.
const char* const kPngNames[] = {
    "primary/basn3p08.png", "primary/basi3p02.png", "primary/tbrn2c08.png", "primary/tbbn0g04.png",
    "primary/tp1n3p08.png", "primary/s35i3p04.png", "16bit/basn6a16.png",   "16bit/tbwn0g16.png",
    "unused/ps2n2c16.png",  "corrupt/xdtn0g01.png",
};

// A 9 x 5 image of the colour type and depth, with its samples (palette
// indices of a 12-entry palette) from the seed, and the given chunks put
// before its IDAT, in order, after its PLTE when afterPalette.
std::vector<uint8_t> pngWithChunks(int colorType, int depth, uint64_t seed,
                                   const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                                   bool afterPalette) {
  Rng rng(seed);
  zt::PngPicture p;
  p.width = 9, p.height = 5, p.colorType = colorType, p.bitDepth = depth;
  const uint32_t max = colorType == 3 ? 12 : (1u << depth);
  for (size_t i = 0; i < size_t(9 * 5) * zt::pngChannels(colorType); ++i)
    p.samples.push_back(uint16_t(rng.next() % max));
  if (colorType == 3 || afterPalette)
    for (int i = 0; i < 12 * 3; ++i) p.palette.push_back(uint8_t(rng.next()));
  std::vector<uint8_t> file = zt::makePng(p);
  if (!afterPalette) {
    // Right after IHDR, before any PLTE.
    size_t at = 8 + 25;
    for (const auto& [type, data] : chunks) {
      const std::vector<uint8_t> c = zt::pngChunk(type, data);
      file.insert(file.begin() + long(at), c.begin(), c.end());
      at += c.size();
    }
    return file;
  }
  // Before IDAT: IHDR, PLTE, then the chunks.
  size_t at = 8 + 25 + (p.palette.empty() ? 0 : 12 + p.palette.size());
  for (const auto& [type, data] : chunks) {
    const std::vector<uint8_t> c = zt::pngChunk(type, data);
    file.insert(file.begin() + long(at), c.begin(), c.end());
    at += c.size();
  }
  return file;
}

std::vector<uint8_t> alphas(size_t n) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(uint8_t(i * 37 % 251));
  return out;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> mapHeader(int32_t w, int32_t h) {
  std::vector<uint8_t> out;
  put32(out, uint32_t(w));
  put32(out, uint32_t(h));
  return out;
}

// A map of w x h cells whose tiles mostly lie inside small sheets (tiles 0-4
// of the first three tile rows), with every flag combination.
std::vector<uint8_t> mapWithCells(int32_t w, int32_t h, uint64_t seed) {
  Rng rng(seed);
  std::vector<uint8_t> out = mapHeader(w, h);
  static const uint8_t kTiles[] = {0, 1, 2, 3, 4, 16, 17, 18, 19, 32, 33, 34, 0x23, 0xFF};
  for (int32_t i = 0; i < w * h; ++i) {
    out.push_back(rng.pick(kTiles));
    out.push_back(uint8_t(rng.chance(60) ? rng.next() & 0x17 : rng.next()));
    out.push_back(rng.chance(40) ? 0 : rng.pick(kTiles));
    out.push_back(uint8_t(rng.next()));
  }
  return out;
}

// A 2 x 2 24-bit BMP whose pixel offset lies far past the end of the file.
std::vector<uint8_t> pastEndBmp() {
  std::vector<uint8_t> out = {'B', 'M'};
  put32(out, 70);          // file size
  put32(out, 0);           // reserved
  put32(out, 0xFFFFFFF0);  // pixel offset
  put32(out, 40);
  put32(out, 2);
  put32(out, 2);
  out.push_back(1);
  out.push_back(0);
  out.push_back(24);
  out.push_back(0);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  out.resize(70, 0x7F);
  return out;
}

// A 100 x 100 BMP at 24 bits, or at 8 bits with a grey colour table, that
// holds only `pixelBytes` of the 30000 or 10000 pixel bytes its header
// claims. Wine's LoadImageA reads the rest from beyond the file: it crashes
// when that runs past the mapped pages, and shows whatever memory follows
// when the shortfall is under a page; the library refuses both first.
std::vector<uint8_t> shortPixelsBmp(uint16_t bitCount, size_t pixelBytes) {
  const uint32_t tableBytes = bitCount == 8 ? 1024 : 0;
  std::vector<uint8_t> out = {'B', 'M'};
  put32(out, uint32_t(54 + tableBytes + pixelBytes));
  put32(out, 0);
  put32(out, 54 + tableBytes);
  put32(out, 40);
  put32(out, 100);
  put32(out, 100);
  out.push_back(1);
  out.push_back(0);
  out.push_back(uint8_t(bitCount));
  out.push_back(0);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  for (uint32_t i = 0; i < tableBytes / 4; ++i) put32(out, i * 0x010101u);
  for (size_t i = 0; i < pixelBytes; ++i) out.push_back(uint8_t(i * 7));
  return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool makeFolder(const std::string& path) {
#if defined(_WIN32)
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
#else
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
#endif
}

// On Linux the program makes the FIFO. A Windows program cannot make one,
// nor tell one from a missing file (Wine shows a FIFO as no file at all), so
// it relies on whoever starts it to have made it.
bool haveFifo(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return true;
#else
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISFIFO(st.st_mode);
  return mkfifo(path.c_str(), 0644) == 0;
#endif
}

}  // namespace

bool TestFiles::prepare(bool wantFifo, std::string& error) const {
  struct Written {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> trailing = mapWithCells(2, 2, 3);
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7});
  std::vector<uint8_t> shortCells = mapWithCells(4, 4, 4);
  shortCells.resize(8 + 20);
  std::vector<uint8_t> huge = mapHeader(0x7FFFFFFF, 0x7FFFFFFF);
  huge.resize(40, 0x11);
  const Written files[] = {
      {"map_a.bin", mapWithCells(9, 7, 1)},
      {"map_b.bin", mapWithCells(3, 2, 2)},
      {"map_wide.bin", mapWithCells(40, 2, 5)},
      {"map_empty.bin", mapHeader(0, 5)},
      {"map_zero.bin", mapHeader(0, 0)},
      {"map_trailing.bin", trailing},
      {"map_short.bin", shortCells},
      {"map_half_header.bin", {9, 0, 0, 0, 7}},
      {"map_negative.bin", mapWithCells(-3, 2, 6)},
      {"map_huge_claim.bin", huge},
      {"past_end.bmp", pastEndBmp()},
      // tRNS that counts, and tRNS that libpng ignores (before PLTE, more
      // alphas than palette entries, 300 of them, a key that a later PLTE
      // voids, a second one).
      {"trns_palette.png", pngWithChunks(3, 8, 11, {{"tRNS", alphas(7)}}, true)},
      {"trns_before_plte.png", pngWithChunks(3, 8, 12, {{"tRNS", alphas(7)}}, false)},
      {"trns_past_palette.png", pngWithChunks(3, 8, 13, {{"tRNS", alphas(13)}}, true)},
      {"trns_300.png", pngWithChunks(3, 8, 14, {{"tRNS", alphas(300)}}, true)},
      {"trns_key_then_plte.png", pngWithChunks(2, 8, 15, {{"tRNS", {0, 3, 0, 1, 0, 2}}}, false)},
      {"trns_twice.png", pngWithChunks(0, 4, 16, {{"tRNS", {0, 3}}, {"tRNS", {0, 5}}}, true)},
      {"short_24.bmp", shortPixelsBmp(24, 100)},
      {"short_24_near.bmp", shortPixelsBmp(24, 29000)},
      {"short_8.bmp", shortPixelsBmp(8, 100)},
      {"short_8_near.bmp", shortPixelsBmp(8, 9000)},
  };
  if (!makeFolder(workDir_)) {
    error = "cannot make the work folder " + workDir_;
    return false;
  }
  for (const Written& f : files) {
    if (!writeFile(work(f.name).path, f.bytes)) {
      error = "cannot write " + work(f.name).path;
      return false;
    }
  }
  if (!makeFolder(work("folder.map").path)) {
    error = "cannot make the folder " + work("folder.map").path;
    return false;
  }
  if (wantFifo && !haveFifo(work("fifo.map").path)) {
    error = "cannot make the FIFO " + work("fifo.map").path;
    return false;
  }
  return true;
}

std::vector<FileRef> TestFiles::bmpFiles(bool platformCrashers) const {
  std::vector<FileRef> out;
  for (const char* name : kBmpNames) out.push_back(bmp(name));
  out.push_back(work("map_a.bin"));  // a file that is no BMP
  // Files that hold fewer pixel bytes than their headers claim.
  for (const char* name : {"short_24.bmp", "short_24_near.bmp", "short_8.bmp", "short_8_near.bmp"})
    out.push_back(work(name));
  if (platformCrashers) out.push_back(work("past_end.bmp"));
  return out;
}

std::vector<FileRef> TestFiles::imageFiles(bool platformCrashers) const {
  std::vector<FileRef> out = bmpFiles(platformCrashers);
  for (const char* name : kPngNames) out.push_back(png(name));
  for (const char* name : {"trns_palette.png", "trns_before_plte.png", "trns_past_palette.png",
                           "trns_300.png", "trns_key_then_plte.png", "trns_twice.png"})
    out.push_back(work(name));
  return out;
}

std::vector<FileRef> TestFiles::notRegularFiles() const { return {work("folder.map"), work("fifo.map")}; }

std::vector<FileRef> TestFiles::mapFiles() const {
  std::vector<FileRef> out;
  for (const char* name :
       {"map_a.bin", "map_b.bin", "map_wide.bin", "map_empty.bin", "map_trailing.bin", "map_short.bin",
        "map_half_header.bin", "map_negative.bin", "map_huge_claim.bin", "map_missing.bin"})
    out.push_back(work(name));
  out.push_back(bmp("g/pal8.bmp"));  // a file that is no map: its header claims a huge map
  return out;
}

}  // namespace zdiff
