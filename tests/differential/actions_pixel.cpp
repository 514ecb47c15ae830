// The library's own pixel operations on 32-bit surfaces.
#include <algorithm>
#include <climits>
#include <vector>

#include "actions.h"
#include "arguments.h"
#include "facts.h"

namespace zdiff {

namespace {

// A rectangle on a surface: anywhere near it, of any size, at the ends of
// int now and then (the operations form x + w without overflow).
Rect surfaceRect(Rng& rng, const Operand& s) {
  // The sizes steer the random choice and do not limit it: the rectangle may start outside the
  // surface or run past it, and clipping is left to the call under test. The braces evaluate from
  // left to right, which keeps the order of the random draws fixed.
  const int w0 = sizeOr16(s.width()), h0 = sizeOr16(s.height());
  if (rng.chance(25)) return {0, 0, 0, 0};  // the whole surface
  return {coordinate(rng, w0, true), coordinate(rng, h0, true), extent(rng, w0, true), extent(rng, h0, true)};
}

void rectArgs(Context& ctx, const Rect& r) {
  ctx.line.arg("x", r.x);
  ctx.line.arg("y", r.y);
  ctx.line.arg("w", r.w);
  ctx.line.arg("h", r.h);
}

// A size of 0 or less stands for the surface's own. On a 64 x 32 surface {0, 0, 0, 0} becomes 64 x
// 32 at the corner and covers it; {5, 0, 0, 0} leaves out columns 0 to 4 and does not.
bool rectCoversSurface(const Rect& r, const Operand& s) {
  return coversWhole(r.x, r.y, orFull(r.w, s.width()), orFull(r.h, s.height()), s.width(), s.height());
}

// What a two-surface call is given: the corner on dest, and the rectangle s on src, as chosen and
// not clipped. When a surface is drawn onto itself, dest and src are copies of the same operand.
struct TwoSurfaces {
  Operand dest, src;
  int dx, dy;
  Rect s;
};

// pxlDraw32 and pxlDrawAddAlpha read pixels directly, so any handle is
// defined, and a surface drawn onto itself is one of the cases they define.
std::optional<TwoSurfaces> twoSurfaces(Context& ctx) {
  const std::optional<Operand> dest = pickBitmap(ctx, Use::Described);
  if (!dest) return std::nullopt;
  // About one time in eight the source is the destination itself. Otherwise dest is handed to
  // pickBitmap, so that the second choice can take the first into account.
  std::optional<Operand> src = ctx.rng.chance(12) ? dest : pickBitmap(ctx, Use::Described, &*dest);
  if (!src) return std::nullopt;
  TwoSurfaces t{*dest, *src, 0, 0, {}};
  destCorner(ctx.rng, dest->width(), dest->height(), t.dx, t.dy);
  // The source rectangle is chosen from the size of src and the corner from that of dest, since
  // the two surfaces need not be equally large.
  t.s = sourceRect(ctx.rng, src->width(), src->height(), true);
  return t;
}

// Writes the arguments in the order in which pxlDraw32 and pxlDrawAddAlpha take them; the callers
// add what follows h.
void twoSurfaceArgs(Context& ctx, const TwoSurfaces& t) {
  ctx.line.arg("dest", t.dest.token);
  ctx.line.arg("dx", t.dx);
  ctx.line.arg("dy", t.dy);
  ctx.line.arg("src", t.src.token);
  ctx.line.arg("sx", t.s.x);
  ctx.line.arg("sy", t.s.y);
  ctx.line.arg("w", t.s.w);
  ctx.line.arg("h", t.s.h);
}

}  // namespace

bool fillColour(Context& ctx) {
  const std::optional<Operand> s = pickBitmap(ctx, Use::Described);
  if (!s) return false;
  const int a = channelArgument(ctx.rng);
  // One number holds the colour as red, green and blue from the top down: 0x12AB34 is passed as
  // 18, 171 and 52. Alpha is chosen apart from it.
  const uint32_t c = keyColour(ctx.rng);
  const Rect r = surfaceRect(ctx.rng, *s);
  ctx.line.call("pxlDrawColor");
  ctx.line.arg("surface", s->token);
  ctx.line.arg("alpha", a);
  ctx.line.arg("red", int(c >> 16));
  ctx.line.arg("green", int((c >> 8) & 0xFF));
  ctx.line.arg("blue", int(c & 0xFF));
  rectArgs(ctx, r);
  ctx.announce();
  const int result =
      pxlDrawColor(s->bitmap(), a, int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF), r.x, r.y, r.w, r.h);
  ctx.line.result(result);
  // The flow is added only when the whole surface was filled, because a partial fill leaves older
  // pixels whose origin still matters. The "-" stands where a source surface would be named.
  if (result && rectCoversSurface(r, *s)) addFlow(ctx, "fill", "-", memoryToken(*s));
  return true;
}

bool changeAlpha(Context& ctx) {
  const std::optional<Operand> s = pickBitmap(ctx, Use::Described);
  if (!s) return false;
  const int a = channelArgument(ctx.rng);
  const Rect r = surfaceRect(ctx.rng, *s);
  ctx.line.call("pxlChangeAlpha");
  ctx.line.arg("surface", s->token);
  ctx.line.arg("alpha", a);
  rectArgs(ctx, r);
  ctx.announce();
  const int result = pxlChangeAlpha(s->bitmap(), a, r.x, r.y, r.w, r.h);
  ctx.line.result(result);
  // As in fillColour, only a change of the whole surface is reported, but under a name of its own:
  // alpha is replaced while the colours stay.
  if (result && rectCoversSurface(r, *s)) addFlow(ctx, "alphafill", "-", memoryToken(*s));
  return true;
}

bool blend32(Context& ctx) {
  const std::optional<TwoSurfaces> t = twoSurfaces(ctx);
  if (!t) return false;
  const int opacity = channelArgument(ctx.rng);
  ctx.line.call("pxlDraw32");
  twoSurfaceArgs(ctx, *t);
  ctx.line.arg("opacity", opacity);
  ctx.announce();
  const int result =
      pxlDraw32(t->dest.bitmap(), t->dx, t->dy, t->src.bitmap(), t->s.x, t->s.y, t->s.w, t->s.h, opacity);
  ctx.line.result(result);
  // Added after any successful call, even where the rectangle covers a part of dest, unlike a
  // fill: pixels of src may now be in dest. The blended map passes report their upper sheet under
  // the same name.
  if (result) addFlow(ctx, "weigh", memoryToken(t->src), memoryToken(t->dest));
  return true;
}

// pxlDraw32Batch: a few sprites between the same two surfaces, each placed
// like a pxlDraw32 call of its own.
bool blend32Batch(Context& ctx) {
  const std::optional<TwoSurfaces> t = twoSurfaces(ctx);
  if (!t) return false;
  std::vector<ZentilSprite> sprites;
  // From 0 to 4 sprites. An empty list is a case too: the vector's data() may then be null, and no
  // flow is added.
  const int count = ctx.rng.below(5);
  for (int i = 0; i < count; ++i) {
    int dx, dy;
    destCorner(ctx.rng, t->dest.width(), t->dest.height(), dx, dy);
    const Rect s = sourceRect(ctx.rng, t->src.width(), t->src.height(), true);
    // The values go in by position, so their order must be that of ZentilSprite's members. Each
    // sprite has its own corner, source rectangle and opacity; all share the two surfaces.
    sprites.push_back({dx, dy, s.x, s.y, s.w, s.h, channelArgument(ctx.rng)});
  }
  ctx.line.call("pxlDraw32Batch");
  ctx.line.arg("dest", t->dest.token);
  ctx.line.arg("src", t->src.token);
  for (const ZentilSprite& s : sprites) {
    // A sprite becomes seven arguments with the same name, so two sprites give fourteen in a row
    // and only the order tells the values apart.
    for (const int v : {s.destX, s.destY, s.srcX, s.srcY, s.width, s.height, s.opacity})
      ctx.line.arg("sprite", v);
  }
  ctx.announce();
  const int result = pxlDraw32Batch(t->dest.bitmap(), t->src.bitmap(), sprites.data(), count);
  ctx.line.result(result);
  if (result && count > 0) addFlow(ctx, "weigh", memoryToken(t->src), memoryToken(t->dest));
  return true;
}

// pxlDrawTransformed: a few items turned, scaled, mirrored and tinted, with
// either filter; angles and scales now and then at the ends of the range.
bool blendTransformed(Context& ctx) {
  const std::optional<TwoSurfaces> t = twoSurfaces(ctx);
  if (!t) return false;
  std::vector<ZentilTransform> items;
  const int count = ctx.rng.below(4);
  static const int kScales[] = {65536, 65536, -65536, 131072, 98304, 40000, -70000, 3 * 65536, 0, 1, 0x7FFFFFFF};
  // 0x80000000u is an unsigned literal too large for int; the cast turns it into INT_MIN, the
  // lowest angle.
  static const int kAngles[] = {0, 0, 16384, 32768, 49152, 5461, -3000, 65536 * 3 + 100, int(0x80000000u)};
  for (int i = 0; i < count; ++i) {
    int dx, dy;
    destCorner(ctx.rng, t->dest.width(), t->dest.height(), dx, dy);
    const Rect s = sourceRect(ctx.rng, t->src.width(), t->src.height(), true);
    ZentilTransform item;
    // Whole pixels or fractions, cut to the int range.
    const auto fixed = [&](int v) {
      // 256 units make one pixel, and the fraction is added upwards even for a negative v: 3 gives
      // 768 to 1023, and -1 with 64 added gives -192, three quarters of a pixel left of 0. The
      // product is formed in 64 bits, as destCorner may give values that overflow an int when
      // multiplied.
      const int64_t f = int64_t(v) * 256 + (ctx.rng.chance(50) ? 0 : ctx.rng.below(256));
      return int(std::clamp<int64_t>(f, INT_MIN, INT_MAX));
    };
    item.destX = fixed(dx);
    item.destY = fixed(dy);
    item.srcX = s.x, item.srcY = s.y, item.srcW = s.w, item.srcH = s.h;
    item.pivotX = ctx.rng.range(-8, 40) * 128;
    item.pivotY = ctx.rng.range(-8, 40) * 128;
    item.scaleX = ctx.rng.chance(70) ? ctx.rng.pick(kScales) : ctx.rng.range(-200000, 200000);
    // Half the items keep the same scale both ways; the others mostly stretch or mirror the two
    // axes differently.
    item.scaleY = ctx.rng.chance(50) ? item.scaleX : ctx.rng.pick(kScales);
    item.angle = ctx.rng.chance(60) ? ctx.rng.pick(kAngles) : ctx.rng.range(-70000, 70000);
    item.opacity = channelArgument(ctx.rng);
    // Half the items have every tint bit set, and the rest take any 32 bits, so each channel of
    // the tint varies by itself.
    item.tint = ctx.rng.chance(50) ? 0xFFFFFFFFu : uint32_t(ctx.rng.next());
    item.flags = ctx.rng.below(2);
    items.push_back(item);
  }
  ctx.line.call("pxlDrawTransformed");
  ctx.line.arg("dest", t->dest.token);
  ctx.line.arg("src", t->src.token);
  for (const ZentilTransform& i : items) {
    // The list must be of one type, so the tint is written as a signed number: 0xFFFFFFFF appears
    // as -1. As with sprites, the order of the fourteen values is all that tells them apart.
    for (const int v : {i.destX, i.destY, i.srcX, i.srcY, i.srcW, i.srcH, i.pivotX, i.pivotY, i.scaleX, i.scaleY,
                        i.angle, i.opacity, int(i.tint), i.flags})
      ctx.line.arg("item", v);
  }
  ctx.announce();
  const int result = pxlDrawTransformed(t->dest.bitmap(), t->src.bitmap(), items.data(), count);
  ctx.line.result(result);
  if (result && count > 0) addFlow(ctx, "weigh", memoryToken(t->src), memoryToken(t->dest));
  return true;
}

bool blendAdd(Context& ctx) {
  const std::optional<TwoSurfaces> t = twoSurfaces(ctx);
  if (!t) return false;
  const int opacity = channelArgument(ctx.rng);
  // 256 is non-zero with a zero low byte, and -1 has every bit set, so the list shows how the
  // whole int is read as a flag, not just 0 and 1.
  static const int kSubtract[] = {0, 0, 1, 256, -1};
  const int subtract = ctx.rng.pick(kSubtract);
  ctx.line.call("pxlDrawAddAlpha");
  twoSurfaceArgs(ctx, *t);
  ctx.line.arg("opacity", opacity);
  ctx.line.arg("subtract", subtract);
  ctx.announce();
  const int result = pxlDrawAddAlpha(t->dest.bitmap(), t->dx, t->dy, t->src.bitmap(), t->s.x, t->s.y, t->s.w,
                                     t->s.h, opacity, subtract);
  ctx.line.result(result);
  // Reported as "colour" and not as the "weigh" of pxlDraw32, which keeps the two kinds of blend
  // apart in the flows.
  if (result) addFlow(ctx, "colour", memoryToken(t->src), memoryToken(t->dest));
  return true;
}

// The amounts come from the arguments and the rest from the surface itself, so no other surface is
// involved and no flow is added; the same holds for monotone and hue.
bool addColour(Context& ctx) {
  const std::optional<Operand> s = pickBitmap(ctx, Use::Described);
  if (!s) return false;
  const int red = channelArgument(ctx.rng), green = channelArgument(ctx.rng), blue = channelArgument(ctx.rng);
  static const int kSubtract[] = {0, 0, 1, 256, -1};
  const int subtract = ctx.rng.pick(kSubtract);
  const Rect r = surfaceRect(ctx.rng, *s);
  ctx.line.call("pxlAddColor");
  ctx.line.arg("surface", s->token);
  ctx.line.arg("red", red);
  ctx.line.arg("green", green);
  ctx.line.arg("blue", blue);
  rectArgs(ctx, r);
  ctx.line.arg("subtract", subtract);
  ctx.announce();
  ctx.line.result(pxlAddColor(s->bitmap(), red, green, blue, r.x, r.y, r.w, r.h, subtract));
  return true;
}

bool monotone(Context& ctx) {
  const std::optional<Operand> s = pickBitmap(ctx, Use::Described);
  if (!s) return false;
  const Rect r = surfaceRect(ctx.rng, *s);
  ctx.line.call("pxlMonotone");
  ctx.line.arg("surface", s->token);
  rectArgs(ctx, r);
  ctx.announce();
  ctx.line.result(pxlMonotone(s->bitmap(), r.x, r.y, r.w, r.h));
  return true;
}

bool hue(Context& ctx) {
  const std::optional<Operand> s = pickBitmap(ctx, Use::Described);
  if (!s) return false;
  // The values sit on and beside 64, 128 and 192, where a slip of one would show, together with
  // negative amounts and the ends of int.
  static const int kHues[] = {-5,  0,   1,   32,  63,  64,  65,      96,     127,
                              128, 129, 160, 191, 192, 193, INT_MIN, INT_MAX};
  const int amount = ctx.rng.chance(70) ? ctx.rng.pick(kHues) : ctx.rng.range(-10, 200);
  const Rect r = surfaceRect(ctx.rng, *s);
  ctx.line.call("pxlHue");
  ctx.line.arg("surface", s->token);
  ctx.line.arg("hue", amount);
  rectArgs(ctx, r);
  ctx.announce();
  ctx.line.result(pxlHue(s->bitmap(), amount, r.x, r.y, r.w, r.h));
  return true;
}

}  // namespace zdiff
