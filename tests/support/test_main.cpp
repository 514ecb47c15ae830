// Test entry: every test must leave the number of live GDI objects as it
// found it, so each call is proven to release what it makes. Where the
// platform does not count objects (Wine answers 0), the check has nothing to
// compare and passes.
#include <gtest/gtest.h>

#include "test_support.h"

#ifdef ZENTIL_INTERNAL_TESTS
#include "frame/library_state.h"
#endif

namespace {

class GdiBalanceListener : public testing::EmptyTestEventListener {
  DWORD before_ = 0;
  void OnTestStart(const testing::TestInfo&) override { before_ = zt::gdiObjectCount(); }
  void OnTestEnd(const testing::TestInfo& info) override {
    const DWORD after = zt::gdiObjectCount();
    if (after != before_) {
      ADD_FAILURE() << info.test_suite_name() << "." << info.name() << " changed the GDI object count from "
                    << before_ << " to " << after;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
#if defined(ZENTIL_INTERNAL_TESTS) && defined(_WIN32)
  // The library's objects are linked into this program, so no loader runs
  // its entry point.
  zentil::onLoaderNotification(DLL_PROCESS_ATTACH);
#endif
  // pxlDrawTextUTF8 keeps its mask between calls, made on its first call;
  // a line drawn here makes it before the first test counts objects.
  {
    zt::OwnedBitmap warm(pxlNew(64, 32));
    pxlDrawTextUTF8(warm, "Ag", -16, 0, 0, 255, 255, 255);
  }
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new GdiBalanceListener);
  return RUN_ALL_TESTS();
}
