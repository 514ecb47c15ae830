// The steps the differential program chooses from: every export of the
// library, and the host's own calls that make and change what the exports
// are given. Each returns false, having called nothing, when the pool lacks
// what it needs; the step then chooses again.
#pragma once

#include <span>

#include "context.h"

namespace zdiff {

struct Action {
  const char* name;
  int weight;
  bool (*run)(Context&);
};

std::span<const Action> allActions();

// Surfaces: pxlNew, pxlGet32bppDIB, pxlDelete and the four queries.
bool newSurface(Context& ctx);
bool convertBitmap(Context& ctx);
bool deleteBitmap(Context& ctx);
bool queryBitmap(Context& ctx);
// BMP files: pxlLoad, pxlReload.
bool loadBmp(Context& ctx);
bool pngRoundTrip(Context& ctx);
bool reloadBmp(Context& ctx);
// The nine transfers.
bool drawCopy(Context& ctx);
bool drawStretch(Context& ctx);
bool drawKey(Context& ctx);
bool drawKeyStretch(Context& ctx);
bool drawAlpha(Context& ctx);
bool drawAlphaStretch(Context& ctx);
bool drawCopyDc(Context& ctx);
bool drawKeyDc(Context& ctx);
bool drawAlphaDc(Context& ctx);
// The pixel operations.
bool fillColour(Context& ctx);
bool changeAlpha(Context& ctx);
bool blend32(Context& ctx);
bool blend32Batch(Context& ctx);
bool blendTransformed(Context& ctx);
bool blendAdd(Context& ctx);
bool addColour(Context& ctx);
bool monotone(Context& ctx);
bool hue(Context& ctx);
// Text.
bool setFont(Context& ctx);
bool drawText(Context& ctx);
bool drawTextUtf8(Context& ctx);
bool drawTextDc(Context& ctx);
// The map.
bool loadMap(Context& ctx);
bool deleteMap(Context& ctx);
bool queryMap(Context& ctx);
bool setViewSize(Context& ctx);
bool hitTest(Context& ctx);
bool setColourKey(Context& ctx);
bool setColourKeyFlag(Context& ctx);
bool drawMap(Context& ctx);
bool drawPriorityMap(Context& ctx);
bool drawHitJudge(Context& ctx);
bool setTileAnimation(Context& ctx);
bool setMapTime(Context& ctx);
// The host's own calls.
bool hostMakeDc(Context& ctx);
bool hostSelect(Context& ctx);
bool hostSetDcMode(Context& ctx);
bool hostDeleteDc(Context& ctx);
bool hostMakeDib(Context& ctx);
bool hostMakeDdb(Context& ctx);
bool hostPaint(Context& ctx);
bool hostMakeFont(Context& ctx);
bool hostDeleteObject(Context& ctx);
bool hostPokeCell(Context& ctx);

}  // namespace zdiff
