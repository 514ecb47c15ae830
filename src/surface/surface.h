// Making surfaces and copying into them through two memory device contexts.
#pragma once

#include "frame/platform.h"

namespace zentil {

// A w x h top-down 32-bit DIB section, or 0 when the platform refuses it.
HBITMAP makeSurface(int w, int h);

// Copies the w x h block at (sx, sy) of source to (0, 0) of target with
// BitBlt, through two memory device contexts compatible with the screen.
// False when the two contexts could not both be made (nothing copied).
bool twoContextCopy(HBITMAP target, HBITMAP source, int sx, int sy, int w, int h);

}  // namespace zentil
