// The reasons that the calls give in zentilGetError when they refuse: each
// names the call and the cause, the call's result stays the documented one,
// a call that succeeds leaves the reason alone, and every thread has a
// reason of its own.
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "test_support.h"

namespace {

using zt::OwnedBitmap;

// Makes a reason that no case under test gives, so that a case that sets
// none is caught.
void setOtherReason() {
  // These assertions return from this helper alone when they fail, so the calling test still runs
  // on. The exact text matters as well: the tests of calls that succeed compare against it
  // afterwards.
  ASSERT_EQ(pxlGetWidth(nullptr), 0);
  ASSERT_STREQ(zentilGetError(), "pxlGetWidth: surface is null");
}

// Whether text is well-formed UTF-8 (no cut or stray sequences).
bool isUtf8(const char* text) {
  // Read as unsigned char, so that bytes from 0x80 up compare as 128 to 255 even where plain char
  // is signed.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    // The lead byte's high bits give the number of continuation bytes: 0xE6 masked with 0xF0 is
    // 0xE0, so two more must follow. A stray continuation byte such as 0x82, or a byte such as
    // 0xFF, matches no pattern and gives -1.
    const int extra = *p < 0x80             ? 0
                      : (*p & 0xE0) == 0xC0 ? 1
                      : (*p & 0xF0) == 0xE0 ? 2
                      : (*p & 0xF8) == 0xF0 ? 3
                                            : -1;
    if (extra < 0) return false;
    ++p;
    // A sequence cut by the end of the text fails here, because the terminating zero does not have
    // the 10xxxxxx form. The loop therefore does not step past the terminator.
    for (int i = 0; i < extra; ++i, ++p)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

// A BMP file of 2 x 2 pixels, 24 bits, with a 40-byte header; the fields
// that the cases spoil are arguments.
std::vector<uint8_t> tinyBmp(uint32_t compression = 0, uint16_t bitCount = 24, uint32_t headerSize = 40,
                             size_t pixelBytes = 16) {
  // The bytes are laid down by hand in file order: 14 bytes of file header, 40 of info header,
  // then pixels. The default of 16 pixel bytes is two rows of 2 x 3 = 6 bytes, each padded to 8.
  std::vector<uint8_t> b = {'B', 'M'};
  // Writes the low 16 bits, low byte first, and drops the rest, which is what lets u32 pass its
  // whole value for the low half.
  auto u16 = [&b](uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
  // The file size, a reserved field and the pixel offset. By default the size is 54 + 16 = 70. The
  // offset stays 54 whatever headerSize claims, because 40 bytes of info header are written in
  // each case.
  u32(uint32_t(54 + pixelBytes)), u32(0), u32(54);
  u32(headerSize), u32(2), u32(2), u16(1), u16(bitCount), u32(compression);
  // The size field follows pixelBytes, so a short file is short by its dimensions and not by this
  // field: with 10 bytes the field says 10, while 2 x 2 pixels at 24 bits still need 16.
  u32(uint32_t(pixelBytes)), u32(2835), u32(2835), u32(0), u32(0);
  b.resize(b.size() + pixelBytes, 0x80);
  return b;
}

// A map file's header and `cellBytes` bytes after it.
std::vector<uint8_t> mapFile(int32_t width, int32_t height, size_t cellBytes) {
  // cellBytes is not checked against the dimensions, so that a case can make the header and the
  // contents disagree.
  std::vector<uint8_t> b;
  // Width, then height, each as four bytes with the lowest first. The cast to unsigned gives a
  // negative size its two's complement bytes: -3 becomes FD FF FF FF.
  for (int32_t v : {width, height})
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  b.insert(b.end(), cellBytes, 0);
  return b;
}

// Handles of every kind the calls refuse, and files that they cannot load.
class FailureReasons : public ::testing::Test {
 protected:
  // The surface members are already made by their initialisers when this runs; the assertion at
  // the end stops a test from running with a handle that is missing, which would give a "null"
  // reason instead of the one expected.
  void SetUp() override {
    font_ = zt::makeTestFont();
    dc_ = CreateCompatibleDC(nullptr);
    held_.reset(pxlNew(4, 4));
    holder_ = CreateCompatibleDC(nullptr);
    // held_ stays selected for the whole test. GDI lets a bitmap be selected into one DC at a
    // time, so a call that has to select it into a DC of its own is refused.
    old_ = SelectObject(holder_, held_);
    ASSERT_TRUE(font_ && dc_ && held_ && holder_ && old_ && surface_ && dib24_ && ddb_);
  }
  // The order matters: a bitmap cannot be deleted while a DC holds it, so the old one goes back
  // before holder_ is deleted and before the fixture's members are destroyed.
  void TearDown() override {
    SelectObject(holder_, old_);
    DeleteDC(holder_);
    DeleteObject(font_);
    DeleteDC(dc_);
    // The loaded map outlives the call that loads it, and the cases for a missing map need there
    // to be none, so it is dropped here to keep the tests independent of their order.
    tmlDeleteMapData();
    zt::removeTempFiles();
  }
  // The handle types are distinct pointer types, so only a cast gets the wrong kind of object past
  // the compiler and into the call under test.
  HBITMAP font() const { return reinterpret_cast<HBITMAP>(font_); }
  HBITMAP dcAsBitmap() const { return reinterpret_cast<HBITMAP>(dc_); }
  // A stock object belongs to the system, which is why TearDown has no brush to delete.
  HBITMAP brush() const { return reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH)); }

  HFONT font_ = nullptr;
  HDC dc_ = nullptr, holder_ = nullptr;
  // The bitmap that holder_ had when it was created, kept so that TearDown can put it back.
  HGDIOBJ old_ = nullptr;
  // The ordinary surface, passed wherever an argument has to be good so that the other one is the
  // only cause for refusal.
  OwnedBitmap surface_{zt::filledSurface(4, 4, 0xFF102030)};
  OwnedBitmap dib24_{zt::makeDib(4, 4, 24)};
  OwnedBitmap ddb_{CreateBitmap(4, 4, 1, 32, nullptr)};  // 32 bits, no addressable pixels
  OwnedBitmap held_;                                     // selected into holder_
};

// One refusal to provoke. The call is stored and not made at once, so that checkCases can set a
// known reason just before it. The reason list must have at least one entry, since its first is
// read without a check.
struct Case {
  const char* what;
  std::function<long long()> call;  // the result; a handle or pointer as 0 or 1
  long long result;
  std::vector<std::string> reason;  // substrings; the first is the call's name
};

// Runs the cases in order, each from the same starting reason. The checks are EXPECTs, so one
// wrong case does not hide those after it.
void checkCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setOtherReason();
    EXPECT_EQ(c.call(), c.result);
    // Copied into a string at once, so that the checks compare one fixed text.
    const std::string reason = zentilGetError();
    // rfind with position 0 looks at the start only, so this is a prefix test. The colon and space
    // keep a reason from pxlDrawDC from passing for one from pxlDraw.
    EXPECT_EQ(reason.rfind(c.reason.front() + ": ", 0), 0u) << reason;
    for (const std::string& part : c.reason) EXPECT_NE(reason.find(part), std::string::npos) << reason;
  }
}

// Turns a handle into the 1 or 0 that a case compares, and deletes the bitmap so that a call which
// succeeds unexpectedly does not leak it. The handle must not be used afterwards.
long long made(HBITMAP h) {
  if (h) DeleteObject(h);
  return h ? 1 : 0;
}

TEST_F(FailureReasons, SurfaceCallsNameTheHandleAndTheSize) {
  // Plain handle copies for the lambdas to capture by value; the fixture keeps ownership. The
  // local named font hides the method of that name, hence this->font().
  const HBITMAP font = this->font(), held = held_;
  const HBITMAP ddb = ddb_, brush = this->brush(), dc = dcAsBitmap();
  // The byte count is 70000 x 70000 x 4 = 19600000000, which does not fit in 32 bits, so the
  // message is right only if the product is formed in a wider type. A height of -70000 must give
  // the same count, from its magnitude. The font is converted with and without a size because both
  // forms must give the same reason.
  checkCases({
      {"a width of 0", [] { return made(pxlNew(0, 4)); }, 0, {"pxlNew", "width of 0"}},
      {"a height of 0", [] { return made(pxlNew(4, 0)); }, 0, {"pxlNew", "height of 0"}},
      {"over the limit",
       [] { return made(pxlNew(70000, 70000)); },
       0,
       {"pxlNew", "70000 x 70000", "19600000000 bytes", "limit"}},
      {"over the limit, bottom-up", [] { return made(pxlNew(70000, -70000)); }, 0, {"pxlNew", "19600000000"}},
      {"conversion of a font",
       [=] { return made(pxlGet32bppDIB(font, 0, 0, 0, 0)); },
       0,
       {"pxlGet32bppDIB", "src is a font, not a bitmap"}},
      {"conversion of a font, sized",
       [=] { return made(pxlGet32bppDIB(font, 0, 0, 4, 4)); },
       0,
       {"pxlGet32bppDIB", "src is a font, not a bitmap"}},
      {"conversion of nothing",
       [] { return made(pxlGet32bppDIB(nullptr, 0, 0, 4, 4)); },
       0,
       {"pxlGet32bppDIB", "src is null"}},
      {"conversion of a held bitmap",
       [=] { return made(pxlGet32bppDIB(held, 0, 0, 0, 0)); },
       0,
       {"pxlGet32bppDIB", "src", "still selected"}},
      {"delete of nothing", [] { return (long long)pxlDelete(nullptr); }, 0, {"pxlDelete", "null"}},
      {"width of a font",
       [=] { return (long long)pxlGetWidth(font); },
       0,
       {"pxlGetWidth", "surface is a font"}},
      {"height of a brush", [=] { return (long long)pxlGetHeight(brush); }, 0, {"pxlGetHeight", "a brush"}},
      {"depth of a DC",
       [=] { return (long long)pxlGetBPP(dc); },
       0,
       {"pxlGetBPP", "a memory DC, not a bitmap"}},
      {"pixels of a device bitmap",
       [=] { return (long long)(pxlGetBits(ddb) != nullptr); },
       0,
       {"pxlGetBits", "cannot be addressed"}},
      {"pixels of nothing",
       [] { return (long long)(pxlGetBits(nullptr) != nullptr); },
       0,
       {"pxlGetBits", "surface is null"}},
  });
}

TEST_F(FailureReasons, TransfersNameTheHandleTheyRefuse) {
  const HBITMAP s = surface_, font = this->font(), held = held_, brush = this->brush();
  const HDC dc = dc_;
  // The reverse of dcAsBitmap: a font passed where a device context is wanted.
  const HDC fontAsDc = reinterpret_cast<HDC>(font_);
  // The stretch starts at x = 1 with width INT_MAX, so its right edge is 2147483648, one more than
  // an int holds. The source case does the same with a top of INT_MAX and a height of 4. In the
  // case of opacity 0 onto no DC both arguments are refusable, and the null hdc must be the one
  // named.
  checkCases({
      {"no dest",
       [=] { return (long long)pxlDraw(nullptr, 0, 0, s, 0, 0, 0, 0); },
       0,
       {"pxlDraw", "dest is null"}},
      {"no src",
       [=] { return (long long)pxlDraw(s, 0, 0, nullptr, 0, 0, 0, 0); },
       0,
       {"pxlDraw", "src is null"}},
      {"a font as src",
       [=] { return (long long)pxlDraw(s, 0, 0, font, 0, 0, 0, 0); },
       0,
       {"pxlDraw", "src is a font, not a bitmap"}},
      {"a font as dest",
       [=] { return (long long)pxlDraw(font, 0, 0, s, 0, 0, 0, 0); },
       0,
       {"pxlDraw", "dest is a font, not a bitmap"}},
      {"a held src",
       [=] { return (long long)pxlDraw(s, 0, 0, held, 0, 0, 0, 0); },
       0,
       {"pxlDraw", "src cannot be selected", "still selected"}},
      {"no hdc",
       [=] { return (long long)pxlDrawDC(nullptr, 0, 0, s, 0, 0, 0, 0); },
       0,
       {"pxlDrawDC", "hdc is null"}},
      {"a font as hdc",
       [=] { return (long long)pxlDrawDC(fontAsDc, 0, 0, s, 0, 0, 0, 0); },
       0,
       {"pxlDrawDC", "hdc is a font, not a device context"}},
      {"a stretch past 32 bits",
       [=] { return (long long)pxlDrawEx(s, 1, 0, INT_MAX, 4, s, 0, 0, 0, 0); },
       0,
       {"pxlDrawEx", "dest rectangle", "32 bits"}},
      {"a source past 32 bits",
       [=] { return (long long)pxlDrawEx(s, 0, 0, 4, 4, s, 0, INT_MAX, 4, 4); },
       0,
       {"pxlDrawEx", "src rectangle"}},
      {"a brush as src",
       [=] { return (long long)pxlDrawKey(s, 0, 0, brush, 0, 0, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawKey", "src is a brush"}},
      {"a font onto a DC",
       [=] { return (long long)pxlDrawKeyDC(dc, 0, 0, font, 0, 0, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawKeyDC", "src is a font"}},
      {"a held dest",
       [=] { return (long long)pxlDrawKeyEx(held, 0, 0, 0, 0, s, 0, 0, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawKeyEx", "dest cannot be selected"}},
      {"opacity 256",
       [=] { return (long long)pxlDrawAlpha(s, 0, 0, s, 0, 0, 0, 0, 256); },
       0,
       {"pxlDrawAlpha", "opacity 256"}},
      {"opacity 0 onto no DC",
       [=] { return (long long)pxlDrawAlphaDC(nullptr, 0, 0, s, 0, 0, 0, 0, 0); },
       0,
       {"pxlDrawAlphaDC", "hdc is null"}},
      {"opacity 0 onto a DC",
       [=] { return (long long)pxlDrawAlphaDC(dc, 0, 0, s, 0, 0, 0, 0, 0); },
       0,
       {"pxlDrawAlphaDC", "opacity 0"}},
      {"a font blended",
       [=] { return (long long)pxlDrawAlphaEx(s, 0, 0, 0, 0, font, 0, 0, 0, 0, 9); },
       0,
       {"pxlDrawAlphaEx", "src is a font"}},
  });
}

TEST_F(FailureReasons, PixelOperationsNameTheDepthOrKind) {
  const HBITMAP s = surface_, font = this->font(), dib24 = dib24_, ddb = ddb_, dc = dcAsBitmap();
  // The reasons name the parameter as the call does: surface for calls that change one bitmap,
  // dest or src for those that take two. The opacity case passes 512, and the reason must quote
  // that number as it was given.
  checkCases({
      {"a 24-bit fill",
       [=] { return (long long)pxlDrawColor(dib24, 1, 2, 3, 4, 0, 0, 0, 0); },
       0,
       {"pxlDrawColor", "surface is a 24-bit bitmap"}},
      {"a device bitmap's alpha",
       [=] { return (long long)pxlChangeAlpha(ddb, 9, 0, 0, 0, 0); },
       0,
       {"pxlChangeAlpha", "cannot be addressed"}},
      {"a font blended",
       [=] { return (long long)pxlDraw32(s, 0, 0, font, 0, 0, 0, 0, 255); },
       0,
       {"pxlDraw32", "pxlDraw32: src is a font, not a bitmap"}},
      {"opacity 0",
       [=] { return (long long)pxlDraw32(s, 0, 0, s, 0, 0, 0, 0, 512); },
       0,
       {"pxlDraw32", "opacity 512"}},
      {"a 24-bit dest",
       [=] { return (long long)pxlDrawAddAlpha(dib24, 0, 0, s, 0, 0, 0, 0, 9, 0); },
       0,
       {"pxlDrawAddAlpha", "dest is a 24-bit bitmap"}},
      {"no dest",
       [=] { return (long long)pxlDrawAddAlpha(nullptr, 0, 0, s, 0, 0, 0, 0, 9, 0); },
       0,
       {"pxlDrawAddAlpha", "dest is null"}},
      {"no surface",
       [] { return (long long)pxlAddColor(nullptr, 1, 2, 3, 0, 0, 0, 0, 0); },
       0,
       {"pxlAddColor", "surface is null"}},
      {"a font", [=] { return (long long)pxlMonotone(font, 0, 0, 0, 0); }, 0, {"pxlMonotone", "a font"}},
      {"a DC",
       [=] { return (long long)pxlHue(dc, 64, 0, 0, 0, 0); },
       0,
       {"pxlHue", "a memory DC, not a bitmap"}},
      {"a batch from a font",
       [=] {
         // The item itself is valid, with opacity 255, so the font is the only thing to refuse. It
         // need only live until the call returns.
         const ZentilSprite one = {0, 0, 0, 0, 0, 0, 255};
         return (long long)pxlDraw32Batch(s, font, &one, 1);
       },
       0,
       {"pxlDraw32Batch", "src is a font, not a bitmap"}},
  });
}

TEST_F(FailureReasons, TextAndMapCallsSayWhatIsMissing) {
  const HBITMAP s = surface_, font = this->font(), held = held_;
  const HDC bitmapAsDc = reinterpret_cast<HDC>(s);
  // With a map left over from another test the last three cases would have something to draw, so
  // this stops the test at once instead of letting them fail obscurely.
  ASSERT_EQ(tmlGetMapData(), nullptr);
  // The surfaces given to the map calls are good ones, which leaves the missing map as the only
  // cause.
  checkCases({
      {"no surface",
       [] { return (long long)pxlDrawFont(nullptr, "a", 12, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawFont", "surface is null"}},
      {"a font as surface",
       [=] { return (long long)pxlDrawFont(font, "a", 12, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawFont", "surface is a font"}},
      {"a held surface",
       [=] { return (long long)pxlDrawFont(held, "a", 12, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawFont", "still selected"}},
      {"no DC",
       [] { return (long long)pxlDrawFontDC(nullptr, "a", 12, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawFontDC", "dc is null"}},
      {"a bitmap as DC",
       [=] { return (long long)pxlDrawFontDC(bitmapAsDc, "a", 12, 0, 0, 1, 2, 3); },
       0,
       {"pxlDrawFontDC", "dc is a bitmap, not a device context"}},
      {"no map to draw",
       [=] { return (long long)tmlDrawMap(s, s, s, 0, 0, 0, 0); },
       0,
       {"tmlDrawMap", "no map"}},
      {"no map, priority",
       [=] { return (long long)tmlDrawPriorityMap(s, s, 0, 0, 0, 0); },
       0,
       {"tmlDrawPriorityMap", "no map"}},
      {"no map to tint",
       [=] { return (long long)tmlDrawHitJudge(s, 0, 0, 0, 0, 1, 1, 1); },
       0,
       {"tmlDrawHitJudge", "no map"}},
  });
}

// File errors keep the system's cause; a file that opens is judged from its
// headers. The same words on both targets.
TEST_F(FailureReasons, FilesGiveTheCauseAndThePath) {
  const HBITMAP s = surface_, held = held_;
  const std::string folder = ZENTIL_TEST_BMP_DIR;
  const std::string missing = folder + "/missing.bmp", good = folder + "/g/rgb24.bmp";
  const std::string text = folder + "/README.md";
  // A JPEG or PNG image in a BMP file has a depth of 0.
  const std::string jpeg = zt::writeTempFile("jpeg.bmp", tinyBmp(4, 0));
  const std::string png = zt::writeTempFile("png.bmp", tinyBmp(5, 0));
  const std::string depth = zt::writeTempFile("depth.bmp", tinyBmp(0, 7));
  // Only the size field says 100; the bytes after it are still those of a 40-byte header.
  const std::string header = zt::writeTempFile("header.bmp", tinyBmp(0, 24, 100));
  // Byte 10 is the lowest of the four offset bytes, after 2 of signature, 4 of file size and 4
  // reserved. The other three are zero, so setting it to 200 makes the whole offset 200.
  std::vector<uint8_t> pastEnd = tinyBmp();
  pastEnd[10] = 200;  // bfOffBits past the 70-byte file
  const std::string offset = zt::writeTempFile("offset.bmp", pastEnd);
  // The file is 8 + 32 = 40 bytes long, while 10 x 10 cells at 4 bytes each claim 400. Both
  // numbers must appear in the reason.
  const std::string cut = zt::writeTempFile("cut.map", mapFile(10, 10, 32));
  // 40000 x 40000 is 1600000000 cells, which still fits in an int; at 4 bytes a cell it is
  // 6400000000 bytes, which does not. The limit must therefore be tested on bytes and not on
  // cells.
  const std::string huge = zt::writeTempFile("huge.map", mapFile(40000, 40000, 32));
  const std::string negative = zt::writeTempFile("negative.map", mapFile(-3, 4, 0));
  // Five bytes end inside the second header field, so there is no complete size to judge and the
  // reason gives the file's length instead.
  const std::string stub = zt::writeTempFile("stub.map", {1, 2, 3, 4, 5});
  auto load = [](const std::string& path) { return made(pxlLoad(path.c_str(), 0, 0, 0, 0)); };
  auto reload = [=](const std::string& path) { return (long long)pxlReload(s, path.c_str(), 0, 0, 0, 0); };
  auto loadMap = [](const std::string& path) { return (long long)tmlLoadMapData(path.c_str()); };
  // The quoted path is part of several expected reasons, so a message with the right cause but the
  // wrong file fails too. The reload into a held surface uses a good file, to leave the surface as
  // the only cause.
  checkCases({
      {"no path", [] { return made(pxlLoad(nullptr, 0, 0, 0, 0)); }, 0, {"pxlLoad", "path is null"}},
      {"a missing file",
       [=] { return load(missing); },
       0,
       {"pxlLoad", "cannot open '" + missing + "': no such file"}},
      {"a folder",
       [=] { return load(folder); },
       0,
       {"pxlLoad", "cannot open '" + folder + "'", "not a regular file"}},
      {"a text file",
       [=] { return load(text); },
       0,
       {"pxlLoad", "'" + text + "'", "not a BMP file (it starts with"}},
      {"JPEG compression", [=] { return load(jpeg); }, 0, {"pxlLoad", "unsupported compression JPEG"}},
      {"PNG compression", [=] { return load(png); }, 0, {"pxlLoad", "unsupported compression PNG"}},
      {"7 bits a pixel", [=] { return load(depth); }, 0, {"pxlLoad", "depth of 7 bits"}},
      {"a 100-byte info header",
       [=] { return load(header); },
       0,
       {"pxlLoad", "unknown info header size 100"}},
      {"pixels past the end",
       [=] { return load(offset); },
       0,
       {"pxlLoad", "pixel data offset 200", "70 bytes"}},
      {"reload of a missing file", [=] { return reload(missing); }, 0, {"pxlReload", "no such file"}},
      {"reload of JPEG", [=] { return reload(jpeg); }, 0, {"pxlReload", "JPEG"}},
      {"reload into a held surface",
       [=] { return (long long)pxlReload(held, good.c_str(), 0, 0, 0, 0); },
       0,
       {"pxlReload", "surface cannot be selected"}},
      {"no map path",
       [] { return (long long)tmlLoadMapData(nullptr); },
       0,
       {"tmlLoadMapData", "path is null"}},
      {"a missing map", [=] { return loadMap(missing); }, 0, {"tmlLoadMapData", "no such file"}},
      {"a folder as map", [=] { return loadMap(folder); }, 0, {"tmlLoadMapData", "not a regular file"}},
      {"a cut map",
       [=] { return loadMap(cut); },
       0,
       {"tmlLoadMapData", "'" + cut + "'", "header claims 10 x 10 cells", "400 bytes",
        "file holds 40 bytes"}},
      {"a huge map",
       [=] { return loadMap(huge); },
       0,
       {"tmlLoadMapData", "40000 x 40000", "over the limit of 2147483647 bytes", "file holds 40 bytes"}},
      {"a negative map",
       [=] { return loadMap(negative); },
       0,
       {"tmlLoadMapData", "-3 x 4", "negative width"}},
      {"a stub of a map", [=] { return loadMap(stub); }, 0, {"tmlLoadMapData", "5 bytes", "8-byte header"}},
  });
}

// A file that cannot be opened for a cause that has no word of the
// library's own is told in the system's words, with the system's number:
// here a symbolic link to itself (ELOOP natively; Wine reports its own code).
TEST_F(FailureReasons, OtherOpenErrorsGiveTheSystemsWords) {
  const std::string loop = ZENTIL_TEST_LOOP_PATH;
  // The lambdas capture by reference, which holds because they run only while loop is in scope.
  // The list covers both image loaders and the map loader.
  const std::function<long long()> calls[] = {
      [&] { return made(pxlLoad(loop.c_str(), 0, 0, 0, 0)); },
      [&] { return made(pxlLoadImage(loop.c_str(), 0, 0, 0, 0)); },
      [&] { return (long long)tmlLoadMapData(loop.c_str()); },
  };
  for (const auto& call : calls) {
    setOtherReason();
    EXPECT_EQ(call(), 0);
    const std::string reason = zentilGetError();
    // The reason has the form: cannot open 'path': words (error number). The first mark ends the
    // quoted path and the second starts the number; searching for the second from the end finds
    // the last one, even if the system's words contain the same text.
    const size_t words = reason.find("': "), number = reason.rfind(" (error ");
    ASSERT_NE(words, std::string::npos) << reason;
    ASSERT_NE(number, std::string::npos) << reason;
    // The 3 skips the quote, the colon and the space, leaving just the system's words.
    const std::string text = reason.substr(words + 3, number - words - 3);
    EXPECT_NE(reason.find("cannot open '"), std::string::npos) << reason;
    EXPECT_GT(text.size(), 3u) << reason;
    EXPECT_EQ(text.find("the system refused it"), std::string::npos) << reason;
    // Windows ends many of its system messages with a full stop and a line break. Those must be
    // gone, so that the error number follows on the same line.
    EXPECT_EQ(text.back() == '.' || text.back() == '\n' || text.back() == '\r', false) << reason;
    EXPECT_TRUE(isUtf8(reason.c_str()));
#if !defined(_WIN32)
    // Natively the whole tail is fixed by the C library, so it is compared exactly; ELOOP is 40 on
    // Linux, for example.
    EXPECT_EQ(reason.substr(words + 3),
              std::string(std::strerror(ELOOP)) + " (error " + std::to_string(ELOOP) + ")");
#endif
  }
}

// Files that the stand-in refuses and that Wine reads all the same (it
// ignores the compression of an image with a depth, and reads what pixels
// there are). Where the platform refuses, the reason names the cause; where
// it loads the file, the reason is left alone.
TEST_F(FailureReasons, HeaderCausesAreToldWhereThePlatformRefuses) {
  // In the first case two rows of 8 bytes make the 16 that the header claims, and the file has 10.
  // The others keep a depth of 24 bits, unlike the JPEG and PNG files above with a depth of 0,
  // which are expected to be refused on both targets.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"short pixel data", tinyBmp(0, 24, 40, 10), "from offset 54 holds 10 bytes, the header claims 16"},
      {"RLE8 at 24 bits", tinyBmp(1, 24), "unsupported compression RLE8 at 24 bits per pixel"},
      {"JPEG at 24 bits", tinyBmp(4, 24), "unsupported compression JPEG"},
      {"BITFIELDS at 24 bits", tinyBmp(3, 24), "unsupported compression BITFIELDS at 24 bits per pixel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = zt::writeTempFile("odd.bmp", c.bytes);
    setOtherReason();
    // Held by an owner and not passed through made(), because the branches below need to know
    // whether the load succeeded.
    const OwnedBitmap loaded(pxlLoad(path.c_str(), 0, 0, 0, 0));
#if !defined(_WIN32)
    EXPECT_FALSE(loaded);
#endif
    // Either outcome is checked in full: a load must leave the text from setOtherReason untouched,
    // and a refusal must replace it with the cause.
    if (loaded) {
      EXPECT_STREQ(zentilGetError(), "pxlGetWidth: surface is null");
    } else {
      EXPECT_NE(std::string(zentilGetError()).find(c.reason), std::string::npos) << zentilGetError();
    }
  }
}

// Calls that succeed, or whose documented result is a success although
// they draw nothing, leave the last reason as it was.
// A call that runs other exports inside it names itself again once they
// return: pxlSavePNG copies a 24-bit surface with pxlGet32bppDIB and makes
// the copy opaque with pxlChangeAlpha before the write fails.
TEST_F(FailureReasons, ACallNamesItselfAfterTheExportsItRuns) {
  const HBITMAP dib24 = dib24_;
  const std::string unwritable = std::string(ZENTIL_TEST_BMP_DIR) + "/no-such-folder/x.png";
  // The prefix test in checkCases does the work here: a reason that starts with the name of one of
  // the inner calls fails it, even if the rest of the text is right.
  checkCases({
      {"a 24-bit surface saved where no folder is",
       [=] { return (long long)pxlSavePNG(dib24, unwritable.c_str()); },
       0,
       {"pxlSavePNG", "cannot write '" + unwritable + "'"}},
  });
}

TEST_F(FailureReasons, SuccessLeavesTheReason) {
  const HBITMAP s = surface_, dib24 = dib24_;
  const std::string good = std::string(ZENTIL_TEST_BMP_DIR) + "/g/rgb24.bmp";
  // 2 x 2 cells at 4 bytes are 16, so the contents match the header exactly and the file loads.
  const std::string map = zt::writeTempFile("good.map", mapFile(2, 2, 16));
  // The order counts near the end: the map has to be loaded before it is drawn, and the tint of
  // the 24-bit surface needs it too, or both would be refused for want of a map. Each entry gives
  // 1 on success, so the width is compared with 4 instead of being returned.
  const std::vector<std::pair<const char*, std::function<long long()>>> calls = {
      {"a new surface", [] { return made(pxlNew(2, 2)); }},
      {"a width", [=] { return (long long)(pxlGetWidth(s) == 4); }},
      {"a load", [=] { return made(pxlLoad(good.c_str(), 0, 0, 0, 0)); }},
      {"a reload into 24 bits", [=] { return (long long)pxlReload(dib24, good.c_str(), 0, 0, 0, 0); }},
      {"an empty clip", [=] { return (long long)pxlDrawColor(s, 1, 2, 3, 4, 100, 100, 4, 4); }},
      {"a blend clipped away", [=] { return (long long)pxlDraw32(s, 100, 0, s, 0, 0, 0, 0, 255); }},
      {"a transfer clipped away", [=] { return (long long)pxlDrawAlpha(s, 100, 0, s, 0, 0, 0, 0, 9); }},
      {"a batch of opacity 0",
       [=] {
         // Opacity 256 draws nothing, yet the batch as a whole still counts as a success and must
         // not set a reason.
         const ZentilSprite one = {0, 0, 0, 0, 0, 0, 256};
         return (long long)pxlDraw32Batch(s, s, &one, 1);
       }},
      {"text", [=] { return (long long)pxlDrawFont(s, "a", 12, 0, 0, 1, 2, 3); }},
      {"a map", [=] { return (long long)tmlLoadMapData(map.c_str()); }},
      {"a map drawn", [=] { return (long long)tmlDrawMap(s, s, s, 0, 0, 0, 0); }},
      {"a tint of a 24-bit dest", [=] { return (long long)tmlDrawHitJudge(dib24, 0, 0, 0, 0, 1, 1, 1); }},
      {"a delete", [] { return (long long)pxlDelete(pxlNew(1, 1)); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    setOtherReason();
    EXPECT_EQ(call(), 1);
    // An exact comparison, so a call that clears the reason on success fails as surely as one that
    // replaces it.
    EXPECT_STREQ(zentilGetError(), "pxlGetWidth: surface is null");
  }
}

// Each thread has its own reason: a failure on another thread is seen there
// and not here.
TEST(FailureReasonThreads, EachThreadKeepsItsOwn) {
  // Set before the thread starts, so that a reason shared between threads would show up as the
  // first thing the other one reads.
  setOtherReason();
  std::string seenThere, firstThere;
  std::thread other([&] {
    // Copied into strings, because the reason belongs to the thread and the checks run after it
    // has ended.
    firstThere = zentilGetError();
    pxlNew(0, 1);
    seenThere = zentilGetError();
  });
  // The join orders the other thread's writes before the reads below, so the two strings need no
  // lock.
  other.join();
  EXPECT_EQ(firstThere, "");
  EXPECT_NE(seenThere.find("pxlNew: a width of 0"), std::string::npos) << seenThere;
  EXPECT_STREQ(zentilGetError(), "pxlGetWidth: surface is null");
}

// A long path is cut in the reason, on a character boundary even where the
// cut falls inside a character: 3 + 3 x 100 bytes, cut after 200.
TEST(FailureReasonPaths, ALongNonAsciiPathIsCutOnACharacter) {
  // The path is 3 + 300 + 4 = 307 bytes. Sixty-five whole characters end at byte 198, so a cut at
  // 200 falls two bytes into the next one and has to move back to 198.
  std::string path = "zz/";
  for (int i = 0; i < 100; ++i) path += "\xE6\x97\xA5";  // U+65E5
  path += ".bmp";
  EXPECT_EQ(pxlLoad(path.c_str(), 0, 0, 0, 0), nullptr);
  const std::string reason = zentilGetError();
  EXPECT_EQ(reason.rfind("pxlLoad: cannot open 'zz/\xE6\x97\xA5", 0), 0u) << reason;
  // The dots must come straight after a complete character and straight before the closing quote.
  EXPECT_NE(reason.find("\xE6\x97\xA5...'"), std::string::npos) << reason;
  // The path alone is longer than this bound, so a reason that held all of it would fail.
  EXPECT_LT(reason.size(), 300u);
  EXPECT_TRUE(isUtf8(reason.c_str()));
}

// A path whose bytes are no UTF-8 (one in another code page) shows them as
// escapes, so the reason stays UTF-8.
TEST(FailureReasonPaths, BytesThatAreNoUtf8AreEscaped) {
  // 0xFF does not occur in UTF-8, 0x82 and 0xA0 are continuation bytes with no lead, and 0xE6 0x97
  // is a three-byte character missing its last byte. A hex escape in C++ takes as many hex digits
  // as follow, so the x and the full stop after the escapes also end them.
  EXPECT_EQ(tmlLoadMapData("zz/\xFF\x82\xA0x\xE6\x97.map"), 0);
  const std::string reason = zentilGetError();
  // The doubled backslashes stand for the literal text \xFF and so on, four characters for each
  // bad byte, while the plain letters between them stay as they are.
  EXPECT_NE(reason.find("'zz/\\xFF\\x82\\xA0x\\xE6\\x97.map'"), std::string::npos) << reason;
  EXPECT_TRUE(isUtf8(reason.c_str()));
}

}  // namespace
