#include "map_render.h"

#include <zentil.h>

#include "map_file.h"
#include "png_writer.h"
#include "surface.h"
#include "tool_error.h"

namespace maptool {
namespace {

// The hit-all tint, as the demo draws it.
constexpr int kHitRed = 110;

// The library's one map, released however the drawing ends.
struct LoadedMap {
  ~LoadedMap() { tmlDeleteMapData(); }
};

}  // namespace

void renderMap(const std::string& mapPath, const std::string& lowerPath, const std::string& upperPath,
               const std::string& outPath, const RenderOptions& options) {
  // The file is checked first so that a broken one is named exactly; bytes
  // after the cells are ignored, as the library ignores them.
  const MapFile map = readMapFile(mapPath, true);
  if (map.cells.empty()) throw InputError(mapPath + ": the map has no cells to draw");
  const uint64_t widthPx = uint64_t(map.width) * kTileSize, heightPx = uint64_t(map.height) * kTileSize;
  if (widthPx * heightPx * 4 > kMaxCellBytes)
    throw InputError(mapPath + ": " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                     " pixels are more than one surface holds");

  tools::Surface lower(pxlLoadImage(lowerPath.c_str(), 0, 0, 0, 0));
  if (!lower)
    throw InputError(lowerPath + ": cannot be loaded as a PNG or BMP sheet (" + zentilGetError() + ")");
  tools::Surface upper(pxlLoadImage(upperPath.c_str(), 0, 0, 0, 0));
  if (!upper)
    throw InputError(upperPath + ": cannot be loaded as a PNG or BMP sheet (" + zentilGetError() + ")");
  tools::Surface picture(pxlNew(int(widthPx), int(heightPx)));
  if (!picture)
    throw InputError(outPath + ": cannot make a surface of " + std::to_string(widthPx) + " x " +
                     std::to_string(heightPx) + " pixels");

  if (!tmlLoadMapData(mapPath.c_str())) throw InputError(mapPath + ": the library cannot load the map");
  const LoadedMap loaded;
  const long long keptView = tmlGetMapViewSize();
  const int keptFlag = tmlGetColorKeyFlag();
  const COLORREF keptKey = tmlGetColorKey();
  tmlSetMapViewSize(map.width, map.height);
  if (options.colorKey)
    tmlSetColorKey(options.colorKey->r, options.colorKey->g, options.colorKey->b);
  else
    tmlSetColorKeyFlag(0);
  tmlDrawMap(picture.get(), lower.get(), upper.get(), 0, 0, 0, 0);
  tmlDrawPriorityMap(picture.get(), upper.get(), 0, 0, 0, 0);
  if (options.hits) tmlDrawHitJudge(picture.get(), 0, 0, 0, 0, kHitRed, 0, 0);
  // The library's settings are put back for whoever calls it next.
  tmlSetMapViewSize(int(keptView & 0xFFFFFFFF), int(keptView >> 32));
  tmlSetColorKey(GetRValue(keptKey), GetGValue(keptKey), GetBValue(keptKey));
  tmlSetColorKeyFlag(keptFlag);

  std::string error;
  if (!tools::writePng(outPath, picture.bytes(), picture.width(), picture.height(), picture.width() * 4,
                       &error))
    throw InputError(error);
}

}  // namespace maptool
