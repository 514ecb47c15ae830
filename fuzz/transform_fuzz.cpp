// Fuzzes pxlDrawTransformed's parameters: small surfaces of any content and
// items whose fields are mostly near the surfaces, sometimes any int. Any
// crash, sanitizer finding (overflow included), hang, a destination alpha
// byte that changed (the blend keeps it), or a pixel that differs from the
// scalar reference's (the call takes the processor's widest set) is a fault.
#include <zentil.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/library_state.h"
#include "pixel/transform.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint32_t byte() { return at < size ? data[at++] : 0; }
  uint32_t word() { return byte() | byte() << 8 | byte() << 16 | byte() << 24; }
  // Mostly values of the field's own scale near the surfaces, sometimes any
  // int.
  int field(int unit) {
    const uint32_t kind = byte();
    if (kind < 24) return int(word());
    if (kind < 32) return int(kind % 2 ? 0x7FFFFFFF : 0x80000000u);
    return (int(byte()) - 128) * unit / 4 + int(kind) - 144;
  }
};

HBITMAP surface(Reader& in, std::vector<uint32_t>& content) {
  const int w = int(in.byte() % 40) + 1, h = int(in.byte() % 40) + 1;
  HBITMAP s = pxlNew(w, h);
  uint32_t* p = static_cast<uint32_t*>(pxlGetBits(s));
  const uint32_t seed = in.word();
  for (int i = 0; i < w * h; ++i) p[i] = (seed + uint32_t(i)) * 2654435761u ^ seed << (i % 7);
  content.assign(p, p + w * h);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (zentil::InitLibraryState(), true);
  (void)ready;
  Reader in{data, size};
  std::vector<uint32_t> destBefore, srcBefore;
  HBITMAP dest = surface(in, destBefore);
  const bool self = in.byte() % 8 == 0;
  HBITMAP src = self ? dest : surface(in, srcBefore);
  ZentilTransform items[4];
  const int count = int(in.byte() % 4) + 1;
  for (int i = 0; i < count; ++i) {
    ZentilTransform& t = items[i];
    t.destX = in.field(256 * 16);
    t.destY = in.field(256 * 16);
    t.srcX = in.field(8);
    t.srcY = in.field(8);
    t.srcW = in.field(16);
    t.srcH = in.field(16);
    t.pivotX = in.field(256 * 16);
    t.pivotY = in.field(256 * 16);
    t.scaleX = in.field(65536);
    t.scaleY = in.field(65536);
    t.angle = int(in.word());
    t.opacity = int(in.byte());
    t.tint = in.word();
    t.flags = int(in.byte() & 1);
  }
  // The reference on copies of the surfaces' pixels.
  const int dw = pxlGetWidth(dest), dh = pxlGetHeight(dest), sw = pxlGetWidth(src), sh = pxlGetHeight(src);
  std::vector<uint32_t> refDest = destBefore, refSrc = self ? destBefore : srcBefore;
  const zentil::PixelSurface rs{refSrc.data(), sw, sh}, rd{refDest.data(), dw, dh};
  zentil::drawTransformedItems(self ? rs : rd, rs, items, count, zentil::scalarKernels(),
                               zentil::referenceTransformRuns());
  const std::vector<uint32_t>& want = self ? refSrc : refDest;
  require(pxlDrawTransformed(dest, src, items, count) == 1);
  require(std::memcmp(pxlGetBits(dest), want.data(), want.size() * 4) == 0);
  const uint32_t* p = static_cast<const uint32_t*>(pxlGetBits(dest));
  for (size_t i = 0; i < destBefore.size(); ++i) require(p[i] >> 24 == destBefore[i] >> 24);
  if (!self) {
    const uint32_t* s = static_cast<const uint32_t*>(pxlGetBits(src));
    require(std::memcmp(s, srcBefore.data(), srcBefore.size() * 4) == 0);
    pxlDelete(src);
  }
  pxlDelete(dest);
  return 0;
}
