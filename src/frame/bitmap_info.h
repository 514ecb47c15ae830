// Describing bitmaps: every read goes through a zeroed BITMAP record, so a
// handle that cannot be described reads as 0 x 0, depth 0, no pixels.
#pragma once

#include "platform.h"

namespace zentil {

inline BITMAP describeBitmap(HGDIOBJ handle) {
  BITMAP bm = {};
  GetObjectA(handle, sizeof bm, &bm);
  return bm;
}

}  // namespace zentil
