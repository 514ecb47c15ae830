// How the UTF-8 text calls fail on the stand-in: a refused device context
// (injected) and a height beyond +-2048, which the library refuses before
// the platform sees it. Each failure draws nothing, leaves both sizes 0,
// says why and releases what it made.
#include <cstring>
#include <functional>
#include <string>

#include "fault_injection.h"
#include "ink.h"
#include "test_support.h"

namespace {

TEST(TextUtf8Failures, ARefusedDeviceContextOrFontDrawsAndMeasuresNothing) {
  struct Case {
    const char* what;
    int height;
    bool refuseDc;
    const char* reason;  // a part of the reason
    int drawResult;
  };
  const Case cases[] = {
      {"refused device context", -16, true, "device context", 0},
      {"a height beyond 2048", -5000, false, "font height -5000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt::OwnedBitmap s = zt::filledSurface(40, 20, 0x7F010203);
    const DWORD before = zt::gdiObjectCount();
    using Call = std::function<int()>;
    int w = -1, h = -1;
    const Call calls[] = {
        [&] { return pxlDrawTextUTF8(s, "Ag", c.height, 1, 1, 255, 255, 255); },
        [&] { return pxlMeasureTextUTF8("Ag", c.height, &w, &h); },
        [&] { return pxlMeasureText("Ag", c.height, &w, &h); },
        [&] { return pxlMeasureText("", c.height, &w, &h); },
    };
    bool drawing = true;
    for (const Call& call : calls) {
      w = h = -1;
      if (c.refuseDc) portgdi::testing::failDcCreation(1);
      pxlGetWidth(nullptr);  // an earlier reason, which a call that succeeds keeps
      const std::string earlier = zentilGetError();
      const int want = drawing ? c.drawResult : 0;
      drawing = false;
      EXPECT_EQ(call(), want);
      if (want == 0) {
        EXPECT_NE(std::strstr(zentilGetError(), c.reason), nullptr) << zentilGetError();
      } else {
        EXPECT_EQ(zentilGetError(), earlier);
      }
      EXPECT_EQ(zt::gdiObjectCount(), before);
      if (w != -1) {
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
      }
    }
    for (int i = 0; i < 40 * 20; ++i) ASSERT_EQ(zt::pixels(s)[i], 0x7F010203u);
  }
  zt::restoreDefaultFont();
}

}  // namespace
