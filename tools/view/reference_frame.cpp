// Draws the frame that zentil-view must show for a state it prints with a
// shot, straight through the library, so that a test can compare the two
// files: the map at the scroll, the character standing on its cell facing
// down (as placed), the priority pass and the hit overlay as switched.
//
//   zentil_view_reference MAP LOWER.bmp UPPER.bmp CHARACTERS.bmp C,R X,Y HITS KEYED PRIORITY OUT.png
//
// HITS, KEYED and PRIORITY are 0 or 1. Exit status 0 when written, 2
// otherwise.
#include <zentil.h>

#include <cstdio>
#include <cstdlib>

#include "png_writer.h"
#include "scene.h"
#include "sprites.h"
#include "surface.h"

namespace {

using tools::kScreenH;
using tools::kScreenW;
using tools::kTile;

bool readPair(const char* text, int* a, int* b) { return std::sscanf(text, "%d,%d", a, b) == 2; }

}  // namespace

int main(int argc, char** argv) {
  int col = 0, row = 0, scrollX = 0, scrollY = 0;
  if (argc != 11 || !readPair(argv[5], &col, &row) || !readPair(argv[6], &scrollX, &scrollY)) {
    std::fprintf(stderr,
                 "usage: %s MAP LOWER.bmp UPPER.bmp CHARACTERS.bmp C,R X,Y HITS KEYED PRIORITY OUT.png\n",
                 argv[0]);
    return 2;
  }
  const bool hits = std::atoi(argv[7]) != 0, keyed = std::atoi(argv[8]) != 0,
             priority = std::atoi(argv[9]) != 0;
  tools::Surface lower(pxlLoad(argv[2], 0, 0, 0, 0)), upper(pxlLoad(argv[3], 0, 0, 0, 0));
  tools::Surface sheet(pxlLoad(argv[4], 0, 0, 0, 0)), back(pxlNew(kScreenW, kScreenH));
  if (!lower || !upper || !sheet || !back || !tmlLoadMapData(argv[1])) {
    std::fprintf(stderr, "%s: cannot load the map or its sheets\n", argv[0]);
    return 2;
  }
  pxlDrawColor(back.get(), 255, 0, 0, 0, 0, 0, 0, 0);
  tmlSetMapViewSize(kScreenW / kTile, kScreenH / kTile);
  tmlSetColorKey(255, 0, 255);
  tmlSetColorKeyFlag(keyed ? 1 : 0);
  tmlDrawMap(back.get(), lower.get(), upper.get(), scrollX, scrollY, 0, 0);
  tools::drawCharacter(back.get(), col * kTile - scrollX, row * kTile - scrollY, sheet.get(), 0,
                       tools::kFaceDown, 0);
  if (priority) tmlDrawPriorityMap(back.get(), upper.get(), scrollX, scrollY, 0, 0);
  if (hits) tmlDrawHitJudge(back.get(), scrollX, scrollY, 0, 0, 110, 0, 0);
  tmlDeleteMapData();
  std::string error;
  if (!tools::writePng(argv[10], back.bytes(), kScreenW, kScreenH, kScreenW * 4, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 2;
  }
  return 0;
}
