// The library-wide state after start-up, and the lookup tables.
#include "frame/library_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zentil {
namespace {

TEST(LookupTables, EveryEntryMatchesItsFormula) {
  // Rows are 256 entries wide and the quotient is truncated, not rounded. ASSERT stops at the
  // first wrong entry, so a broken table does not print 65536 failures.
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) ASSERT_EQ(Mul255Table[i * 256 + j], i * j / 255) << i << "," << j;
  // The second factor runs from 0 to 64 inclusive, hence rows of 65: a stride of 64 would read the
  // wrong entries from the second row on.
  for (int v = 0; v < 256; ++v)
    for (int w = 0; w <= 64; ++w) ASSERT_EQ(Mul64Table[v * 65 + w], v * w / 64) << v << "," << w;
  // 766 entries cover the sums of three bytes, 0 to 3 * 255 = 765.
  for (int k = 0; k < 766; ++k) ASSERT_EQ(Div3Table[k], k / 3) << k;
}

TEST(LookupTables, DocumentedEntries) {
  struct Case {
    int i, j, want;
  };
  // These values pin the truncation: 254 * 254 / 255 is 64516 / 255, just above 253, and 1 * 254 /
  // 255 falls to 0.
  for (const Case c :
       {Case{128, 128, 64}, {254, 254, 253}, {100, 200, 78}, {200, 128, 100}, {255, 255, 255}, {1, 254, 0}})
    EXPECT_EQ(Mul255Table[c.i * 256 + c.j], c.want) << c.i << "," << c.j;
  for (const Case c :
       {Case{255, 63, 251}, {128, 32, 64}, {200, 48, 150}, {255, 1, 3}, {1, 63, 0}, {255, 64, 255}})
    EXPECT_EQ(Mul64Table[c.i * 65 + c.j], c.want) << c.i << "," << c.j;
  // This table has one index, so j is only a filler here.
  for (const Case c : {Case{765, 0, 255}, {764, 0, 254}, {382, 0, 127}, {3, 0, 1}, {2, 0, 0}})
    EXPECT_EQ(Div3Table[c.i], c.want) << c.i;
}

// The sine is the library's own: within a few units of 2^-30 of the true
// value, rising, exact at the quarter turns, and (by its checksum) the same
// bytes on every target.
TEST(LookupTables, sineTable) {
  EXPECT_EQ(sineTable[0], 0);
  EXPECT_EQ(sineTable[kSineQuarter], 1 << 30);
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the entries' bytes, low byte first
  for (int k = 0; k <= kSineQuarter; ++k) {
    // A half turn is 32768 steps, so k = 16384 is the quarter turn, where the sine reaches 1 <<
    // 30.
    const long double want = std::sin(3.14159265358979323846264338327950288L * k / 32768) * (1 << 30);
    ASSERT_LE(std::fabs(static_cast<long double>(sineTable[k]) - want), 8.0L) << k;
    if (k > 0) {
      // The tolerance above does not imply this: next to the quarter turn the true sine rises by
      // only about 5 units per step, less than the 8 allowed.
      ASSERT_GT(sineTable[k], sineTable[k - 1]) << k;
    }
    // Shifting the value, not reading memory, gives the same byte order on any host.
    for (int b = 0; b < 32; b += 8) hash = (hash ^ (uint32_t(sineTable[k]) >> b & 0xFF)) * 1099511628211ull;
  }
  EXPECT_EQ(hash, 638678581407298820ull);
  // The large angles check wrapping: 0xFFFFFFFF + 32768 overflows to 32767, still half a turn on,
  // because 65536 divides 2^32.
  for (const uint32_t a : {0u, 1u, 5000u, 16383u, 16384u, 30000u, 49152u, 65535u, 65536u, 0xFFFFFFFFu}) {
    EXPECT_EQ(sineQ30(a + 32768), -sineQ30(a)) << a;
    EXPECT_EQ(cosineQ30(a), sineQ30(a + 16384)) << a;
    EXPECT_EQ(sineQ30(a), sineQ30(a + 65536 * 7)) << a;
  }
  struct Case {
    uint32_t angle;
    int32_t sine, cosine;
  } exact[] = {{0, 0, 1 << 30}, {16384, 1 << 30, 0}, {32768, 0, -(1 << 30)}, {49152, -(1 << 30), 0}};
  for (const Case& c : exact) {
    EXPECT_EQ(sineQ30(c.angle), c.sine) << c.angle;
    EXPECT_EQ(cosineQ30(c.angle), c.cosine) << c.angle;
  }
}

TEST(LibraryStateDefaults, FontRecordAfterAttach) {
  const LOGFONTA& f = LibraryState.fontRecord;
  // Unsigned char, since values above 0x7F would be narrowing errors in a signed char initializer.
  // There is no terminator here; the loop below checks it with the remaining zeros.
  static const unsigned char face[13] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53,
                                         0x83, 0x56, 0x83, 0x62, 0x83, 0x4E};
  EXPECT_EQ(std::memcmp(f.lfFaceName, face, 13), 0);
  for (int i = 13; i < LF_FACESIZE; ++i) EXPECT_EQ(f.lfFaceName[i], 0) << i;
  EXPECT_EQ(f.lfHeight, 0);
  EXPECT_EQ(f.lfWidth, 0);
  EXPECT_EQ(f.lfEscapement, 0);
  EXPECT_EQ(f.lfOrientation, 0);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfItalic, 0);
  EXPECT_EQ(f.lfUnderline, 0);
  EXPECT_EQ(f.lfStrikeOut, 0);
  EXPECT_EQ(f.lfCharSet, 128);
  EXPECT_EQ(f.lfOutPrecision, 0);
  EXPECT_EQ(f.lfClipPrecision, 0);
  EXPECT_EQ(f.lfQuality, 4);
  EXPECT_EQ(f.lfPitchAndFamily, 0x31);
}

TEST(LibraryStateDefaults, MapAndColourKey) {
  EXPECT_EQ(LibraryState.mapState.viewWidth, 10);
  EXPECT_EQ(LibraryState.mapState.viewHeight, 8);
  EXPECT_EQ(LibraryState.colorKeyFlag, 0);
  EXPECT_EQ(LibraryState.colorKey.red | LibraryState.colorKey.green | LibraryState.colorKey.blue, 0);
}

TEST(LoaderNotifications, ThreadNotificationsChangeNothing) {
  LibraryStateRecord before;
  // A byte copy also carries any padding, which the memcmp below compares.
  std::memcpy(&before, &LibraryState, sizeof before);
  EXPECT_EQ(onLoaderNotification(DLL_THREAD_ATTACH), 1);
  EXPECT_EQ(onLoaderNotification(DLL_THREAD_DETACH), 1);
  EXPECT_EQ(std::memcmp(&before, &LibraryState, sizeof before), 0);
}

TEST(LoaderNotifications, ProcessDetachReleasesTheMapOnly) {
  // The test never frees this block itself: the record holds it until the detach call.
  LibraryState.mapState.cells = static_cast<MapCell*>(std::malloc(16));
  LibraryState.mapState.width = 2;
  LibraryState.mapState.height = 2;
  EXPECT_EQ(onLoaderNotification(DLL_PROCESS_DETACH), 1);
  EXPECT_EQ(LibraryState.mapState.cells, nullptr);
  EXPECT_EQ(LibraryState.mapState.width, 2);               // sizes are not reset
  EXPECT_EQ(onLoaderNotification(DLL_PROCESS_DETACH), 1);  // no map: nothing to do
  EXPECT_EQ(LibraryState.mapState.cells, nullptr);
  // The record is shared by the whole process, so the sizes left by detach are cleared for later
  // tests.
  LibraryState.mapState.width = LibraryState.mapState.height = 0;
}

}  // namespace
}  // namespace zentil
