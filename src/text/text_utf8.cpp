// Placeholder until UTF-8 text lands.
#include "frame/failure.h"
#include "frame/platform.h"

extern "C" {

int ZENTIL_CALL pxlDrawTextUTF8(HBITMAP, const char*, int, int, int, int, int, int) { return 0; }
int ZENTIL_CALL pxlMeasureTextUTF8(const char*, int, int*, int*) { return 0; }
int ZENTIL_CALL pxlMeasureText(const char*, int, int*, int*) { return 0; }

}  // extern "C"
