// Placeholder until the PNG codec lands.
#include "frame/failure.h"
#include "frame/platform.h"

extern "C" {

HBITMAP ZENTIL_CALL pxlLoadImage(const char*, int, int, int, int) {
  zentil::reportFailure("pxlLoadImage: not available");
  return nullptr;
}

int ZENTIL_CALL pxlSavePNG(HBITMAP, const char*) {
  zentil::reportFailure("pxlSavePNG: not available");
  return 0;
}

}  // extern "C"
