/*
 * Opens the SDL3 library at run time and forwards the benchmarks' surface calls to it through one
 * table of function pointers, filled on first use. Only available() looks at whether loading
 * succeeded; the other functions call straight through the table, so callers must see it return
 * true first. Surfaces and rectangles cross over by pointer cast, not by copy. Without
 * ZENTIL_SDL3_LIBRARY, stubs with the same signatures take over.
 */
#include "peers/sdl3_peer.h"

#include <cstdio>

#ifdef ZENTIL_SDL3_LIBRARY
#include <SDL3/SDL.h>
#include <dlfcn.h>
#endif

namespace bench::sdl3 {

#ifdef ZENTIL_SDL3_LIBRARY

namespace {

// The calls the benchmarks make, looked up by name in the library opened
// locally, with the types SDL3's own header gives them.
struct Api {
  // True only when all the lookups succeeded; while it is false, pointers below may be null.
  bool ok = false;
  decltype(&SDL_CreateSurfaceFrom) createSurfaceFrom = nullptr;
  decltype(&SDL_DestroySurface) destroySurface = nullptr;
  decltype(&SDL_SetSurfaceBlendMode) setSurfaceBlendMode = nullptr;
  decltype(&SDL_SetSurfaceAlphaMod) setSurfaceAlphaMod = nullptr;
  decltype(&SDL_BlitSurface) blitSurface = nullptr;
  decltype(&SDL_BlitSurfaceScaled) blitSurfaceScaled = nullptr;
  decltype(&SDL_FillSurfaceRect) fillSurfaceRect = nullptr;
};

// F is deduced from the field passed in, so the untyped address from dlsym takes the type that
// SDL3's header declares.
template <class F>
bool find(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  if (!f) std::fprintf(stderr, "SDL3: %s is missing from %s\n", name, ZENTIL_SDL3_LIBRARY);
  return f != nullptr;
}

const Api& api() {
  // The initialiser runs once, so a failed load is remembered too and is neither retried nor
  // reported again.
  static const Api loaded = [] {
    Api a;
    // RTLD_NOW makes unresolved functions fail here instead of in the middle of a measurement. The
    // handle is never closed, because the pointers stay in use until exit.
    void* library = dlopen(ZENTIL_SDL3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      std::fprintf(stderr, "SDL3: cannot open %s: %s\n", ZENTIL_SDL3_LIBRARY, dlerror());
      return a;
    }
    // The chain stops at the first missing name, so only that one is reported and the later
    // pointers stay null.
    a.ok = find(library, "SDL_CreateSurfaceFrom", a.createSurfaceFrom) &&
           find(library, "SDL_DestroySurface", a.destroySurface) &&
           find(library, "SDL_SetSurfaceBlendMode", a.setSurfaceBlendMode) &&
           find(library, "SDL_SetSurfaceAlphaMod", a.setSurfaceAlphaMod) &&
           find(library, "SDL_BlitSurface", a.blitSurface) &&
           find(library, "SDL_BlitSurfaceScaled", a.blitSurfaceScaled) &&
           find(library, "SDL_FillSurfaceRect", a.fillSurfaceRect);
    return a;
  }();
  return loaded;
}

SDL_Surface* real(Surface* s) { return reinterpret_cast<SDL_Surface*>(s); }

const SDL_Rect* real(const Rect* r) {
  // This compares sizes only; the fields must also keep SDL_Rect's order of x, y, w, h. A null
  // pointer stays null through the cast.
  static_assert(sizeof(Rect) == sizeof(SDL_Rect));
  return reinterpret_cast<const SDL_Rect*>(r);
}

}  // namespace

bool available() { return api().ok; }

Surface* wrap(uint32_t* pixels, int width, int height) {
  // The last argument is the row pitch in bytes, with no padding: 1920 pixels give 7680. The
  // pixels must outlive the surface.
  return reinterpret_cast<Surface*>(
      api().createSurfaceFrom(width, height, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4));
}

void destroy(Surface* surface) { api().destroySurface(real(surface)); }

void setBlend(Surface* surface, Blend blend) {
  api().setSurfaceBlendMode(real(surface), blend == Blend::kBlend ? SDL_BLENDMODE_BLEND
                                           : blend == Blend::kAdd ? SDL_BLENDMODE_ADD
                                                                  : SDL_BLENDMODE_NONE);
}

void setAlphaMod(Surface* surface, uint8_t alpha) { api().setSurfaceAlphaMod(real(surface), alpha); }

bool blit(Surface* src, const Rect* from, Surface* dst, const Rect* to) {
  return api().blitSurface(real(src), real(from), real(dst), real(to));
}

bool blitScaled(Surface* src, const Rect* from, Surface* dst, const Rect* to, Scale scale) {
  return api().blitSurfaceScaled(real(src), real(from), real(dst), real(to),
                                 scale == Scale::kLinear ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
}

// The colour is a raw pixel value: on a surface from wrap(), 0x80102030 is alpha 0x80, red 0x10,
// green 0x20, blue 0x30.
bool fill(Surface* dst, const Rect* rect, uint32_t color) {
  return api().fillSurfaceRect(real(dst), real(rect), color);
}

#else  // built without SDL3

bool available() {
  // The static's initialiser prints the message on the first call only, however many benchmarks
  // ask.
  static const bool said = [] {
    std::fprintf(stderr, "SDL3: not built in (configure with -DSDL3_DIR=PREFIX/lib/cmake/SDL3)\n");
    return true;
  }();
  (void)said;
  return false;
}
Surface* wrap(uint32_t*, int, int) { return nullptr; }
void destroy(Surface*) {}
void setBlend(Surface*, Blend) {}
void setAlphaMod(Surface*, uint8_t) {}
bool blit(Surface*, const Rect*, Surface*, const Rect*) { return false; }
bool blitScaled(Surface*, const Rect*, Surface*, const Rect*, Scale) { return false; }
bool fill(Surface*, const Rect*, uint32_t) { return false; }

#endif

}  // namespace bench::sdl3
