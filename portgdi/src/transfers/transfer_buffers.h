// The buffers that the transfers reuse from call to call, one for each use.
// The table lock guards them: one transfer runs at a time, and no two of its
// spans share a buffer.
#pragma once

#include "pixel_buffer.h"
#include "stretch_map.h"

namespace portgdi {

struct TransferBuffers {
  PixelBuffer sourceRow;       // a source row read as 0xAARRGGBB from another format
  PixelBuffer sampledRow;      // the source pixels that one destination row takes
  PixelBuffer destinationRow;  // a destination row of another format, read to be blended or keyed
  PixelBuffer copiedRows;      // BitBlt's rows in 0xAARRGGBB (the whole block within one bitmap)
  PixelBuffer opaqueRow;       // AlphaBlend's source row with its alpha set to 255
  AxisMap columns, rows;       // the source pixels of each destination column and row of a scaled transfer
};

inline TransferBuffers transferBuffers;

}  // namespace portgdi
