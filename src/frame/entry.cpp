// The library's entry point: DllMain on Windows, the shared object's load and
// unload hooks elsewhere; both run the same notifications.
#include "library_state.h"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return zentil::onLoaderNotification(reason);
}
#else
__attribute__((constructor)) static void zentilAttach() { zentil::onLoaderNotification(DLL_PROCESS_ATTACH); }
__attribute__((destructor)) static void zentilDetach() { zentil::onLoaderNotification(DLL_PROCESS_DETACH); }
#endif
