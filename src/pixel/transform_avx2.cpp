// The AVX2 samplers of pxlDrawTransformed: 8 lanes of 32 bits.
#define ZENTIL_TRANSFORM_LANES 8
#include "pixel/transform_simd.h"

namespace zentil {

const TransformRuns& avx2TransformTable() {
  static constexpr TransformRuns kRuns{"avx2", nearestLanes, bilinearLanes, true};
  return kRuns;
}

}  // namespace zentil
