// Compares two screenshots of the same size and prints how many pixels
// differ and whether every difference only raises red (what the hit-all
// overlay does): "differ N red-only 0|1". Exit status 2 when a file cannot
// be read or the sizes differ.
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

bool readRgb(const char* path, png_image* image, std::vector<png_byte>* pixels) {
  *image = png_image{};
  image->version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(image, path)) return false;
  image->format = PNG_FORMAT_RGB;
  pixels->resize(PNG_IMAGE_SIZE(*image));
  return png_image_finish_read(image, nullptr, pixels->data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s A.png B.png\n", argv[0]);
    return 2;
  }
  png_image a, b;
  std::vector<png_byte> pa, pb;
  if (!readRgb(argv[1], &a, &pa) || !readRgb(argv[2], &b, &pb) || a.width != b.width ||
      a.height != b.height) {
    std::fprintf(stderr, "%s: cannot compare %s and %s\n", argv[0], argv[1], argv[2]);
    return 2;
  }
  long differ = 0;
  bool redOnly = true;
  for (size_t i = 0; i < pa.size(); i += 3) {
    if (pa[i] == pb[i] && pa[i + 1] == pb[i + 1] && pa[i + 2] == pb[i + 2]) continue;
    ++differ;
    if (pb[i] < pa[i] || pa[i + 1] != pb[i + 1] || pa[i + 2] != pb[i + 2]) redOnly = false;
  }
  std::printf("differ %ld red-only %d\n", differ, redOnly ? 1 : 0);
  return 0;
}
