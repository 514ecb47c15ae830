// Writes the sample assets into the folder given on the command line:
//   lower.bmp       lower tile sheet, 24-bit
//   upper.bmp       upper tile sheet, 32-bit with alpha, magenta where empty
//   characters.bmp  character sheet, 32-bit with alpha, magenta where empty
//   world.map       a 64 x 48 map using both sheets and every cell flag
//   world.map.anim  its tile animations (the water)
#include <cstdio>
#include <string>

#include "bmp_writer.h"
#include "sheets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  using namespace assets;
  BmpOptions opaque;
  BmpOptions keyed;
  keyed.bitsPerPixel = 32;
  keyed.keyTransparent = true;

  bool ok = writeBmp(dir + "/lower.bmp", drawLowerSheet(), opaque);
  ok = writeBmp(dir + "/upper.bmp", drawUpperSheet(), keyed) && ok;
  ok = writeBmp(dir + "/characters.bmp", drawCharacterSheet(), keyed) && ok;
  ok = writeMapFile((dir + "/world.map").c_str(), buildWorldMap()) && ok;
  ok = writeAnimationFile((dir + "/world.map.anim").c_str()) && ok;
  if (!ok) {
    std::fprintf(stderr, "cannot write the assets into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
