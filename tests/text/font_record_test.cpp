// The library-wide font record as pxlSetFont and the drawing calls leave it.
#include <gtest/gtest.h>
#include <zentil.h>

#include <cstring>
#include <string>

#include "frame/library_state.h"
#include "test_support.h"
#include "text/font.h"
#ifndef _WIN32
#include "fault_injection.h"
#endif

namespace zentil {
namespace {

// Every test starts from the defaults and puts the record back afterwards,
// since the record is process-wide and other tests read it.
class FontRecordTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = LibraryState.fontRecord; }
  void TearDown() override { LibraryState.fontRecord = saved_; }
  static const LOGFONTA& record() { return LibraryState.fontRecord; }
  static std::string face() { return std::string(record().lfFaceName, LF_FACESIZE); }

 private:
  LOGFONTA saved_;
};

TEST_F(FontRecordTest, SetFontClearsTheRecordAndStoresItsArguments) {
  LibraryState.fontRecord.lfHeight = -20;
  LibraryState.fontRecord.lfWidth = 7;
  LibraryState.fontRecord.lfEscapement = 900;
  LibraryState.fontRecord.lfOrientation = 900;
  LibraryState.fontRecord.lfOutPrecision = 3;
  LibraryState.fontRecord.lfClipPrecision = 2;
  pxlSetFont("Arial", 400, 0, 0x22, 3, 1, 1, 1);
  const LOGFONTA& f = record();
  EXPECT_EQ(face(), std::string("Arial") + std::string(LF_FACESIZE - 5, '\0'));
  EXPECT_EQ(f.lfHeight, 0);
  EXPECT_EQ(f.lfWidth, 0);
  EXPECT_EQ(f.lfEscapement, 0);
  EXPECT_EQ(f.lfOrientation, 0);
  EXPECT_EQ(f.lfOutPrecision, 0);
  EXPECT_EQ(f.lfClipPrecision, 0);
  EXPECT_EQ(f.lfWeight, 400);
  EXPECT_EQ(f.lfCharSet, 0);
  EXPECT_EQ(f.lfPitchAndFamily, 0x22);
  EXPECT_EQ(f.lfQuality, 3);
  EXPECT_EQ(f.lfItalic, 1);
  EXPECT_EQ(f.lfUnderline, 1);
  EXPECT_EQ(f.lfStrikeOut, 1);
}

TEST_F(FontRecordTest, ByteArgumentsKeepTheirLowBitsAndWeightKeepsAll) {
  // The order of the arguments is not the order of the fields: pitch and
  // family comes before quality, the style flags last.
  pxlSetFont("x", 0x12345, 384, 0x131, 0x104, 0x1FF, 0x201, 0x300);
  const LOGFONTA& f = record();
  EXPECT_EQ(f.lfWeight, 0x12345);
  EXPECT_EQ(f.lfCharSet, 128);
  EXPECT_EQ(f.lfPitchAndFamily, 0x31);
  EXPECT_EQ(f.lfQuality, 4);
  EXPECT_EQ(f.lfItalic, 0xFF);
  EXPECT_EQ(f.lfUnderline, 1);
  EXPECT_EQ(f.lfStrikeOut, 0);
  pxlSetFont("x", -5, -1, 0, 0, 0, 0, 0);
  EXPECT_EQ(record().lfWeight, -5);
  EXPECT_EQ(record().lfCharSet, 255);
}

TEST_F(FontRecordTest, NullFaceNameReadsAsEmpty) {
  pxlSetFont(nullptr, 700, 128, 0x31, 4, 0, 0, 0);
  EXPECT_EQ(face(), std::string(LF_FACESIZE, '\0'));
  EXPECT_EQ(record().lfWeight, 700);
}

TEST_F(FontRecordTest, FaceNameIsCutToTheFieldAndNothingBeyondIsWritten) {
  struct Case {
    const char* what;
    std::string name;
    std::string want;  // the 32 bytes of the field
  };
  const std::string a31(31, 'a'), a40(40, 'b');
  const Case cases[] = {
      {"31 bytes are kept whole", a31, a31 + '\0'},
      {"32 bytes fill the field", std::string(32, 'c'), std::string(32, 'c')},
      {"40 bytes give the first 32", a40, a40.substr(0, 32)},
      {"empty", "", std::string(32, '\0')},
      // The default face name: 13 bytes, double-byte characters kept whole.
      {"Shift-JIS name", kDefaultFaceName, std::string(kDefaultFaceName) + std::string(19, '\0')},
  };
  for (const Case& c : cases) {
    pxlSetFont(c.name.c_str(), 400, 128, 0, 0, 0, 0, 0);
    EXPECT_EQ(face(), c.want) << c.what;
  }
  // The field is followed by nothing in the record; the copy writes only
  // inside a field, checked with guard bytes around it.
  struct Guarded {
    char before[8];
    char field[LF_FACESIZE];
    char after[8];
  } g;
  std::memset(&g, 0x5A, sizeof g);
  std::memset(g.field, 0, sizeof g.field);
  copyFaceName(g.field, a40.c_str());
  EXPECT_EQ(std::string(g.field, LF_FACESIZE), a40.substr(0, 32));
  EXPECT_EQ(std::string(g.before, 8), std::string(8, 0x5A));
  EXPECT_EQ(std::string(g.after, 8), std::string(8, 0x5A));
}

TEST_F(FontRecordTest, DoubleByteCharacterIsNeverSplit) {
  // Lead bytes come from the system's ANSI code page; these cases are
  // Shift-JIS (code page 932). Wine answers 1252 in a prefix without a
  // Japanese locale, where no byte is a lead byte.
  if (GetACP() != 932) GTEST_SKIP() << "the system ANSI code page is " << GetACP() << ", not 932";
  const std::string kanji = "\x93\xfa";  // 日
  struct Case {
    const char* what;
    std::string name;
    std::string want;
  };
  const Case cases[] = {
      // 31 single bytes and a double-byte character: only its lead byte
      // would fit, so a zero takes its place.
      {"lead byte at byte 32", std::string(31, 'a') + kanji + "zzzzzzz", std::string(31, 'a') + '\0'},
      // 30 single bytes and a double-byte character fill the field exactly.
      {"character at bytes 31-32", std::string(30, 'a') + kanji + "zz", std::string(30, 'a') + kanji},
      // Sixteen double-byte characters fill it; a seventeenth is dropped.
      {"only double-byte",
       [&] {
         std::string s;
         for (int i = 0; i < 17; ++i) s += kanji;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 16; ++i) s += kanji;
         return s;
       }()},
      // A trail byte in the range of lead bytes is not taken as a lead byte.
      {"trail byte like a lead", std::string(29, 'a') + "\x81\x81" + "\x81\x81",
       std::string(29, 'a') + "\x81\x81" + '\0'},
      // A lone lead byte just before the terminator is copied; the copy
      // stops at the terminator.
      {"lone lead byte at the end", "ab\x81", std::string("ab\x81") + std::string(29, '\0')},
  };
  for (const Case& c : cases) {
    pxlSetFont(c.name.c_str(), 400, 128, 0, 0, 0, 0, 0);
    EXPECT_EQ(face(), c.want) << c.what;
  }
}

TEST_F(FontRecordTest, DrawingSetsTheHeightOnceTheHandleIsGood) {
  zt::OwnedBitmap s(pxlNew(8, 8));
  LibraryState.fontRecord.lfHeight = 3;
  EXPECT_EQ(pxlDrawFont(nullptr, "a", -33, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(record().lfHeight, 3);
  EXPECT_EQ(pxlDrawFontDC(nullptr, "a", -34, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(record().lfHeight, 3);

  EXPECT_EQ(pxlDrawFont(s, "a", -12, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(record().lfHeight, -12);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s);
  EXPECT_EQ(pxlDrawFontDC(dc, "a", 17, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(record().lfHeight, 17);
  SelectObject(dc, old);
  DeleteDC(dc);

  // Everything else of the record stays as pxlSetFont left it.
  LOGFONTA want = record();
  pxlDrawFont(s, "a", 5, 0, 0, 0, 0, 0);
  want.lfHeight = 5;
  EXPECT_EQ(std::memcmp(&want, &record(), sizeof want), 0);
}

TEST_F(FontRecordTest, TextDrawnBeforeAnySetFontUsesTheDefaults) {
  // The record starts with the defaults, and drawing changes only lfHeight.
  zt::OwnedBitmap s(pxlNew(8, 8));
  pxlDrawFont(s, "a", -9, 0, 0, 0, 0, 0);
  const LOGFONTA& f = record();
  EXPECT_EQ(std::memcmp(f.lfFaceName, kDefaultFaceName, 14), 0);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfCharSet, 128);
  EXPECT_EQ(f.lfQuality, 4);
  EXPECT_EQ(f.lfPitchAndFamily, 0x31);
  EXPECT_EQ(f.lfHeight, -9);
}

TEST(TextColor, UsesTheLowBitsOfEachChannel) {
  EXPECT_EQ(textColor(256, 255, 0), RGB(0, 255, 0));
  EXPECT_EQ(textColor(0x112, 0x234, 0x356), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(textColor(-1, 0, 0), RGB(255, 0, 0));
}

#ifndef _WIN32
TEST_F(FontRecordTest, NoMemoryDcStillSetsTheHeight) {
  zt::OwnedBitmap s(pxlNew(8, 8));
  portgdi::testing::failDcCreation(1);
  EXPECT_EQ(pxlDrawFont(s, "a", -21, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(record().lfHeight, -21);
}
#endif

}  // namespace
}  // namespace zentil
