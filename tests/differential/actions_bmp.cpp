// Image files: pxlLoad and pxlReload of BMP files, pxlLoadImage of the same
// files and of PNG files, and PNG files that pxlSavePNG writes and
// pxlLoadImage reads back.
#include <algorithm>
#include <climits>

#include "actions.h"
#include "arguments.h"
#include "facts.h"

namespace zdiff {

namespace {

// The copy from the loaded image ends past 32 bits; a size of 0 or less is
// the image's, at most 128 for the files listed.
void imageWrapFact(Context& ctx, const Rect& r) {
  wrapFact(ctx, {{r.x, orFull(r.w, 128)}, {r.y, orFull(r.h, 128)}});
}

// The part's arguments, and whether its copy ends past 32 bits.
void imagePartArgs(Context& ctx, const Rect& r) {
  ctx.line.arg("sx", r.x);
  ctx.line.arg("sy", r.y);
  ctx.line.arg("w", r.w);
  ctx.line.arg("h", r.h);
  imageWrapFact(ctx, r);
}

void pathArg(Context& ctx, const FileRef* file) {
  if (file) {
    ctx.line.arg("path", file->token);
  } else {
    ctx.line.arg("path", "null");
  }
}

// The part of the image to take: mostly all of it or a part of a 127 x 64
// picture (most files hold one), sometimes anywhere; sizes that cannot be
// made now and then, but never one whose byte count needs memory that only
// some targets have.
Rect imagePart(Context& ctx) {
  Rng& rng = ctx.rng;
  if (rng.chance(35)) return {0, 0, 0, 0};
  Rect r = sourceRect(rng, 127, 64, true);
  r.w = int(std::min<int64_t>(r.w, 400));
  r.h = int(std::min<int64_t>(r.h, 400));
  if (rng.chance(5)) r.w = rng.chance(50) ? INT_MAX : 1 << 30;
  return r;
}

}  // namespace

bool loadBmp(Context& ctx) {
  if (ctx.pool.bitmaps.size() >= kMaxBitmaps) return false;
  const bool utf8 = ctx.rng.chance(30);
  const FileRef* file = ctx.pickFile(utf8 ? ctx.imageFiles : ctx.bmpFiles);
  const Rect r = imagePart(ctx);
  ctx.line.call(utf8 ? "pxlLoadImage" : "pxlLoad");
  pathArg(ctx, file);
  imagePartArgs(ctx, r);
  ctx.announce();
  const char* path = file ? file->path.c_str() : nullptr;
  HBITMAP made = utf8 ? pxlLoadImage(path, r.x, r.y, r.w, r.h) : pxlLoad(path, r.x, r.y, r.w, r.h);
  ctx.line.result(made ? ctx.pool.addBitmap(made) : std::string("0"));
  if (made) addFlow(ctx, "file", file->token, ctx.pool.token(made));
  return true;
}

// pxlSavePNG of any bitmap, then pxlLoadImage of the file it wrote: the
// platform's PNG encoder and decoder on one side, libpng on the other, must
// give back the bytes of the bitmap's 32-bit copy.
bool pngRoundTrip(Context& ctx) {
  if (ctx.pool.bitmaps.size() >= kMaxBitmaps) return false;
  const std::optional<Operand> src = pickBitmap(ctx, Use::Selected);
  if (!src) return false;
  const Rect r = imagePart(ctx);
  const std::string path = ctx.options.workDir + "/round-trip.png";
  ctx.line.call("pxlSavePNG");
  ctx.line.arg("surface", src->token);
  ctx.line.arg("path", "work:round-trip.png");
  ctx.announce();
  const int saved = pxlSavePNG(src->bitmap(), path.c_str());
  ctx.line.result(saved);
  if (!saved) return true;
  ctx.line.call("pxlLoadImage");
  ctx.line.arg("path", "work:round-trip.png");
  imagePartArgs(ctx, r);
  ctx.announce();
  HBITMAP made = pxlLoadImage(path.c_str(), r.x, r.y, r.w, r.h);
  ctx.line.result(made ? ctx.pool.addBitmap(made) : std::string("0"));
  if (made) addFlow(ctx, "copy", drawnToken(ctx, *src), ctx.pool.token(made));
  return true;
}

bool reloadBmp(Context& ctx) {
  const std::optional<Operand> target = pickBitmap(ctx, Use::Selected);
  if (!target) return false;
  const FileRef* file = ctx.pickFile(ctx.bmpFiles);
  const Rect r = imagePart(ctx);
  ctx.line.call("pxlReload");
  ctx.line.arg("surface", target->token);
  pathArg(ctx, file);
  imagePartArgs(ctx, r);
  ctx.announce();
  const int result = pxlReload(target->bitmap(), file ? file->path.c_str() : nullptr, r.x, r.y, r.w, r.h);
  ctx.line.result(result);
  if (result) addFlow(ctx, "file", file->token, drawnToken(ctx, *target));
  return true;
}

}  // namespace zdiff
