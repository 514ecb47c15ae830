// Choosing the handles a call is given. Every bitmap argument is one of:
// a pool bitmap, 0, or a handle of another kind (a host DC or a font) where
// the call defines what that gets; a bitmap that a host DC still holds; or
// the call's other bitmap, so that a surface is drawn onto itself.
#pragma once

#include <optional>
#include <string>

#include "context.h"

namespace zdiff {

struct Operand {
  HGDIOBJ handle = nullptr;
  std::string token = "0";
  bool pooled = false;  // a pool bitmap (so its pixels are tracked)
  BITMAP bm = {};       // its description, zero for anything else

  HBITMAP bitmap() const { return static_cast<HBITMAP>(handle); }
  HDC dc() const { return static_cast<HDC>(handle); }
  int width() const { return bm.bmWidth; }
  int height() const { return bm.bmHeight; }
};

// How a call uses a bitmap argument, which decides what may be passed.
enum class Use {
  // Read only through its description and its pixels (queries, the pixel
  // operations, the hit overlay): any handle is defined.
  Described,
  // Selected into one of the library's memory DCs (transfers, copies, map
  // tiles): a bitmap that a host DC holds, the call's other bitmap, a DC or
  // a font only with --surprising, as each runs into a fault being mended.
  Selected,
  // The bitmap pxlDrawFont selects into its DC: a held bitmap, a DC or 0 are
  // defined (the selection fails and the text goes into the DC's stock
  // bitmap); a font only with --surprising.
  Text,
};

// A bitmap argument; `other` is the call's other bitmap, if any. Nothing
// when the pool has no bitmap this use may take.
std::optional<Operand> pickBitmap(Context& ctx, Use use, const Operand* other = nullptr);
// A DC argument: a host DC, 0, or a bitmap handle (which no call can make a
// DC of). Nothing when there is no host DC.
std::optional<Operand> pickDc(Context& ctx);
// The pool bitmap selected into a DC operand, as an operand ("0" if none).
Operand heldBy(const Context& ctx, const Operand& dc);
// Whether an operand is one of the host's DCs.
bool isHostDc(const Context& ctx, const Operand& o);

// The bitmap that one of the library's memory DCs draws from or into once
// it has selected `o`: the pool bitmap itself, or, when the selection fails
// (0, a bitmap a host DC holds or that the call has selected already, a DC,
// a font), the 1 x 1 stock bitmap that every memory DC starts with and all
// of them share: "stock" in the log, whose pixels are tracked like a
// bitmap's, since text or a copy drawn into it comes out of it again later.
std::string drawnToken(const Context& ctx, const Operand& o, const Operand* selectedBefore = nullptr);
// The stock bitmap as an operand: 1 x 1, 1 bit per pixel, pixels not
// addressable.
Operand stockOperand();
// The operand a memory DC draws with once it has selected `o` (see
// drawnToken).
Operand drawnOperand(const Context& ctx, const Operand& o, const Operand* selectedBefore = nullptr);

// The bitmap a host DC draws into: the pool bitmap it holds, or its stock
// bitmap.
std::string hostDcTarget(const Context& ctx, const Operand& dc);
Operand operandOf(const Context& ctx, HGDIOBJ handle);

}  // namespace zdiff
