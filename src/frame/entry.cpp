// The library's entry point: DllMain on Windows, the shared object's load and
// unload hooks elsewhere; both run the same notifications.
#include "library_state.h"
#include "text/text_mask.h"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded by FreeLibrary (reserved null), the DLL deletes the text mask
  // it keeps: one DeleteObject, which loads nothing, into GDI32, which this
  // DLL imports and so is unloaded after it. At the process's exit (reserved
  // set) other threads are gone, perhaps holding the mask's lock, and the
  // system frees the process's objects: nothing is done.
  if (reason == DLL_PROCESS_DETACH && !reserved) zentil::releaseTextMask();
  return zentil::onLoaderNotification(reason);
}
#else
// Elsewhere the kept text mask is an object of the stand-in, which frees
// its objects when the library is unloaded.
__attribute__((constructor)) static void zentilAttach() { zentil::onLoaderNotification(DLL_PROCESS_ATTACH); }
__attribute__((destructor)) static void zentilDetach() { zentil::onLoaderNotification(DLL_PROCESS_DETACH); }
#endif
