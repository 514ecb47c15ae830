// SDL3's surface blitters, for benchmarks beside SDL2 in the same program.
//
// SDL3's functions share their names with SDL2's, so SDL3 is opened with
// dlopen(RTLD_LOCAL) and called through pointers; this header names none of
// SDL3's types, and only sdl3_peer.cpp includes SDL3's headers. The library
// is found when the build is configured with SDL3_DIR (its CMake package);
// without it, or when it cannot be opened, available() is false and the
// benchmarks skip their SDL3 cases.
#pragma once

#include <cstdint>

namespace bench::sdl3 {

struct Rect {
  int x, y, w, h;
};

// A view of caller-owned pixels as an SDL3 surface (ARGB8888, the same
// layout as a zentil surface), destroyed with destroy().
struct Surface;

enum class Blend { kNone, kBlend, kAdd };
enum class Scale { kNearest, kLinear };

// Whether SDL3 was built in and opens; says why not once on standard error.
bool available();

Surface* wrap(uint32_t* pixels, int width, int height);
void destroy(Surface* surface);
void setBlend(Surface* surface, Blend blend);
void setAlphaMod(Surface* surface, uint8_t alpha);
// SDL_BlitSurface / SDL_BlitSurfaceScaled / SDL_FillSurfaceRect; null
// rectangles mean the whole surface.
bool blit(Surface* src, const Rect* from, Surface* dst, const Rect* to);
bool blitScaled(Surface* src, const Rect* from, Surface* dst, const Rect* to, Scale scale);
bool fill(Surface* dst, const Rect* rect, uint32_t color);

}  // namespace bench::sdl3
