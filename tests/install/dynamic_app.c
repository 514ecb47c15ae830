/* A Windows host that loads zentil.dll at run time and looks its calls up
 * by name, as script hosts and ctypes do: no import library, only the
 * header's types. Proves the names are undecorated and that pointer results
 * and the 64-bit size results come back whole through plain function
 * pointers of the header's calling convention. */
#include <stdint.h>
#include <stdio.h>
#include <zentil.h>

typedef HBITMAP(ZENTIL_CALL* NewFn)(int, int);
typedef void*(ZENTIL_CALL* BitsFn)(HBITMAP);
typedef int(ZENTIL_CALL* DeleteFn)(HBITMAP);
typedef int(ZENTIL_CALL* FillFn)(HBITMAP, int, int, int, int, int, int, int, int);
typedef long long(ZENTIL_CALL* SizeFn)(void);
typedef void(ZENTIL_CALL* SetSizeFn)(int, int);

int main(void) {
  HMODULE lib = LoadLibraryA("zentil.dll");
  if (!lib) {
    fprintf(stderr, "LoadLibraryA(\"zentil.dll\") failed: error %lu\n", (unsigned long)GetLastError());
    return 1;
  }
  /* Function pointers travel through FARPROC, as every GetProcAddress user
   * must; the cast through void* keeps -Wextra quiet about it. */
  NewFn newSurface = (NewFn)(void*)GetProcAddress(lib, "pxlNew");
  BitsFn bits = (BitsFn)(void*)GetProcAddress(lib, "pxlGetBits");
  DeleteFn deleteSurface = (DeleteFn)(void*)GetProcAddress(lib, "pxlDelete");
  FillFn fill = (FillFn)(void*)GetProcAddress(lib, "pxlDrawColor");
  SizeFn viewSize = (SizeFn)(void*)GetProcAddress(lib, "tmlGetMapViewSize");
  SetSizeFn setViewSize = (SetSizeFn)(void*)GetProcAddress(lib, "tmlSetMapViewSize");
  int ok = newSurface && bits && deleteSurface && fill && viewSize && setViewSize;
  if (!ok) fprintf(stderr, "a call is missing from zentil.dll's exports\n");

  /* The view size at load is 10 x 8 cells; a negative height must come back
   * sign-extended in the high half. */
  ok = ok && viewSize() == (8LL << 32 | 10);
  if (ok) setViewSize(7, -3);
  ok = ok && viewSize() == (long long)((uint64_t)(uint32_t)-3 << 32 | 7);
  if (ok) setViewSize(10, 8);

  HBITMAP s = ok ? newSurface(8, 4) : NULL;
  ok = ok && s && fill(s, 255, 1, 2, 3, 0, 0, 0, 0) == 1;
  const uint32_t* p = ok ? (const uint32_t*)bits(s) : NULL;
  ok = ok && p && p[3 * 8 + 7] == 0xFF010203u;
  if (s) ok = deleteSurface(s) == 1 && ok;
  FreeLibrary(lib);
  printf("%s (%d-bit)\n", ok ? "run-time loading ok" : "run-time loading gave unexpected results",
         (int)sizeof(void*) * 8);
  return ok ? 0 : 1;
}
