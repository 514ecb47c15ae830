// The SSE2 samplers of pxlDrawTransformed: 4 lanes of 32 bits.
#define ZENTIL_TRANSFORM_LANES 4
#include "pixel/transform_simd.h"

namespace zentil {

const TransformRuns& sse2TransformTable() {
  static constexpr TransformRuns kRuns{"sse2", nearestLanes, bilinearLanes, true};
  return kRuns;
}

}  // namespace zentil
