/*
 * Splits a fixed bilingual text into pages once, then draws a chosen page over the screen. The
 * constructor runs the text box on a scratch surface and adds up the byte counts it returns to
 * find where each page starts. Drawing passes the text from such an offset to the same call with
 * the same inner size and style, so pages break where they were measured.
 */
#include "dialogue.h"

#include <cstdio>
#include <cstring>

#include "scene.h"
#include "surface.h"

namespace tools {

namespace {

// 「旅の人か。よく来たね。この村は小さいが、井戸の水は国一番だ。」 and its
// English, one paragraph after the other.
const char kText[] =
    "\xE3\x80\x8C\xE6\x97\x85\xE3\x81\xAE\xE4\xBA\xBA\xE3\x81\x8B\xE3\x80\x82\xE3\x82\x88\xE3\x81\x8F\xE6\x9D"
    "\xA5"
    "\xE3\x81\x9F\xE3\x81\xAD\xE3\x80\x82\xE3\x81\x93\xE3\x81\xAE\xE6\x9D\x91\xE3\x81\xAF\xE5\xB0\x8F\xE3\x81"
    "\x95"
    "\xE3\x81\x84\xE3\x81\x8C\xE3\x80\x81\xE4\xBA\x95\xE6\x88\xB8\xE3\x81\xAE\xE6\xB0\xB4\xE3\x81\xAF\xE5\x9B"
    "\xBD"
    "\xE4\xB8\x80\xE7\x95\xAA\xE3\x81\xA0\xE3\x80\x82\xE3\x80\x8D\n"
    "\"A traveller? Welcome. Our village is small, but the water of its well is the best in the land. "
    "Rest at the inn by the pond, and mind the priority tiles: the trees hide more than you think.\"";

// The panel keeps 16 pixels clear at each side and below: its bottom edge is kScreenH - 124 + 108
// = kScreenH - 16.
constexpr int kWindowX = 16, kWindowY = kScreenH - 124, kWindowW = kScreenW - 32, kWindowH = 108;
constexpr int kPad = 14;

// Shared by measuring and drawing; a different height or spacing in one of them would shift the
// page breaks.
ZentilTextStyle style() {
  ZentilTextStyle s = {};
  s.height = -20;
  s.color = 0xFFFFFFFFu;
  s.outlineColor = 0xFF102040u;
  s.outlineWidth = 2;
  s.shadowColor = 0x90000000u;
  s.shadowX = 2;
  s.shadowY = 2;
  s.lineSpacing = 4;
  return s;
}

}  // namespace

Dialogue::Dialogue() {
  // The pages, found once by laying the text out in a scratch window.
  Surface scratch(pxlNew(kWindowW, kWindowH));
  const ZentilTextStyle s = style();
  const int length = int(std::strlen(kText));
  // Without a scratch surface the loop never runs, which leaves zero pages.
  for (int at = 0; scratch && at < length;) {
    const int n =
        pxlDrawTextBox(scratch.get(), kPad, kPad, kWindowW - 2 * kPad, kWindowH - 2 * kPad, kText + at, &s);
    // An error or a page that consumes nothing ends the paging, since at would otherwise never
    // advance.
    if (n <= 0) break;
    starts_.push_back(at);
    at += n;
  }
}

bool Dialogue::draw(HBITMAP screen, int page) const {
  // A page out of range draws nothing and counts as success.
  if (page < 0 || page >= pages()) return true;
  // The panel: the map darkened and tinted blue under a light frame.
  pxlAddColor(screen, 110, 110, 80, kWindowX, kWindowY, kWindowW, kWindowH, 1);
  pxlAddColor(screen, 0, 0, 30, kWindowX, kWindowY, kWindowW, kWindowH, 0);
  pxlDrawColor(screen, 255, 230, 230, 240, kWindowX, kWindowY, kWindowW, 2);
  pxlDrawColor(screen, 255, 230, 230, 240, kWindowX, kWindowY + kWindowH - 2, kWindowW, 2);
  pxlDrawColor(screen, 255, 230, 230, 240, kWindowX, kWindowY, 2, kWindowH);
  pxlDrawColor(screen, 255, 230, 230, 240, kWindowX + kWindowW - 2, kWindowY, 2, kWindowH);
  const ZentilTextStyle s = style();
  if (pxlDrawTextBox(screen, kWindowX + kPad, kWindowY + kPad, kWindowW - 2 * kPad, kWindowH - 2 * kPad,
                     kText + starts_[size_t(page)], &s) < 0) {
    std::fprintf(stderr, "dialogue: %s\n", zentilGetError());
    return false;
  }
  // A marker at the bottom right while more pages follow.
  if (page + 1 < pages()) {
    ZentilTextStyle marker = s;
    marker.height = -14;
    marker.flags = ZENTIL_ALIGN_RIGHT | ZENTIL_VALIGN_BOTTOM;
    // The result is ignored, so a marker that cannot be drawn does not fail the page.
    pxlDrawTextBox(screen, kWindowX, kWindowY, kWindowW - 8, kWindowH - 4, "\xE2\x96\xBC", &marker);  // ▼
  }
  return true;
}

}  // namespace tools
