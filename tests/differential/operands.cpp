/*
 * Picks handles for a call from the pool and predicts which bitmap a memory DC will really draw
 * with. pickBitmap and pickDc compare one roll with rising limits, and a case that is not
 * available falls through to the later ones without a new roll. The answers about held bitmaps
 * reflect GDI's selections at the moment of asking, so they have to be taken before a call that
 * changes those selections.
 */
#include "operands.h"

namespace zdiff {

Operand operandOf(const Context& ctx, HGDIOBJ handle) {
  Operand o;
  o.handle = handle;
  o.token = ctx.pool.token(handle);
  o.pooled = ctx.pool.findBitmap(handle) != nullptr;
  // For a font GetObjectA fills in a LOGFONT, not a BITMAP, so only pool bitmaps are described.
  if (o.pooled) o.bm = describe(handle);
  return o;
}

namespace {

// Keeps the pool's order, since callers pick by index and a seed must lead to the same bitmap each
// time.
template <class Pred>
std::vector<HGDIOBJ> bitmapsWhere(const Context& ctx, Pred pred) {
  std::vector<HGDIOBJ> out;
  for (const PooledBitmap& b : ctx.pool.bitmaps)
    if (pred(b)) out.push_back(b.handle);
  return out;
}

}  // namespace

std::optional<Operand> pickBitmap(Context& ctx, Use use, const Operand* other) {
  const bool surprising = ctx.options.surprising;
  const bool oddAllowed = use != Use::Selected || surprising;
  const int roll = ctx.rng.below(100);
  if (roll < 6) return operandOf(ctx, nullptr);
  // The limits are cumulative. A roll of 8 means a DC, but for Use::Selected without surprising
  // calls it fails this test and those below, and ends as an ordinary pick from `free`.
  if (roll < 11 && oddAllowed && !ctx.pool.dcs.empty()) {
    return operandOf(ctx, ctx.pool.dcs[size_t(ctx.rng.below(int(ctx.pool.dcs.size())))].dc);
  }
  if (roll < 15 && surprising && !ctx.pool.fonts.empty()) {
    return operandOf(ctx, ctx.pool.fonts[size_t(ctx.rng.below(int(ctx.pool.fonts.size())))].font);
  }
  if (roll < 23 && other && other->pooled && (use != Use::Selected || surprising)) {
    return operandOf(ctx, other->handle);
  }
  const bool heldAllowed = use != Use::Selected || surprising;
  const std::vector<HGDIOBJ> held =
      bitmapsWhere(ctx, [&](const PooledBitmap& b) { return ctx.pool.dcHolding(b.handle) != nullptr; });
  if (roll < 33 && heldAllowed && !held.empty()) {
    return operandOf(ctx, held[size_t(ctx.rng.below(int(held.size())))]);
  }
  // Only Use::Selected without surprising calls narrows this list; otherwise it holds every pool
  // bitmap, held ones and `other` included.
  const std::vector<HGDIOBJ> free = bitmapsWhere(ctx, [&](const PooledBitmap& b) {
    return (heldAllowed || !ctx.pool.dcHolding(b.handle)) &&
           (!other || b.handle != other->handle || use != Use::Selected || surprising);
  });
  if (free.empty()) return std::nullopt;
  return operandOf(ctx, free[size_t(ctx.rng.below(int(free.size())))]);
}

std::optional<Operand> pickDc(Context& ctx) {
  const int roll = ctx.rng.below(100);
  if (roll < 6) return operandOf(ctx, nullptr);
  if (roll < 10 && !ctx.pool.bitmaps.empty()) {
    return operandOf(ctx, ctx.pool.bitmaps[size_t(ctx.rng.below(int(ctx.pool.bitmaps.size())))].handle);
  }
  // Null and bitmap handles were offered above, so an empty result means that a host DC was wanted
  // and the pool has none.
  if (ctx.pool.dcs.empty()) return std::nullopt;
  return operandOf(ctx, ctx.pool.dcs[size_t(ctx.rng.below(int(ctx.pool.dcs.size())))].dc);
}

bool isHostDc(const Context& ctx, const Operand& o) {
  for (const PooledDc& d : ctx.pool.dcs)
    if (d.dc == o.handle) return true;
  return false;
}

std::string drawnToken(const Context& ctx, const Operand& o, const Operand* selectedBefore) {
  // GDI lets a bitmap be selected into one DC at a time. If b3 was selected as the source,
  // selecting it again as the destination fails, and the drawing lands in the stock bitmap.
  const bool selectable = o.pooled && !ctx.pool.dcHolding(o.handle);
  const bool selectedAlready = selectedBefore && selectedBefore->handle == o.handle;
  return selectable && !selectedAlready ? o.token : std::string("stock");
}

Operand stockOperand() {
  Operand o;
  o.token = "stock";
  // Marked as pooled though it is not in the pool, so that memoryToken and keyFacts treat it like
  // a tracked bitmap. Its null bmBits is never read, as the depth is 1.
  o.pooled = true;
  o.bm.bmWidth = o.bm.bmHeight = 1;
  o.bm.bmBitsPixel = 1;
  return o;
}

Operand drawnOperand(const Context& ctx, const Operand& o, const Operand* selectedBefore) {
  return drawnToken(ctx, o, selectedBefore) == "stock" ? stockOperand() : o;
}

std::string hostDcTarget(const Context& ctx, const Operand& dc) {
  // An operand that is not a host DC also yields "stock" here; isHostDc tells the two apart.
  const Operand held = heldBy(ctx, dc);
  return held.pooled ? held.token : std::string("stock");
}

Operand heldBy(const Context& ctx, const Operand& dc) {
  for (const PooledDc& d : ctx.pool.dcs)
    if (d.dc == dc.handle) {
      if (const PooledBitmap* b = ctx.pool.bitmapIn(d.dc)) return operandOf(ctx, b->handle);
    }
  return operandOf(ctx, nullptr);
}

}  // namespace zdiff
