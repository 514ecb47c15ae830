// pxlDrawTextUTF8 with its kept mask and vector rows against the way it drew
// before (a mask of its own each call, the scalar rule), on every target:
// texts, heights, colours and places clipped at each edge, over clear,
// opaque, half-transparent and mixed surfaces; masks grown and reused in
// turn; and threads drawing at once, some of them finding the mask taken.
#include "text/text_mask.h"

#include <gtest/gtest.h>
#include <zentil.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

constexpr int kW = 120, kH = 48;

struct Draw {
  const char* text;
  int height, x, y;
  int r, g, b;
};

// Draws onto a fresh background of `kind`; the pixels drawn.
std::vector<uint32_t> drawn(const Draw& d, int kind, bool ownMasks) {
  zentil::testing::useOwnTextMasks(ownMasks);
  zt::OwnedBitmap s(pxlNew(kW, kH));
  zt::fillBackground(s, zt::Background(kind), 23);
  EXPECT_EQ(pxlDrawTextUTF8(s, d.text, d.height, d.x, d.y, d.r, d.g, d.b), 1);
  zentil::testing::useOwnTextMasks(false);
  return std::vector<uint32_t>(zt::pixels(s), zt::pixels(s) + kW * kH);
}

const char kJapanese[] =
    "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE3\x80\x81"
    "Ag";

// Small, large (the mask grows), small again (a part of the grown mask,
// with what the large text left past it) and every edge.
const Draw kDraws[] = {
    {"Score 012345 Lv 99 !", -16, 3, 6, 255, 255, 255},
    {kJapanese, -40, 2, 1, 200, 100, 31},
    {"Ag", 12, 50, 20, 255, 255, 255},
    {kJapanese, -16, -11, 8, 10, 250, 128},
    {"Score 012345", -23, 5, -9, 255, 255, 255},
    {"Score 012345 Lv 99 !", -16, kW - 40, 4, 0, 0, 0},
    {kJapanese, 16, 6, kH - 9, 255, 255, 255},
    {"W", -8, 0, 0, 1, 2, 3},
};

TEST(TextMask, KeptMaskDrawsAsAMaskOfItsOwn) {
  for (int kind = 0; kind < 4; ++kind)
    for (const Draw& d : kDraws) {
      SCOPED_TRACE(std::string(d.text) + " height " + std::to_string(d.height) + " background " +
                   std::to_string(kind));
      const std::vector<uint32_t> own = drawn(d, kind, true);
      const std::vector<uint32_t> kept = drawn(d, kind, false);
      ASSERT_EQ(kept, own);
    }
}

// Threads draw the table at once, each onto its own surfaces: most find the
// kept mask taken and make their own; every picture is as one thread draws it.
TEST(TextMask, ThreadsDrawingAtOnceDrawAsOneThread) {
  std::vector<std::vector<uint32_t>> want;
  for (const Draw& d : kDraws) want.push_back(drawn(d, 3, true));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(6, 0);
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round)
        for (size_t i = 0; i < std::size(kDraws); ++i) {
          zt::OwnedBitmap s(pxlNew(kW, kH));
          zt::fillBackground(s, zt::Background::kSeeded, 23);
          const Draw& d = kDraws[i];
          pxlDrawTextUTF8(s, d.text, d.height, d.x, d.y, d.r, d.g, d.b);
          if (!std::equal(want[i].begin(), want[i].end(), zt::pixels(s))) ++mismatches[t];
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 6; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
