// Text: the library font and drawing one line onto a bitmap or a host DC.
// Glyphs are rasterised by each target's own font engine, so the comparison
// keeps only the results and sizes of what text touches (rule
// "text-rasterisation" in compare_logs.py).
#include <climits>

#include "actions.h"
#include "arguments.h"
#include "facts.h"

namespace zdiff {

namespace {

// "ＭＳ ゴシック", the library's default face.
const char kDefaultFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

const char* pickFace(Rng& rng) {
  static const char* const kFaces[] = {
      kDefaultFace,
      "MS Gothic",
      "Arial",
      "DejaVu Sans",
      "",
      nullptr,
      // 40 bytes: cut at the field's 32.
      "AVeryLongFaceNameThatDoesNotFitTheField",
      // A double-byte character whose lead byte is the field's 32nd byte.
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde\x83\x53tail",
  };
  return rng.pick(kFaces);
}

const char* pickText(Rng& rng) {
  static const char* const kTexts[] = {
      "zentil",
      "Hello, world",
      "\x83\x5B\x83\x93\x83\x65\x83\x42\x83\x8B zentil",  // "ゼンティル zentil"
      "\x82\xa0\x82\xa2\x82\xa4",                         // "あいう"
      "",
      nullptr,
      "\x83",  // a lone lead byte
      "The quick brown fox jumps over the lazy dog 0123456789",
  };
  return rng.pick(kTexts);
}

int pickHeight(Rng& rng) {
  static const int kHeights[] = {-12, -16, -24, 12, 20, 0, -1, 1, -40, -3000, INT_MIN, INT_MAX};
  return rng.pick(kHeights);
}

struct TextArgs {
  const char* text;
  int height, x, y, red, green, blue;
};

TextArgs textArgs(Context& ctx, int width, int height) {
  TextArgs a;
  a.text = pickText(ctx.rng);
  a.height = pickHeight(ctx.rng);
  a.x = coordinate(ctx.rng, sizeOr16(width), true);
  a.y = coordinate(ctx.rng, sizeOr16(height), true);
  a.red = channelArgument(ctx.rng);
  a.green = channelArgument(ctx.rng);
  a.blue = channelArgument(ctx.rng);
  return a;
}

void textArgsToLine(Context& ctx, const TextArgs& a) {
  ctx.line.text("text", a.text);
  ctx.line.arg("fontHeight", a.height);
  ctx.line.arg("x", a.x);
  ctx.line.arg("y", a.y);
  ctx.line.arg("red", a.red);
  ctx.line.arg("green", a.green);
  ctx.line.arg("blue", a.blue);
}

}  // namespace

bool setFont(Context& ctx) {
  Rng& rng = ctx.rng;
  const char* face = pickFace(rng);
  static const int kWeights[] = {0, 400, 700, 900, -5, 1000};
  static const int kCharSets[] = {0, 1, 128, 384, 2};
  static const int kQualities[] = {0, 3, 4, 5};
  const int weight = rng.pick(kWeights), charSet = rng.pick(kCharSets);
  const int pitch = rng.chance(50) ? 0x31 : rng.below(256), quality = rng.pick(kQualities);
  const int italic = rng.chance(20), underline = rng.chance(20), strikeOut = rng.chance(15) ? 256 + 1 : 0;
  ctx.line.call("pxlSetFont");
  ctx.line.text("faceName", face);
  ctx.line.arg("weight", weight);
  ctx.line.arg("charSet", charSet);
  ctx.line.arg("pitchAndFamily", pitch);
  ctx.line.arg("quality", quality);
  ctx.line.arg("italic", italic);
  ctx.line.arg("underline", underline);
  ctx.line.arg("strikeOut", strikeOut);
  ctx.announce();
  pxlSetFont(face, weight, charSet, pitch, quality, italic, underline, strikeOut);
  return true;
}

namespace {

using SurfaceTextCall = int(ZENTIL_CALL*)(HBITMAP, const char*, int, int, int, int, int, int);

// Where the text lands: pxlDrawFont selects the surface into a DC of its own
// (so a surface that another DC holds leaves the text on the stock bitmap),
// pxlDrawTextUTF8 composites onto the surface's own pixels, whichever DC
// holds it.
enum class TextTarget { kSelected, kOwnPixels };

bool drawTextOnSurface(Context& ctx, const char* name, SurfaceTextCall draw, TextTarget target) {
  const std::optional<Operand> s = pickBitmap(ctx, Use::Text);
  if (!s) return false;
  const TextArgs a = textArgs(ctx, s->width(), s->height());
  ctx.line.call(name);
  ctx.line.arg("surface", s->token);
  textArgsToLine(ctx, a);
  ctx.announce();
  const int result = draw(s->bitmap(), a.text, a.height, a.x, a.y, a.red, a.green, a.blue);
  ctx.line.result(result);
  if (result) addFlow(ctx, "text", "-", target == TextTarget::kOwnPixels ? s->token : drawnToken(ctx, *s));
  return true;
}

}  // namespace

bool drawText(Context& ctx) {
  return drawTextOnSurface(ctx, "pxlDrawFont", pxlDrawFont, TextTarget::kSelected);
}

// The same text given as UTF-8 (the program's text bytes are often not
// UTF-8 at all, which the call must take too): the library composites the
// coverage itself, so only 32-bit surfaces with addressable pixels take it.
bool drawTextUtf8(Context& ctx) {
  return drawTextOnSurface(ctx, "pxlDrawTextUTF8", pxlDrawTextUTF8, TextTarget::kOwnPixels);
}

bool drawTextDc(Context& ctx) {
  const std::optional<Operand> dc = pickDc(ctx);
  if (!dc) return false;
  const Operand held = heldBy(ctx, *dc);
  const TextArgs a = textArgs(ctx, held.width(), held.height());
  ctx.line.call("pxlDrawFontDC");
  ctx.line.arg("dc", dc->token);
  textArgsToLine(ctx, a);
  ctx.announce();
  const int result = pxlDrawFontDC(dc->dc(), a.text, a.height, a.x, a.y, a.red, a.green, a.blue);
  ctx.line.result(result);
  if (result && isHostDc(ctx, *dc)) addFlow(ctx, "text", "-", hostDcTarget(ctx, *dc));
  return true;
}

}  // namespace zdiff
