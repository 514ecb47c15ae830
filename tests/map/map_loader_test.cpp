// The map loader driven from memory: what it allocates, and when.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/library_state.h"
#include "map/map_data.h"
#include "test_support.h"

namespace {

using namespace zentil;

std::vector<uint8_t> header(int32_t w, int32_t h, size_t cellBytes, uint8_t fill = 0x5A) {
  std::vector<uint8_t> out(8 + cellBytes, fill);
  std::memcpy(out.data(), &w, 4);  // both targets are little-endian
  std::memcpy(out.data() + 4, &h, 4);
  return out;
}

// Records every request and hands out real blocks, or fails on request.
struct CountingAllocator {
  static inline std::vector<size_t> requests;
  static inline bool fail = false;
  static void* allocate(size_t n) {
    requests.push_back(n);
    return fail ? nullptr : std::malloc(n);
  }
};

class MapLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    CountingAllocator::requests.clear();
    CountingAllocator::fail = false;
  }
  void TearDown() override { releaseMapCells(); }
  int load(const std::vector<uint8_t>& bytes) {
    MemoryMapSource source(bytes.data(), bytes.size());
    return loadMapFrom(source, &CountingAllocator::allocate);
  }
};

// The size the header claims is compared with what the source holds before
// anything is allocated: a 40-byte file claiming 16000 x 16000 cells (an
// allowed size of 1.024e9 bytes) costs no allocation at all.
TEST_F(MapLoader, ClaimsBeyondTheFileAllocateNothing) {
  const std::pair<int32_t, int32_t> claims[] = {{16000, 16000}, {40000, 40000}, {1, 536870911},
                                                {9, 1},         {-1, -1},       {INT_MAX, INT_MAX}};
  for (auto [w, h] : claims) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    EXPECT_EQ(load(header(w, h, 32)), 0);
    EXPECT_TRUE(CountingAllocator::requests.empty());
    EXPECT_EQ(LibraryState.mapState.cells, nullptr);
  }
}

TEST_F(MapLoader, AllocatesExactlyTheCells) {
  ASSERT_EQ(load(header(3, 2, 24 + 5)), 1);
  ASSERT_EQ(CountingAllocator::requests.size(), 1u);
  EXPECT_EQ(CountingAllocator::requests[0], 24u);
  // An empty map still gets a block, so that it counts as loaded.
  ASSERT_EQ(load(header(0, 7, 0)), 1);
  EXPECT_GT(CountingAllocator::requests.back(), 0u);
  EXPECT_NE(LibraryState.mapState.cells, nullptr);
}

TEST_F(MapLoader, FailedAllocationLeavesNoMap) {
  ASSERT_EQ(load(header(2, 2, 16)), 1);
  CountingAllocator::fail = true;
  EXPECT_EQ(load(header(2, 2, 16)), 0);
  EXPECT_EQ(LibraryState.mapState.cells, nullptr);
  EXPECT_EQ(LibraryState.mapState.width, 2);
}

// A source that cannot tell its length (a pipe, say) is not trusted with a
// header's claim.
TEST_F(MapLoader, UnknownLengthFails) {
  struct Unknown final : MapSource {
    MemoryMapSource inner;
    explicit Unknown(const std::vector<uint8_t>& b) : inner(b.data(), b.size()) {}
    int64_t remaining() override { return -1; }
    size_t read(void* out, size_t n) override { return inner.read(out, n); }
  };
  const std::vector<uint8_t> bytes = header(1, 1, 4);
  Unknown source(bytes);
  EXPECT_EQ(loadMapFrom(source, &CountingAllocator::allocate), 0);
  EXPECT_TRUE(CountingAllocator::requests.empty());
  EXPECT_EQ(LibraryState.mapState.cells, nullptr);
}

}  // namespace
