// Surfaces: making, converting, describing and deleting bitmaps.
#include <climits>

#include "actions.h"
#include "arguments.h"
#include "facts.h"

namespace zdiff {

namespace {

// A new surface's size. Sizes whose result is certain on every target: small
// ones, 0 and negative ones, and ones whose pixels would need more than
// 2^31 - 1 bytes. Sizes in between depend on the memory a target has (a
// 32-bit process cannot hold 1.6 GB), so none are made. With --surprising,
// sizes whose byte count overflows 64 bits too.
void surfaceSize(Context& ctx, int& w, int& h) {
  Rng& rng = ctx.rng;
  const int roll = rng.below(100);
  if (roll < 70) {
    w = rng.chance(10) ? 1 : rng.range(1, 48);
    h = rng.chance(10) ? 1 : rng.range(1, 48);
  } else if (roll < 80) {
    w = rng.range(48, 160);
    h = rng.range(32, 120);
  } else if (roll < 90) {
    static const int kOdd[][2] = {{0, 5}, {5, 0}, {-5, 5}, {0, 0}, {7, -5}, {-3, -3}, {1, -1}, {INT_MIN, 4}};
    const auto& s = rng.pick(kOdd);
    w = s[0];
    h = s[1];
  } else if (roll < 97 || !ctx.options.surprising) {
    static const int kRefused[][2] = {{40000, 40000}, {65536, 65536}, {INT_MAX, 1},  {1, INT_MAX},
                                      {30000, 30000}, {1, INT_MIN},   {INT_MAX, -2}, {536870912, 1}};
    const auto& s = rng.pick(kRefused);
    w = s[0];
    h = s[1];
  } else {
    static const int kOverflowing[][2] = {{INT_MAX, INT_MAX}, {INT_MAX, 1 << 30}, {1 << 30, INT_MAX}};
    const auto& s = rng.pick(kOverflowing);
    w = s[0];
    h = s[1];
  }
}

// The size of a part taken from a bitmap (pxlGet32bppDIB): the bitmap's, or
// a small one, or one that cannot be made.
void partSize(Context& ctx, int width, int height, int& w, int& h) {
  Rng& rng = ctx.rng;
  const int roll = rng.below(100);
  if (roll < 85) {
    w = rng.chance(30) ? 0 : rng.range(-3, sizeOr16(width) + 10);
    h = rng.chance(30) ? 0 : rng.range(-3, sizeOr16(height) + 10);
  } else if (roll < 97 || !ctx.options.surprising) {
    static const int kRefused[] = {INT_MAX, 1 << 30, 1 << 29};
    w = rng.pick(kRefused);
    h = rng.range(1, 8);
    if (rng.chance(50)) std::swap(w, h);
  } else {
    w = h = INT_MAX;
  }
}

void addIfMade(Context& ctx, HBITMAP made) {
  ctx.line.result(made ? ctx.pool.addBitmap(made) : std::string("0"));
}

}  // namespace

bool newSurface(Context& ctx) {
  if (ctx.pool.bitmaps.size() >= kMaxBitmaps) return false;
  int w, h;
  surfaceSize(ctx, w, h);
  ctx.line.call("pxlNew");
  ctx.line.arg("w", w);
  ctx.line.arg("h", h);
  ctx.announce();
  addIfMade(ctx, pxlNew(w, h));
  return true;
}

bool convertBitmap(Context& ctx) {
  if (ctx.pool.bitmaps.size() >= kMaxBitmaps) return false;
  const std::optional<Operand> src = pickBitmap(ctx, Use::Selected);
  if (!src) return false;
  const Rect r = sourceRect(ctx.rng, src->width(), src->height(), true);
  int w, h;
  partSize(ctx, src->width(), src->height(), w, h);
  ctx.line.call("pxlGet32bppDIB");
  ctx.line.arg("src", src->token);
  ctx.line.arg("sx", r.x);
  ctx.line.arg("sy", r.y);
  ctx.line.arg("w", w);
  ctx.line.arg("h", h);
  wrapFact(ctx, {{r.x, orFull(w, src->width())}, {r.y, orFull(h, src->height())}});
  ctx.announce();
  HBITMAP made = pxlGet32bppDIB(src->bitmap(), r.x, r.y, w, h);
  addIfMade(ctx, made);
  if (made) addFlow(ctx, "copy", drawnToken(ctx, *src), ctx.pool.token(made));
  return true;
}

// pxlDelete of a pool bitmap, 0, a font, a bitmap a host DC still holds, or
// a host DC. For the last two Wine departs from the documented services: it
// deletes the held bitmap once it is deselected, and deletes the DC. The
// host then puts both targets in the same state: it takes the bitmap out of
// the DC (deleting it where it still exists), or deletes the DC where it
// still exists.
bool deleteBitmap(Context& ctx) {
  Pool& pool = ctx.pool;
  Rng& rng = ctx.rng;
  const int roll = rng.below(100);
  Operand target;
  const PooledDc* holder = nullptr;
  const PooledDc* dcTarget = nullptr;
  if (roll < 8) {
    target = operandOf(ctx, nullptr);
  } else if (roll < 14 && !pool.fonts.empty()) {
    target = operandOf(ctx, pool.fonts[size_t(rng.below(int(pool.fonts.size())))].font);
  } else if (roll < 20 && !pool.dcs.empty()) {
    dcTarget = &pool.dcs[size_t(rng.below(int(pool.dcs.size())))];
    target = operandOf(ctx, dcTarget->dc);
  } else {
    if (pool.bitmaps.empty()) return false;
    target = operandOf(ctx, pool.bitmaps[size_t(rng.below(int(pool.bitmaps.size())))].handle);
    holder = pool.dcHolding(target.handle);
  }
  const bool probe = target.pooled && !holder && rng.chance(20);
  ctx.line.call("pxlDelete");
  ctx.line.arg("surface", target.token);
  if (holder) ctx.line.fact("delete", "held");
  if (dcTarget) ctx.line.fact("delete", "dc");
  ctx.announce();
  const int result = pxlDelete(target.bitmap());
  ctx.line.result(result);
  if (holder) {
    SelectObject(holder->dc, holder->ownBitmap);
    if (!result) DeleteObject(target.handle);
    pool.removeBitmap(target.handle);
  } else if (dcTarget) {
    if (!result) {
      SelectObject(dcTarget->dc, dcTarget->ownBitmap);
      DeleteDC(dcTarget->dc);
    }
    pool.removeDc(dcTarget->dc);
  } else if (result) {
    pool.removeBitmap(target.handle);
    pool.removeFont(target.handle);
    if (probe) {
      // No object is made between the deletion and this description, so
      // the handle cannot have been given to anything else.
      ctx.line.call("pxlGetWidth");
      ctx.line.arg("surface", target.token + ":deleted");
      ctx.line.result(pxlGetWidth(target.bitmap()));
    }
  }
  return true;
}

bool queryBitmap(Context& ctx) {
  const std::optional<Operand> b = pickBitmap(ctx, Use::Described);
  if (!b) return false;
  switch (ctx.rng.below(4)) {
    case 0:
      ctx.line.call("pxlGetWidth");
      ctx.line.arg("surface", b->token);
      ctx.announce();
      ctx.line.result(pxlGetWidth(b->bitmap()));
      break;
    case 1:
      ctx.line.call("pxlGetHeight");
      ctx.line.arg("surface", b->token);
      ctx.announce();
      ctx.line.result(pxlGetHeight(b->bitmap()));
      break;
    case 2:
      ctx.line.call("pxlGetBPP");
      ctx.line.arg("surface", b->token);
      ctx.announce();
      ctx.line.result(pxlGetBPP(b->bitmap()));
      break;
    default: {
      ctx.line.call("pxlGetBits");
      ctx.line.arg("surface", b->token);
      ctx.announce();
      // An address differs from run to run; what counts is whether there
      // is one, and that it is the one the description gives.
      void* bits = pxlGetBits(b->bitmap());
      ctx.line.result(!bits ? "0" : bits == describe(b->handle).bmBits ? "bits" : "other");
      break;
    }
  }
  return true;
}

}  // namespace zdiff
