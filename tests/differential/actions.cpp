/*
 * Ties the steps of the differential program to their odds: a constant table pairs a printed name
 * and a weight with the function that runs the step. The chooser reads the table through a span,
 * calls the function with the shared Context, and tries another entry when it gets false. The
 * weights add up to 111, so an entry of weight 5 comes up about 4.5 times in 100 tries, and
 * changing one weight shifts the odds of the rest.
 */
#include "actions.h"

namespace zdiff {

// Weights: how often each step is chosen, out of their sum.
const Action kActions[] = {
    {"pxlNew", 5, newSurface},
    {"pxlGet32bppDIB", 3, convertBitmap},
    {"pxlDelete", 3, deleteBitmap},
    {"queries", 3, queryBitmap},
    {"pxlLoad", 4, loadBmp},
    {"pxlSavePNG", 2, pngRoundTrip},
    {"pxlReload", 2, reloadBmp},
    {"pxlDraw", 4, drawCopy},
    {"pxlDrawEx", 4, drawStretch},
    {"pxlDrawKey", 4, drawKey},
    {"pxlDrawKeyEx", 3, drawKeyStretch},
    {"pxlDrawAlpha", 3, drawAlpha},
    {"pxlDrawAlphaEx", 3, drawAlphaStretch},
    {"pxlDrawDC", 2, drawCopyDc},
    {"pxlDrawKeyDC", 2, drawKeyDc},
    {"pxlDrawAlphaDC", 2, drawAlphaDc},
    {"pxlDrawColor", 4, fillColour},
    {"pxlChangeAlpha", 3, changeAlpha},
    {"pxlDraw32", 4, blend32},
    {"pxlDraw32Batch", 2, blend32Batch},
    {"pxlDrawAddAlpha", 3, blendAdd},
    {"pxlAddColor", 2, addColour},
    {"pxlMonotone", 2, monotone},
    {"pxlHue", 2, hue},
    {"pxlSetFont", 1, setFont},
    {"pxlDrawFont", 1, drawText},
    {"pxlDrawFontDC", 1, drawTextDc},
    {"pxlDrawTextUTF8", 1, drawTextUtf8},
    {"tmlLoadMapData", 3, loadMap},
    {"tmlDeleteMapData", 1, deleteMap},
    {"map queries", 2, queryMap},
    {"tmlSetMapViewSize", 1, setViewSize},
    {"hit tests", 2, hitTest},
    {"tmlSetColorKey", 1, setColourKey},
    {"tmlSetColorKeyFlag", 1, setColourKeyFlag},
    {"tmlDrawMap", 4, drawMap},
    {"tmlDrawPriorityMap", 2, drawPriorityMap},
    {"tmlDrawHitJudge", 2, drawHitJudge},
    {"host CreateCompatibleDC", 2, hostMakeDc},
    {"host SelectObject", 3, hostSelect},
    {"host DC modes", 1, hostSetDcMode},
    {"host DeleteDC", 1, hostDeleteDc},
    {"host CreateDIBSection", 3, hostMakeDib},
    {"host CreateBitmap", 1, hostMakeDdb},
    {"host paint", 3, hostPaint},
    {"host CreateFontIndirectA", 1, hostMakeFont},
    {"host DeleteObject", 1, hostDeleteObject},
    {"host map cell", 1, hostPokeCell},
};

// The span refers to the static table and copies nothing, so it stays valid for the whole run.
std::span<const Action> allActions() { return kActions; }

}  // namespace zdiff
