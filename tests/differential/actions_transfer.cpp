// The nine transfers, onto surfaces and onto the host's DCs.
#include "actions.h"
#include "arguments.h"
#include "facts.h"

namespace zdiff {

namespace {

// The bitmaps of one transfer: for a surface destination, dest and src as
// given; for a DC destination, the bitmap the DC holds (or 0) and src.
// `drawnSrc` and `drawnDest` are what the memory DCs end up with.
struct Pair {
  // The call and its logged arguments use dest and src, while facts and flows use the drawn ones
  // below. Swapping them would describe a different bitmap from the one the transfer reads.
  Operand dest, src;
  Operand drawnSrc;
  std::string drawnDest;
};

// Both picks must succeed, or the caller returns false with no call on the line.
std::optional<Pair> surfacePair(Context& ctx) {
  const std::optional<Operand> dest = pickBitmap(ctx, Use::Selected);
  if (!dest) return std::nullopt;
  const std::optional<Operand> src = pickBitmap(ctx, Use::Selected, &*dest);
  if (!src) return std::nullopt;
  return Pair{*dest, *src, drawnOperand(ctx, *src, &*dest), drawnToken(ctx, *dest)};
}

// hdc is filled as soon as a DC is found, even if no source follows, so callers use it only when a
// pair is returned.
std::optional<Pair> dcPair(Context& ctx, Operand& hdc) {
  const std::optional<Operand> dc = pickDc(ctx);
  if (!dc) return std::nullopt;
  hdc = *dc;
  const Operand held = heldBy(ctx, hdc);
  // The held bitmap is passed to the pick only if it is in the pool; otherwise the source is
  // picked as if it were the first bitmap.
  const std::optional<Operand> src = pickBitmap(ctx, Use::Selected, held.pooled ? &held : nullptr);
  if (!src) return std::nullopt;
  // The flow's target comes from the DC, not from the held bitmap's token.
  return Pair{held, *src, drawnOperand(ctx, *src, &held), hostDcTarget(ctx, hdc)};
}

// The arguments of an unscaled transfer: one w and h serve both the source and the destination.
struct Plain {
  int dx, dy, sx, sy, w, h;
};

// Colour-keyed transfers take a block inside the source more often: Wine
// paints black where the block leaves the source, which the comparison has
// to leave out.
constexpr int kInsideForKeys = 85;

Plain plainArgs(Context& ctx, const Pair& p, int insidePercent = 60) {
  // The fields start without values, so each must be set before the return.
  Plain a;
  // For a DC pair, dest is the bitmap the DC holds, so the corner is chosen relative to that
  // bitmap's size.
  destCorner(ctx.rng, p.dest.width(), p.dest.height(), a.dx, a.dy);
  const Rect s = sourceRect(ctx.rng, p.src.width(), p.src.height(), true, insidePercent);
  a.sx = s.x;
  a.sy = s.y;
  a.w = s.w;
  a.h = s.h;
  return a;
}

// The ends of a transfer of one size (w and h already defaulted) at both
// corners.
void plainWrapFact(Context& ctx, const Plain& a, const Operand& src) {
  // Both sizes default from the source, even for the destination's axes: w = 0 with a source 40
  // wide gives {dx, 40} and {sx, 40}. They are 64-bit so that adding a corner near the end of int
  // cannot overflow.
  const int64_t w = orFull(a.w, src.width()), h = orFull(a.h, src.height());
  wrapFact(ctx, {{a.dx, w}, {a.dy, h}, {a.sx, w}, {a.sy, h}});
}

// destName is "dest" for a surface and "hdc" for a DC. The wrap fact is added here, so a transfer
// of one size gets it by using this function.
void plainArgsToLine(Context& ctx, const char* destName, const Operand& dest, const Plain& a,
                     const Operand& src) {
  ctx.line.arg(destName, dest.token);
  ctx.line.arg("dx", a.dx);
  ctx.line.arg("dy", a.dy);
  ctx.line.arg("src", src.token);
  ctx.line.arg("sx", a.sx);
  ctx.line.arg("sy", a.sy);
  ctx.line.arg("w", a.w);
  ctx.line.arg("h", a.h);
  plainWrapFact(ctx, a, src);
}

struct Stretch {
  int dx, dy, dw, dh, sx, sy, sw, sh;
};

// `destDefaults`: dw and dh of 0 or less take the destination's size
// (pxlDrawKeyEx, pxlDrawAlphaEx); pxlDrawEx passes them on as given.
Stretch stretchArgs(Context& ctx, const Pair& p, bool destDefaults, int insidePercent = 60) {
  // The sizes are drawn before the corners, because each corner is chosen for a given length.
  Stretch a;
  a.dw = stretchExtent(ctx, p.dest.width());
  a.dh = stretchExtent(ctx, p.dest.height());
  a.sw = stretchExtent(ctx, p.src.width());
  a.sh = stretchExtent(ctx, p.src.height());
  // These defaulted copies only help to choose the corner; the call still gets the raw a.dw and
  // a.dh. With destDefaults, a dw of 0 on a destination 100 wide gets a corner suited to 100,
  // without it one suited to 0.
  const int64_t dw = destDefaults ? orFull(a.dw, p.dest.width()) : a.dw;
  const int64_t dh = destDefaults ? orFull(a.dh, p.dest.height()) : a.dh;
  a.dx = stretchCorner(ctx, p.dest.width(), dw);
  a.dy = stretchCorner(ctx, p.dest.height(), dh);
  // This branch replaces the sw and sh drawn above, since the block's corner and size must fit
  // together to lie inside the source.
  if (ctx.rng.chance(insidePercent)) {
    const Rect s = sourceRect(ctx.rng, p.src.width(), p.src.height(), false, 100);
    a.sx = s.x;
    a.sy = s.y;
    a.sw = s.w;
    a.sh = s.h;
  } else {
    a.sx = stretchCorner(ctx, p.src.width(), orFull(a.sw, p.src.width()));
    a.sy = stretchCorner(ctx, p.src.height(), orFull(a.sh, p.src.height()));
  }
  return a;
}

void stretchArgsToLine(Context& ctx, const Operand& dest, const Stretch& a, const Operand& src) {
  ctx.line.arg("dest", dest.token);
  ctx.line.arg("dx", a.dx);
  ctx.line.arg("dy", a.dy);
  ctx.line.arg("dw", a.dw);
  ctx.line.arg("dh", a.dh);
  ctx.line.arg("src", src.token);
  ctx.line.arg("sx", a.sx);
  ctx.line.arg("sy", a.sy);
  ctx.line.arg("sw", a.sw);
  ctx.line.arg("sh", a.sh);
}

void keyArgsToLine(Context& ctx, int r, int g, int b) {
  ctx.line.arg("r", r);
  ctx.line.arg("g", g);
  ctx.line.arg("b", b);
}

// The source range of one axis of a mirrored copy crosses the source's edge.
bool crossesEdge(int64_t corner, int64_t extent, int64_t size) {
  // lo and hi are the first and last pixel, both included. Corner 5 with extent 3 covers 5 to 7,
  // and with extent -3 it covers 3 to 5, as a negative extent runs back from the corner.
  const int64_t lo = extent > 0 ? corner : corner + extent + 1;
  const int64_t hi = extent > 0 ? corner + extent - 1 : corner;
  // An extent of 0 covers no pixel and would give lo above hi, so it is ruled out first. For a
  // size of 7, the range 5 to 7 crosses, as the last pixel is 6.
  return extent != 0 && (lo < 0 || hi >= size);
}

// The facts of a colour-keyed transfer of the block (sx, sy, sw, sh), sizes
// already defaulted, onto dw x dh.
void keyedFacts(Context& ctx, const Pair& p, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int64_t dw,
                int64_t dh, int r, int g, int b) {
  // Both facts are taken from the drawn source, because that is what the transfer reads.
  keyFacts(ctx, p.drawnSrc, keyRgbOf(r, g, b), blockPastEdge(p.drawnSrc, sx, sy, sw, sh, dw, dh));
}

// Callers make the transfer inside the argument list, so it has run before this body starts. They
// must therefore announce the line before calling finish.
void finish(Context& ctx, const char* kind, const Pair& p, int result) {
  ctx.line.result(result);
  // A failed transfer adds no flow.
  if (result) addFlow(ctx, kind, p.drawnSrc.token, p.drawnDest);
}

}  // namespace

bool drawCopy(Context& ctx) {
  const std::optional<Pair> p = surfacePair(ctx);
  if (!p) return false;
  const Plain a = plainArgs(ctx, *p);
  ctx.line.call("pxlDraw");
  plainArgsToLine(ctx, "dest", p->dest, a, p->src);
  ctx.announce();
  finish(ctx, "copy", *p, pxlDraw(p->dest.bitmap(), a.dx, a.dy, p->src.bitmap(), a.sx, a.sy, a.w, a.h));
  return true;
}

bool drawCopyDc(Context& ctx) {
  // dcPair fills this with the DC itself, while p->dest is the bitmap the DC holds.
  Operand hdc;
  const std::optional<Pair> p = dcPair(ctx, hdc);
  if (!p) return false;
  const Plain a = plainArgs(ctx, *p);
  ctx.line.call("pxlDrawDC");
  plainArgsToLine(ctx, "hdc", hdc, a, p->src);
  ctx.announce();
  finish(ctx, "copy", *p, pxlDrawDC(hdc.dc(), a.dx, a.dy, p->src.bitmap(), a.sx, a.sy, a.w, a.h));
  return true;
}

bool drawStretch(Context& ctx) {
  const std::optional<Pair> p = surfacePair(ctx);
  if (!p) return false;
  // false, because pxlDrawEx takes a negative dw or dh as mirroring, not as a request for the full
  // size.
  const Stretch a = stretchArgs(ctx, *p, false);
  ctx.line.call("pxlDrawEx");
  stretchArgsToLine(ctx, p->dest, a, p->src);
  // A destination extent of the other sign mirrors; sw and sh of 0 or less
  // take the source's size, so only dw and dh can be negative.
  const Operand& s = p->drawnSrc;
  // The sizes default from the source as passed, but the edges tested below are those of the drawn
  // source.
  const int64_t sw = orFull(a.sw, p->src.width()), sh = orFull(a.sh, p->src.height());
  // Only a mirrored axis counts. With dw = -20, sx = 30, sw = 20 and a source 40 wide, the range
  // is 30 to 49 and crosses the edge; with dw = 20 the same range would not count.
  const bool mirrorCrosses =
      (a.dw < 0 && crossesEdge(a.sx, sw, s.width())) || (a.dh < 0 && crossesEdge(a.sy, sh, s.height()));
  // The fact is written as 0 too, so every pxlDrawEx line carries it.
  ctx.line.fact("mirrorcross", mirrorCrosses ? 1 : 0);
  ctx.announce();
  finish(ctx, "copy", *p,
         pxlDrawEx(p->dest.bitmap(), a.dx, a.dy, a.dw, a.dh, p->src.bitmap(), a.sx, a.sy, a.sw, a.sh));
  return true;
}

bool drawKey(Context& ctx) {
  const std::optional<Pair> p = surfacePair(ctx);
  if (!p) return false;
  const Plain a = plainArgs(ctx, *p, kInsideForKeys);
  int r, g, b;
  keyArguments(ctx.rng, r, g, b);
  ctx.line.call("pxlDrawKey");
  plainArgsToLine(ctx, "dest", p->dest, a, p->src);
  keyArgsToLine(ctx, r, g, b);
  const int64_t w = orFull(a.w, p->src.width()), h = orFull(a.h, p->src.height());
  // The size is given twice because nothing is scaled: the block and its destination are equally
  // large.
  keyedFacts(ctx, *p, a.sx, a.sy, w, h, w, h, r, g, b);
  ctx.announce();
  finish(ctx, "key", *p,
         pxlDrawKey(p->dest.bitmap(), a.dx, a.dy, p->src.bitmap(), a.sx, a.sy, a.w, a.h, r, g, b));
  return true;
}

bool drawKeyDc(Context& ctx) {
  Operand hdc;
  const std::optional<Pair> p = dcPair(ctx, hdc);
  if (!p) return false;
  const Plain a = plainArgs(ctx, *p, kInsideForKeys);
  int r, g, b;
  keyArguments(ctx.rng, r, g, b);
  ctx.line.call("pxlDrawKeyDC");
  plainArgsToLine(ctx, "hdc", hdc, a, p->src);
  keyArgsToLine(ctx, r, g, b);
  const int64_t w = orFull(a.w, p->src.width()), h = orFull(a.h, p->src.height());
  // The key and the block are described before the announcement, as in drawKey; only the
  // destination differs.
  keyedFacts(ctx, *p, a.sx, a.sy, w, h, w, h, r, g, b);
  ctx.announce();
  finish(ctx, "key", *p, pxlDrawKeyDC(hdc.dc(), a.dx, a.dy, p->src.bitmap(), a.sx, a.sy, a.w, a.h, r, g, b));
  return true;
}

bool drawKeyStretch(Context& ctx) {
  const std::optional<Pair> p = surfacePair(ctx);
  if (!p) return false;
  // true makes the corners fit the defaulted destination sizes, which keyedFacts is given below as
  // well.
  const Stretch a = stretchArgs(ctx, *p, true, kInsideForKeys);
  int r, g, b;
  keyArguments(ctx.rng, r, g, b);
  ctx.line.call("pxlDrawKeyEx");
  stretchArgsToLine(ctx, p->dest, a, p->src);
  keyArgsToLine(ctx, r, g, b);
  // Each size defaults from its own side: sw and sh from the source, dw and dh from the
  // destination.
  keyedFacts(ctx, *p, a.sx, a.sy, orFull(a.sw, p->src.width()), orFull(a.sh, p->src.height()),
             orFull(a.dw, p->dest.width()), orFull(a.dh, p->dest.height()), r, g, b);
  ctx.announce();
  finish(ctx, "key", *p,
         pxlDrawKeyEx(p->dest.bitmap(), a.dx, a.dy, a.dw, a.dh, p->src.bitmap(), a.sx, a.sy, a.sw, a.sh, r, g,
                      b));
  return true;
}

bool drawAlpha(Context& ctx) {
  const std::optional<Pair> p = surfacePair(ctx);
  if (!p) return false;
  const Plain a = plainArgs(ctx, *p);
  const int opacity = channelArgument(ctx.rng);
  ctx.line.call("pxlDrawAlpha");
  plainArgsToLine(ctx, "dest", p->dest, a, p->src);
  ctx.line.arg("opacity", opacity);
  ctx.announce();
  // The kind is "copy" whatever the opacity, the same as for pxlDraw.
  finish(ctx, "copy", *p,
         pxlDrawAlpha(p->dest.bitmap(), a.dx, a.dy, p->src.bitmap(), a.sx, a.sy, a.w, a.h, opacity));
  return true;
}

bool drawAlphaDc(Context& ctx) {
  Operand hdc;
  const std::optional<Pair> p = dcPair(ctx, hdc);
  if (!p) return false;
  const Plain a = plainArgs(ctx, *p);
  const int opacity = channelArgument(ctx.rng);
  ctx.line.call("pxlDrawAlphaDC");
  plainArgsToLine(ctx, "hdc", hdc, a, p->src);
  ctx.line.arg("opacity", opacity);
  ctx.announce();
  finish(ctx, "copy", *p,
         pxlDrawAlphaDC(hdc.dc(), a.dx, a.dy, p->src.bitmap(), a.sx, a.sy, a.w, a.h, opacity));
  return true;
}

bool drawAlphaStretch(Context& ctx) {
  const std::optional<Pair> p = surfacePair(ctx);
  if (!p) return false;
  // With destDefaults a negative dw or dh means the full size, so nothing is mirrored and no
  // "mirrorcross" fact is needed.
  const Stretch a = stretchArgs(ctx, *p, true);
  const int opacity = channelArgument(ctx.rng);
  ctx.line.call("pxlDrawAlphaEx");
  stretchArgsToLine(ctx, p->dest, a, p->src);
  ctx.line.arg("opacity", opacity);
  ctx.announce();
  finish(ctx, "copy", *p,
         pxlDrawAlphaEx(p->dest.bitmap(), a.dx, a.dy, a.dw, a.dh, p->src.bitmap(), a.sx, a.sy, a.sw, a.sh,
                        opacity));
  return true;
}

}  // namespace zdiff
