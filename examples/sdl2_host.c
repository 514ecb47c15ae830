/* A host that presents the library's drawing through SDL2: each frame it
 * draws a map screen (lower layer, a character between the passes, priority
 * layer) into a surface with the library, uploads the surface's pixels to a
 * streaming texture and presents it. The surface's pixels are blue, green,
 * red, alpha in memory, which is SDL's ARGB8888 on a little-endian machine,
 * so they go to the texture as they are.
 *
 *   sdl2_host ASSET_DIR [--frames N] [--shot FILE.bmp] [--reference FILE.bmp]
 *
 * The view scrolls slowly across the map; arrows scroll faster, Esc quits.
 * --frames N stops after N frames; --shot writes the last frame as SDL
 * rendered it, read back from the renderer; --reference draws that same
 * frame into a plain surface without SDL's video and writes it the same way,
 * so the two files are equal when the presentation is faithful. Given both,
 * it writes both. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zentil.h>

enum { kScreenW = 640, kScreenH = 480, kTile = ZENTIL_TILE_SIZE };

typedef struct {
  HBITMAP screen, lower, upper, hero;
  int mapW, mapH;
} Scene;

typedef struct {
  const char* assets;
  int frames; /* 0: until Esc or the window closes */
  const char* shot;
  const char* reference;
} Options;

static int parseOptions(int argc, char** argv, Options* o) {
  memset(o, 0, sizeof *o);
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const int hasValue = i + 1 < argc;
    if (strcmp(a, "--frames") == 0 && hasValue) {
      char* end;
      const long n = strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end || n <= 0 || n > 1000000) return 0;
      o->frames = (int)n;
    } else if (strcmp(a, "--shot") == 0 && hasValue) {
      o->shot = argv[++i];
    } else if (strcmp(a, "--reference") == 0 && hasValue) {
      o->reference = argv[++i];
    } else if (a[0] != '-' && !o->assets) {
      o->assets = a;
    } else {
      return 0;
    }
  }
  /* A frame to write needs a last frame. */
  return o->assets && !((o->shot || o->reference) && o->frames == 0);
}

static HBITMAP loadAsset(const char* dir, const char* name, int w, int h) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  HBITMAP b = pxlLoad(path, 0, 0, w, h);
  if (!b) fprintf(stderr, "cannot load %s\n", path);
  return b;
}

static void closeScene(Scene* s) {
  pxlDelete(s->hero);
  pxlDelete(s->upper);
  pxlDelete(s->lower);
  pxlDelete(s->screen);
  tmlDeleteMapData();
}

static int openScene(const char* assets, Scene* s) {
  memset(s, 0, sizeof *s);
  s->screen = pxlNew(kScreenW, kScreenH);
  s->lower = loadAsset(assets, "lower.bmp", 0, 0);
  s->upper = loadAsset(assets, "upper.bmp", 0, 0);
  s->hero = loadAsset(assets, "characters.bmp", kTile, kTile);
  char path[4096];
  snprintf(path, sizeof path, "%s/world.map", assets);
  const int mapLoaded = tmlLoadMapData(path);
  if (!mapLoaded) fprintf(stderr, "cannot load %s\n", path);
  if (!s->screen || !s->lower || !s->upper || !s->hero || !mapLoaded) {
    closeScene(s);
    return 0;
  }
  const long long size = tmlGetMapSize();
  s->mapW = (int)(size & 0xFFFFFFFF);
  s->mapH = (int)(size >> 32);
  tmlSetMapViewSize(kScreenW / kTile, kScreenH / kTile);
  return 1;
}

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

/* The map screen at a scroll that stays on the map (the library clamps only
 * negative scrolls), with the character standing in the middle. */
static void drawScene(const Scene* s, int* scrollX, int* scrollY) {
  *scrollX = clamp(*scrollX, 0, s->mapW * kTile - kScreenW);
  *scrollY = clamp(*scrollY, 0, s->mapH * kTile - kScreenH);
  pxlDrawColor(s->screen, 255, 0, 0, 0, 0, 0, 0, 0);
  tmlDrawMap(s->screen, s->lower, s->upper, *scrollX, *scrollY, 0, 0);
  pxlDraw32(s->screen, (kScreenW - kTile) / 2, (kScreenH - kTile) / 2, s->hero, 0, 0, 0, 0, 255);
  tmlDrawPriorityMap(s->screen, s->upper, *scrollX, *scrollY, 0, 0);
}

/* The scroll of frame i: a slow drift from (0, 0) towards the lower right. */
static void frameScroll(int i, int* x, int* y) {
  *x = 2 * i;
  *y = i;
}

/* Writes w x h pixels of ARGB8888 as a BMP, with the alpha byte set to 255:
 * what was on the screen, whatever alpha the pixels carried. */
static int writeFrame(const char* path, const void* pixels, int w, int h) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frame) return 0;
  for (int y = 0; y < h; ++y) {
    const Uint32* from = (const Uint32*)((const Uint8*)pixels + (size_t)y * w * 4);
    Uint32* to = (Uint32*)((Uint8*)frame->pixels + (size_t)y * frame->pitch);
    for (int x = 0; x < w; ++x) to[x] = from[x] | 0xFF000000u;
  }
  const int ok = SDL_SaveBMP(frame, path) == 0;
  SDL_FreeSurface(frame);
  if (!ok) fprintf(stderr, "cannot write %s: %s\n", path, SDL_GetError());
  return ok;
}

static int writeReference(const Options* o) {
  Scene s;
  if (!openScene(o->assets, &s)) return 1;
  int x, y;
  frameScroll(o->frames - 1, &x, &y);
  drawScene(&s, &x, &y);
  const int ok = writeFrame(o->reference, pxlGetBits(s.screen), kScreenW, kScreenH);
  closeScene(&s);
  return ok ? 0 : 1;
}

static int present(const Options* o) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("zentil with SDL2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kScreenW, kScreenH, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, kScreenW, kScreenH)
                                  : NULL;
  Scene s;
  int status = 1;
  if (!texture) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
  } else if (openScene(o->assets, &s)) {
    /* The texture replaces every pixel: no blending with what was there. */
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    status = 0;
    int offsetX = 0, offsetY = 0, running = 1;
    for (int i = 0; running && (o->frames == 0 || i < o->frames); ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) running = 0;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RIGHT) offsetX += 64;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_LEFT) offsetX -= 64;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_DOWN) offsetY += 64;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_UP) offsetY -= 64;
      }
      int x, y;
      frameScroll(i, &x, &y);
      x += offsetX;
      y += offsetY;
      drawScene(&s, &x, &y);
      SDL_UpdateTexture(texture, NULL, pxlGetBits(s.screen), kScreenW * 4);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, NULL, NULL);
      const int last = o->frames != 0 && i == o->frames - 1;
      if (last && o->shot) {
        /* Read before presenting: afterwards the back buffer is undefined. */
        void* readBack = malloc((size_t)kScreenW * kScreenH * 4);
        if (!readBack ||
            SDL_RenderReadPixels(renderer, NULL, SDL_PIXELFORMAT_ARGB8888, readBack, kScreenW * 4) != 0 ||
            !writeFrame(o->shot, readBack, kScreenW, kScreenH)) {
          fprintf(stderr, "cannot read the frame back: %s\n", SDL_GetError());
          status = 1;
        }
        free(readBack);
      }
      SDL_RenderPresent(renderer);
      if (o->frames == 0) SDL_Delay(15);
    }
    closeScene(&s);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, &o)) {
    fprintf(stderr, "usage: %s ASSET_DIR [--frames N] [--shot FILE.bmp] [--reference FILE.bmp]\n", argv[0]);
    return 2;
  }
  /* The reference needs no video; presenting is what --shot reads back. */
  int status = 0;
  if (o.reference) status = writeReference(&o);
  if (o.shot || !o.reference) status |= present(&o);
  return status;
}
