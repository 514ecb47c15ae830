// Making surfaces and copying into them through two memory device contexts.
#pragma once

#include "frame/platform.h"

namespace zentil {

// A w x h top-down 32-bit DIB section, or 0 when the platform refuses it.
HBITMAP makeSurface(int w, int h);
// The same, telling why in the running export's reason when it fails.
HBITMAP makeSurfaceOrReport(int w, int h);

enum class CopyResult {
  Copied,
  NoContexts,  // a memory device context could not be made, or a handle is no bitmap
  Refused,     // a bitmap could not be selected: another DC still holds it
};

// Copies the w x h block at (sx, sy) of source to (0, 0) of target with
// BitBlt, through two memory device contexts compatible with the screen
// (one, when target and source are the same bitmap). Nothing is copied
// unless the result is Copied; otherwise the call's reason names the bitmap
// that failed by its role.
CopyResult twoContextCopy(HBITMAP target, HBITMAP source, int sx, int sy, int w, int h,
                          const char* targetRole, const char* sourceRole);

}  // namespace zentil
