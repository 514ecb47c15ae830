// Loading a PNG file into a surface: pxlLoadImage of a 1920 x 1080 sprite
// sheet against libpng decoding the same bytes from memory into BGRA words
// (the classic API, the transforms an RGBA file needs, rows into one
// buffer), and the file read alone. pxlLoadImage reads the file itself, so
// the file read is the part of its time that libpng from memory does not
// pay. The file is written at start-up with pxlSavePNG: sprite-like content
// (clear background, opaque bodies, soft edges), 8-bit RGBA.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>
#include <zentil.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sprite_content.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct File {
  std::filesystem::path dir;
  std::string path;
  std::vector<uint8_t> bytes;
  File() {
    dir = std::filesystem::temp_directory_path() / ("zentil_image_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    path = (dir / "sprites.png").string();
    HBITMAP s = pxlNew(kWidth, kHeight);
    bench::paintSpriteField(static_cast<uint32_t*>(pxlGetBits(s)), kWidth, kHeight, 22);
    if (!pxlSavePNG(s, path.c_str())) std::fprintf(stderr, "pxlSavePNG failed: %s\n", zentilGetError());
    pxlDelete(s);
    bytes = readAll();
  }
  ~File() { std::filesystem::remove_all(dir); }
  std::vector<uint8_t> readAll() const {
    std::vector<uint8_t> b(std::filesystem::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(b.data(), 1, b.size(), f) != b.size()) b.clear();
    if (f) std::fclose(f);
    return b;
  }
};

const File& file() {
  static File f;
  return f;
}

struct Memory {
  const uint8_t* data;
  size_t size, at;
};

void readMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<Memory*>(png_get_io_ptr(png));
  if (n > m->size - m->at) png_error(png, "truncated");
  std::memcpy(out, m->data + m->at, n);
  m->at += n;
}

// libpng's decode of the bytes into width x height BGRA words; false on any
// error.
bool decodeWithLibpng(const std::vector<uint8_t>& bytes, std::unique_ptr<uint32_t[]>* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  Memory memory{bytes.data(), bytes.size(), 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &memory, readMemory);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  pixels->reset(new uint32_t[size_t(w) * h]);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels->get() + size_t(y) * w);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void BM_pxlLoadImage(benchmark::State& state) {
  const File& f = file();
  for (auto _ : state) {
    HBITMAP s = pxlLoadImage(f.path.c_str(), 0, 0, 0, 0);
    if (!s) {
      state.SkipWithError("pxlLoadImage failed");
      return;
    }
    benchmark::DoNotOptimize(pxlGetBits(s));
    pxlDelete(s);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_libpng_decode(benchmark::State& state) {
  const File& f = file();
  for (auto _ : state) {
    // A fresh buffer each time, as a load makes a fresh surface; left
    // uninitialised, as a caller of libpng would.
    std::unique_ptr<uint32_t[]> pixels;
    if (!decodeWithLibpng(f.bytes, &pixels)) {
      state.SkipWithError("libpng failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_file_read(benchmark::State& state) {
  const File& f = file();
  for (auto _ : state) benchmark::DoNotOptimize(f.readAll().data());
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_pxlLoadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libpng_decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_file_read)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
